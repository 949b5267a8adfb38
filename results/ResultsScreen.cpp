#include "results/ResultsScreen.h"

#include "base/Error.h"
#include "base/Random.h"
#include "content/ContentFiles.h"
#include "content/GameLayout.h"
#include "platform/Printing.h"
#include "platform/Sound.h"
#include "base/Settings.h"
#include "results/Courier.h"
#include "results/OffThread.h"
#include "results/Outbox.h"
#include "results/ResultsPage.h"
#include "widgets/ErrorGuard.h"
#include "widgets/ReadAloud.h"
#include "widgets/WindowRoles.h"

#include <QDate>
#include <QAbstractItemView>
#include <QCompleter>
#include <QImage>
#include <QStringListModel>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>

namespace mapovnik {

QPointer<ResultsScreen> currentResultsScreen;

namespace {

const QString Georgia = QStringLiteral("Georgia");

// The part of the screen that holds the page and its frame; it is what gets
// printed.
constexpr QSize PrintedArea(850, 696);

const QString WaitingText = QStringLiteral("Výsledek zatím nedošel učiteli; odešle se sám při příští hře.");

} // namespace

ResultsScreen::ResultsScreen(QWidget *owner, int score, const content::ContentRoot &content, int bestScore)
    : Screen(owner, roles::Results)
    , m_owner(owner)
    , m_score(score)
    , m_bestScore(bestScore)
    , m_content(content)
{
    page()->setFont(screenFont(Georgia, 13));

    // Created in stacking order: the edit and the viewer lie above the rest.
    closeButton = imageButton(page(), layout::CloseButton, QStringLiteral("Zavřít"));
    nameFrame = new Frame(page(), {342, 367, 340, 34}, Qt::black, Qt::white);
    nameTitle = new Label(page(), {344, 344, 121, 16}, Georgia, 13, Label::Align::Left,
                       QStringLiteral("Zadej své jméno:"));
    pageFrame = new Frame(page(), {210, 53, 604, 607}, Qt::black, Qt::white);
    pageFrame->hide();
    printButton = imageButton(page(), {479, 684, 65, 65}, QStringLiteral("Vytisknout"));
    printButton->hide();
    nextButton = imageButton(page(), {700, 352, 65, 65}, QStringLiteral("Pokračovat"));
    nextButton->setKeyName(QStringLiteral("Enter"));

    nameEdit = new QLineEdit(page());
    nameEdit->setGeometry(351, 374, 321, 24);
    nameEdit->setFrame(false);
    // A screen reader names the field by the line above it.
    nameEdit->setAccessibleName(nameTitle->text());
    // At most 30 characters; the field's own limit counts UTF-16 units, so
    // it only stops a paste of absurd length, and cleanPlayerName() keeps
    // whole characters (an emoji counts once) without controls.
    nameEdit->setMaxLength(2 * MaxNameLength);
    nameEdit->setText(QStringLiteral("Jan Novák"));
    connect(nameEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        const QString clean = cleanPlayerName(text);
        if (clean == text)
            return;
        const int cursor = nameEdit->cursorPosition();
        nameEdit->setText(clean);
        nameEdit->setCursorPosition(std::min<int>(cursor, int(clean.size())));
    });
    nameEdit->installEventFilter(this);

    deliveryLine = new Label(page(), {150, 751, 724, 16}, Georgia, 12, Label::Align::Centre, WaitingText);
    deliveryLine->hide();

    pageViewer = new HtmlViewer(page());
    pageViewer->setGeometry(212, 55, 600, 603);
    pageViewer->hide();
    setTabOrder(nameEdit, pageViewer);

    // The name field has the focus with its text selected, so typing
    // replaces the default name.
    nameEdit->selectAll();
    nameEdit->setFocus(Qt::OtherFocusReason);

    // The class list may lie on the school's share: read off the window's
    // thread, it comes when it comes, and a list that cannot be read only
    // means no names are offered.
    m_resultsFolder = base::Settings::value(base::keys::ResultsFolder).toString();
    const QString classListPath = base::Settings::value(base::keys::ClassList).toString();
    if (!classListPath.isEmpty()) {
        runOffThread<ClassList>(
            this,
            [classListPath] {
                try {
                    return ClassList::read(classListPath);
                } catch (const base::Error &) {
                    return ClassList();
                }
            },
            [this](const ClassList &list) { setClassList(list); });
    }
    connect(&Courier::instance(), &Courier::deliveryEnded, this, [this](const Outbox::Delivery &delivery) {
        if (m_recordWaiting)
            showDelivery(delivery.waiting == 0);
    });

    connect(closeButton, &ImageControl::clicked, this, guarded(this, &ResultsScreen::closeButtonClicked));
    connect(nextButton, &ImageControl::clicked, this, guarded(this, &ResultsScreen::nextButtonClicked));
    connect(printButton, &ImageControl::clicked, this, guarded(this, &ResultsScreen::printButtonClicked));

    finishCreation([this] { onCreated(); });
}

void ResultsScreen::onCreated()
{
    base::randomize();
    closeButton->loadPicture(m_content, content::CloseButton);
    nextButton->loadPicture(m_content, content::NextButton);
    printButton->loadPicture(m_content, content::PrintButton);
    // A deck read aloud says what the player is asked here.
    (new ReadAloud(this, m_content))->say(nameTitle->text());
}

void ResultsScreen::setRecord(const GameRecord &draft)
{
    m_record = draft;
}

