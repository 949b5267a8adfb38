/*
 * Asks the teacher for files, folders and a deck's details in modal dialogs. The path questions
 * share m_lastFolder: each answer moves it, so the next dialog that opens there starts where the
 * last one ended; saving starts at the suggested name instead but moves it too. An empty path
 * means the dialog was cancelled. The details form stands apart from this: it works on a copy of
 * what it is given and hands that back only when accepted.
 */
#include "editor/Chooser.h"

#include "base/Plural.h"
#include "content/ContentFiles.h"
#include "content/Deck.h"
#include "content/Rules.h"
#include "content/DeckShelf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>

namespace mapovnik::editor {

namespace {

// Passes path through unchanged, so a caller can wrap its dialog call in it. For a file the folder
// around it is kept, for a folder the folder itself: choosing /a/b.png leaves /a in last, choosing
// the folder /a/b leaves /a/b.
QString remember(QString &last, const QString &path, bool isFolder)
{
    // A cancelled dialog gives an empty path and must not wipe the remembered folder.
    if (!path.isEmpty())
        last = isFolder ? path : QFileInfo(path).path();
    return path;
}

} // namespace

QString pictureFilter()
{
    // Only what this build reads: the Windows build has no SVG and WebP.
    // Browsers save JPEG photos as .jfif.
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    // Both cases of an extension are listed because name filters may be matched case-sensitively.
    // With JPEG readable, its part is "*.jpg *.JPG *.jpeg *.JPEG *.jfif *.JFIF".
    QStringList patterns;
    for (const char *format : {"png", "jpeg", "bmp", "gif", "webp", "svg"}) {
        if (!readable.contains(format))
            continue;
        // One format name of QImageReader stands for three extensions here; the other formats are
        // named like their extension.
        const QStringList extensions = QByteArrayView(format) == "jpeg"
                                           ? QStringList{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("jfif")}
                                           : QStringList{QString::fromLatin1(format)};
        for (const QString &extension : extensions)
            patterns << QStringLiteral("*.") + extension << QStringLiteral("*.") + extension.toUpper();
    }
    return QStringLiteral("Obrázky (%1);;Všechny soubory (*)").arg(patterns.join(u' '));
}

DialogChooser::DialogChooser()
    // Where a teacher keeps her files, not the folder the program was
    // started in.
    : m_lastFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
{
    // The system may name no documents folder, or one that does not exist; the home folder then
    // takes its place.
    if (m_lastFolder.isEmpty() || !QFileInfo(m_lastFolder).isDir())
        m_lastFolder = QDir::homePath();
}

QString DialogChooser::pictureFile(QWidget *parent)
{
    return remember(m_lastFolder,
                    QFileDialog::getOpenFileName(parent, QStringLiteral("Vyberte obrázek"), m_lastFolder, pictureFilter()),
                    false);
}

QString DialogChooser::newFolder(QWidget *parent)
{
    return remember(m_lastFolder,
                    QFileDialog::getExistingDirectory(
                        parent, QStringLiteral("Vyberte prázdnou složku pro nový balíček"), m_lastFolder),
                    true);
}

QString DialogChooser::spreadsheet(QWidget *parent)
{
    return remember(m_lastFolder,
                    QFileDialog::getOpenFileName(parent, QStringLiteral("Importovat tabulku"), m_lastFolder,
                                                 QStringLiteral("Tabulka (*.ods *.xlsx *.csv *.ODS *.XLSX *.CSV *.txt);;"
                                                                "Všechny soubory (*)")),
                    false);
}

QString DialogChooser::deckToOpen(QWidget *parent)
{
    // A deck file, or the deck of a content folder: its obj/data.csv stands
    // for the folder.
    const QString chosen = QFileDialog::getOpenFileName(
        parent, QStringLiteral("Otevřít balíček kvartet"), m_lastFolder,
        QStringLiteral("Balíček kvartet (*.kvarteto *.KVARTETO data.csv);;Všechny soubory (*)"));
    // The chosen file is remembered, not the folder returned below, so after a data.csv the next
    // dialog opens in the folder holding that file.
    remember(m_lastFolder, chosen, false);
    // Picking /decks/zoo/obj/data.csv returns /decks/zoo: the file's folder plus "/..", which
    // cleanPath() resolves by text alone. A cancelled dialog has an empty file name, skips this
    // and returns the empty path.
    if (QFileInfo(chosen).fileName() == QStringLiteral("data.csv"))
        return QDir::cleanPath(QFileInfo(chosen).absolutePath() + QStringLiteral("/.."));
    return chosen;
}

QString DialogChooser::deckFileToSave(QWidget *parent, const QString &suggested)
{
    // The user's own decks folder is made when a deck file is first saved
    // into it.
    if (QFileInfo(suggested).path() == content::ownDecksFolder())
        QDir().mkpath(content::ownDecksFolder());
    QString chosen = QFileDialog::getSaveFileName(parent, QStringLiteral("Uložit jako balíček pro sdílení"),
                                                  suggested, QStringLiteral("Balíček kvartet (*.kvarteto)"));
    // A name typed without the ending gets it here, "zoo" becoming "zoo.kvarteto". The check for
    // empty comes first, or a cancelled dialog would return ".kvarteto" as if it had been chosen.
    if (!chosen.isEmpty() && !content::isDeckFileName(chosen))
        chosen += QStringLiteral(".kvarteto");
    return remember(m_lastFolder, chosen, false);
}

// Shows current in a form and returns the edited copy, or nullopt when the teacher backs out.
// complete is handed to deckTooSmallProblem() together with the chosen length.
std::optional<content::DeckInfo> DialogChooser::deckInfo(QWidget *parent, const content::DeckInfo &current,
                                                          int complete)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Údaje o balíčku"));
    auto *form = new QFormLayout(&dialog);
    auto *intro = new QLabel(QStringLiteral("Název a podnázev hra ukáže na úvodní obrazovce místo svého loga. "
                                            "Vše je nepovinné."));
    intro->setWordWrap(true);
    form->addRow(intro);
    // Wide enough for a title such as "Zvířata a jejich mláďata".
    dialog.setMinimumWidth(560);
    // Adds one labelled line of at most 120 characters. The form makes the label the field's
    // buddy, so the letter after "&" jumps to it. The form's layout gives the widgets to the
    // dialog, which deletes them.
    const auto field = [&](const QString &label, const QString &value) {
        auto *edit = new QLineEdit(value);
        edit->setMaxLength(120);
        edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 48);
        form->addRow(label, edit);
        return edit;
    };
    QLineEdit *title = field(QStringLiteral("&Název:"), current.title);
    QLineEdit *subtitle = field(QStringLiteral("&Podnázev:"), current.subtitle);
    QLineEdit *author = field(QStringLiteral("&Autor:"), current.author);
    QLineEdit *licence = field(QStringLiteral("&Licence:"), current.licence);
    licence->setPlaceholderText(QStringLiteral("například CC BY 4.0"));
    auto *captionsAfterAnswer = new QCheckBox(QStringLiteral("Popisky &možností ukázat až po odpovědi"));
    captionsAfterAnswer->setObjectName(QStringLiteral("captionsAfterAnswer"));
    captionsAfterAnswer->setToolTip(QStringLiteral("Žák pozná správnou možnost jen podle obrázku, třeba vlajku "
                                                   "podle vlajky, ne podle jména pod ní."));
    captionsAfterAnswer->setChecked(current.captionsAfterAnswer);
    form->addRow(captionsAfterAnswer);
    // The game's length, checked against the deck as the teacher picks it.
    auto *length = new QComboBox;
    length->setObjectName(QStringLiteral("gameLength"));
    for (int quartets : rules::GameLengths)
        length->addItem(base::quartetCount(quartets), quartets);
    // A length outside GameLengths has no entry in the list, so the default is selected: 12 shows
    // as 20, and accepting the form then stores 20. This keeps findData() below from returning -1.
    const int currentLength = rules::isGameLength(current.quartets) ? current.quartets : rules::DefaultQuartets;
    length->setCurrentIndex(length->findData(currentLength));
    form->addRow(QStringLiteral("&Délka hry:"), length);
    auto *lengthProblem = new QLabel;
    lengthProblem->setObjectName(QStringLiteral("gameLengthProblem"));
    lengthProblem->setWordWrap(true);
    lengthProblem->setStyleSheet(QStringLiteral("color: #9a5a00"));
    form->addRow(lengthProblem);
    // The pointers and complete are captured by value. The text only warns: a length too great for
    // the deck can still be accepted. With no problem the label is hidden and takes no room.
    const auto checkLength = [=] {
        const QString problem = deckTooSmallProblem(complete, length->currentData().toInt());
        lengthProblem->setText(problem);
        lengthProblem->setVisible(!problem.isEmpty());
    };
    QObject::connect(length, &QComboBox::currentIndexChanged, &dialog, checkLength);
    // The selection was set before the signal was connected, so the first check has to be made by
    // hand.
    checkLength();
    auto *description = new QPlainTextEdit(current.description);
    description->setObjectName(QStringLiteral("description"));
    // Tab moves on to the buttons instead of typing a tab into the text.
    description->setTabChangesFocus(true);
    description->setPlaceholderText(QStringLiteral("O čem balíček je a co se v něm žáci naučí. "
                                                   "Hra to ukáže na stránce nápovědy."));
    description->setMinimumHeight(description->fontMetrics().lineSpacing() * 5);
    auto *descriptionLabel = new QLabel(QStringLiteral("Popis pro ž&áky:"));
    // A label passed in as a widget gets no buddy from the form, unlike the text labels above;
    // without this its "&" letter would lead nowhere.
    descriptionLabel->setBuddy(description);
    form->addRow(descriptionLabel, description);
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("Uložit"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Zrušit"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Starting from current keeps whatever DeckInfo holds that the form does not show. The fields
    // can still be read after exec() because the dialog lives until this function returns.
    content::DeckInfo info = current;
    info.title = title->text();
    info.subtitle = subtitle->text();
    info.author = author->text();
    info.licence = licence->text();
    info.captionsAfterAnswer = captionsAfterAnswer->isChecked();
    info.quartets = length->currentData().toInt();
    // QPlainTextEdit has no length limit of its own, so a longer text is cut here to its first
    // 4000 UTF-16 units, without a message.
    info.description = description->toPlainText().left(4000);
    return info;
}

} // namespace mapovnik::editor
