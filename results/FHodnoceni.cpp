#include "results/FHodnoceni.h"

#include "content/ContentFiles.h"
#include "content/Error.h"
#include "game/Random.h"
#include "game/kvarteto.h"
#include "platform/ErrorGuard.h"
#include "platform/Printing.h"
#include "platform/Sound.h"
#include "results/ResultsPage.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPixmap>

namespace mapovnik {

QPointer<TFormHodnoceni> FormHodnoceni;

namespace {

const QString Georgia = QStringLiteral("Georgia");

// The part of the screen that holds the page and its frame; it is what gets
// printed.
constexpr QSize PrintedArea(850, 696);

// Highest score that still gets the quieter closing song.
constexpr int LowScoreLimit = 30;

// The folder of the running program, ending in "/".
QString programFolder()
{
    return QCoreApplication::applicationDirPath() + u'/';
}

} // namespace

TFormHodnoceni::TFormHodnoceni(TFKvarteto *owner)
    : Screen(owner, QStringLiteral("FHra"))
    , m_game(owner)
{
    setFont(screenFont(Georgia, 13));

    // Created in stacking order: the edit and the viewer lie above the rest.
    BClose = imageButton(this, {952, 8, 65, 65}, QStringLiteral("Zavřít"));
    Shape1 = new Frame(this, {342, 367, 340, 34}, Qt::black, Qt::white);
    Label1 = new Label(this, {344, 344, 121, 16}, Georgia, 13, Label::Align::Left,
                       QStringLiteral("Zadej své jméno:"));
    Shape2 = new Frame(this, {210, 53, 604, 607}, Qt::black, Qt::white);
    Shape2->hide();
    BPrint = imageButton(this, {479, 684, 65, 65}, QStringLiteral("Vytisknout"));
    BPrint->hide();
    BNext = imageButton(this, {700, 352, 65, 65}, QStringLiteral("Pokračovat"));
    BNext->setKeyName(QStringLiteral("Enter"));

    Jmeno = new QLineEdit(this);
    Jmeno->setGeometry(351, 374, 321, 24);
    Jmeno->setFrame(false);
    // At most 30 characters; the field's own limit counts UTF-16 units, so
    // it only stops a paste of absurd length, and cleanPlayerName() keeps
    // whole characters (an emoji counts once) without controls.
    Jmeno->setMaxLength(2 * MaxNameLength);
    Jmeno->setText(QStringLiteral("Jan Novák"));
    connect(Jmeno, &QLineEdit::textChanged, this, [this](const QString &text) {
        const QString clean = cleanPlayerName(text);
        if (clean == text)
            return;
        const int cursor = Jmeno->cursorPosition();
        Jmeno->setText(clean);
        Jmeno->setCursorPosition(std::min<int>(cursor, int(clean.size())));
    });
    Jmeno->installEventFilter(this);

    htm = new HtmlViewer(this);
    htm->setGeometry(212, 55, 600, 603);
    htm->hide();
    setTabOrder(Jmeno, htm);

    // The name field has the focus with its text selected, so typing
    // replaces the default name.
    Jmeno->selectAll();
    Jmeno->setFocus(Qt::OtherFocusReason);

    connect(BClose, &ImageControl::clicked, this, guarded(this, &TFormHodnoceni::BCloseClick));
    connect(BNext, &ImageControl::clicked, this, guarded(this, &TFormHodnoceni::BNextClick));
    connect(BPrint, &ImageControl::clicked, this, guarded(this, &TFormHodnoceni::BPrintClick));

    finishCreation([this] { FormCreate(); });
}

void TFormHodnoceni::FormCreate()
{
    // Qt widgets are drawn double-buffered already; nothing to switch on.
    randomize();
    BClose->loadPicture(content::CloseButton);
    BNext->loadPicture(content::NextButton);
    BPrint->loadPicture(content::PrintButton);
}

void TFormHodnoceni::BCloseClick()
{
    close();
}

void TFormHodnoceni::BNextClick()
{
    // The name entry goes for good.
    Label1->hide();
    Shape1->hide();
    // Without its focus the hidden name field stops blinking its cursor,
    // which would wake the program twice a second for as long as the page
    // is shown.
    Jmeno->clearFocus();
    Jmeno->hide();
    BNext->hide();

    const QString scoreText = m_game ? m_game->TxBodu->text() : QString();
    bool isNumber = false;
    const int score = scoreText.toInt(&isNumber);
    if (!isNumber)
        throw Error(QStringLiteral("„") + scoreText + QStringLiteral("“ není platný počet bodů."));

    const QByteArray page = resultsPageBytes(cleanPlayerName(Jmeno->text()), score,
                                             random(content::ResultPictureCount) + 1, programFolder());
    QString written;
    try {
        written = writeResultsPageBytes(page);
    } catch (const Error &error) {
        // No page file could be written anywhere: the player is told, and
        // still gets the same page, shown from memory, with the print
        // button and the music; the result is not lost.
        showErrorBox(this, error.message());
    }
    if (written.isEmpty())
        htm->showPage(page, QCoreApplication::applicationDirPath());
    else
        htm->loadFile(written);
    Shape2->show();
    htm->show();
    if (score != 0)
        BPrint->show();
    playSound(score <= LowScoreLimit ? content::LowScoreSong : content::HighScoreSong);
}

void TFormHodnoceni::BPrintClick()
{
    // While the print server is asked, neither button is there: printing is
    // under way, and it is not started twice.
    BClose->hide();
    BPrint->hide();

    // The screen as it is displayed now, cut (not scaled) to the page area.
    QImage picture = grab().toImage();
    const qreal ratio = picture.devicePixelRatio();
    picture = picture.copy(QRect(QPoint(0, 0), PrintedArea * ratio));

    // The print server is asked on a thread of its own, within a deadline;
    // meanwhile the window goes on, and may even be closed.
    const QPointer<TFormHodnoceni> self(this);
    const PrintResult result = printWithDeadline(picture);
    if (!self)
        return;
    switch (result.outcome) {
    case PrintOutcome::Printed:
        BClose->show();
        return;
    case PrintOutcome::NoPrinter: {
        BClose->show();
        BPrint->show();
        QMessageBox message(QMessageBox::NoIcon, QString::fromUtf16(ApplicationTitle),
                            QStringLiteral("Ve vašem systému není nainstalována žádná tiskárna."),
                            QMessageBox::Ok, this);
        message.exec();
        return;
    }
    case PrintOutcome::Failed:
        // Nothing was printed: after the error the player gets both buttons
        // back, so the screen can still be printed or closed.
        showErrorBox(this, result.message);
        if (!self)
            return;
        BClose->show();
        BPrint->show();
        return;
    }
}

bool TFormHodnoceni::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Jmeno && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The repeats of an Enter held since the game screen's last
            // answer do not skip the name.
            if (!key->isAutoRepeat())
                BNext->click();
            return true;
        }
    }
    return Screen::eventFilter(watched, event);
}

void TFormHodnoceni::FormClose()
{
    playSound(content::SilenceSound);
    FormHodnoceni = nullptr;
    // Closing the game screen frees it, and this screen with it.
    if (m_game)
        m_game->close();
}

void createResultsScreen(TFKvarteto &owner)
{
    auto *screen = new TFormHodnoceni(&owner);
    FormHodnoceni = screen;
}

} // namespace mapovnik