void ResultsScreen::setClassList(const ClassList &list)
{
    m_classList = list;
    if (list.isEmpty())
        return;
    if (!m_completer) {
        m_completer = new QCompleter(this);
        m_completer->setCaseSensitivity(Qt::CaseInsensitive);
        m_completer->setFilterMode(Qt::MatchContains);
        m_completer->setCompletionMode(QCompleter::PopupCompletion);
        m_completer->setModel(new QStringListModel(m_completer));
        nameEdit->setCompleter(m_completer);
    }
    static_cast<QStringListModel *>(m_completer->model())->setStringList(list.choices());
}

void ResultsScreen::sendRecord(const QString &typedName)
{
    if (!m_record || m_resultsFolder.isEmpty())
        return;
    GameRecord record = *m_record;
    const Pupil pupil = m_classList.pupilOf(typedName);
    record.name = pupil.name;
    record.className = pupil.className;
    record.time = QDateTime::currentDateTime();
    record.computer = computerName();
    Outbox outbox;
    try {
        outbox.keep(recordFileName(record.time, record.computer), recordBytes(record));
    } catch (const base::Error &) {
        // Not even this computer could keep it: the player is not
        // stopped, and the line says the teacher has no result yet.
        showDelivery(false);
        return;
    }
    m_recordWaiting = true;
    Courier::instance().deliverSoon(localRecordsFolder(), m_resultsFolder);
}

void ResultsScreen::showDelivery(bool delivered)
{
    m_recordWaiting = !delivered && m_recordWaiting;
    deliveryLine->setVisible(!delivered);
}

void ResultsScreen::closeButtonClicked()
{
    close();
}

void ResultsScreen::nextButtonClicked()
{
    // The name entry goes for good.
    nameTitle->hide();
    nameFrame->hide();
    // Without its focus the hidden name field stops blinking its cursor,
    // which would wake the program twice a second for as long as the page
    // is shown.
    nameEdit->clearFocus();
    nameEdit->hide();
    nextButton->hide();

    const int score = m_score;
    const int picture = base::random(content::ResultPictureCount) + 1;
    const QString pictureFolder = m_content.folderOf(content::resultPictureFile(picture));
    const QString name = cleanPlayerName(nameEdit->text());
    const QByteArray page = resultsPageBytes(name, score, picture, pictureFolder, m_bestScore, m_content.info().title,
                                             QDate::currentDate());
    QString written;
    try {
        written = writeResultsPageBytes(page);
    } catch (const base::Error &error) {
        // No page file could be written anywhere: the player gets the same
        // page, shown from memory, with the print button and the music; the
        // result is not lost. A box about folders is nothing a child can act
        // on: the reason goes to the log.
        qWarning("%s", qUtf8Printable(error.message()));
    }
    if (written.isEmpty())
        pageViewer->showPage(page, pictureFolder);
    else
        pageViewer->loadFile(written);
    pageFrame->show();
    pageViewer->show();
    if (score != 0)
        printButton->show();
    // A lab where many play at once may have the closing music off for the
    // whole machine.
    if (base::Settings::value(base::keys::Music, true).toBool())
        playSound(m_content.filePath(rules::isHighScore(score, m_bestScore) ? content::HighScoreSong
                                                                            : content::LowScoreSong));
    sendRecord(name);
}

void ResultsScreen::printButtonClicked()
{
    // While the print server is asked, neither button is there: printing is
    // under way, and it is not started twice.
    closeButton->hide();
    printButton->hide();

    const PrintedPage page = printedPage();

    // The print server is asked on a thread of its own, within a deadline;
    // meanwhile the window goes on, and may even be closed.
    const QPointer<ResultsScreen> self(this);
    const PrintResult result = printWithDeadline(page);
    if (!self)
        return;
    switch (result.outcome) {
    case PrintOutcome::Printed:
        closeButton->show();
        return;
    case PrintOutcome::NoPrinter: {
        closeButton->show();
        printButton->show();
        QMessageBox message(QMessageBox::NoIcon, QString::fromUtf16(ApplicationTitle),
                            QStringLiteral("K\u00a0tomuto počítači není připojená žádná tiskárna. Požádej o\u00a0pomoc učitele."),
                            QMessageBox::Ok, this);
        message.setTextFormat(Qt::PlainText);
        message.exec();
        return;
    }
    case PrintOutcome::Failed:
        // Nothing was printed: after the error the player gets both buttons
        // back, so the screen can still be printed or closed.
        showErrorBox(this, result.message);
        if (!self)
            return;
        closeButton->show();
        printButton->show();
        return;
    }
}

PrintedPage ResultsScreen::printedPage()
{
    // The screen as it is displayed now, its page area: recorded as drawing
    // commands, so the printer draws the text and frames at its own
    // resolution and the pictures at theirs.
    PrintedPage printed;
    printed.size = PrintedArea;
    QPainter recorder(&printed.drawing);
    page()->render(&recorder, QPoint(), QRegion(QRect(QPoint(0, 0), PrintedArea)),
                   QWidget::DrawWindowBackground | QWidget::DrawChildren);
    recorder.end();
    return printed;
}

bool ResultsScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == nameEdit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The repeats of an Enter held since the game screen's last
            // answer do not skip the name.
            if (!key->isAutoRepeat())
                nextButton->click();
            return true;
        }
    }
    return Screen::eventFilter(watched, event);
}

void ResultsScreen::onClosed()
{
    playSound(m_content.filePath(content::SilenceSound));
    currentResultsScreen = nullptr;
    // Closing the game screen frees it, and this screen with it.
    if (m_owner)
        m_owner->close();
}

void createResultsScreen(QWidget &owner, int score, const content::ContentRoot &content, int bestScore)
{
    auto *screen = new ResultsScreen(&owner, score, content, bestScore);
    currentResultsScreen = screen;
}

} // namespace mapovnik
