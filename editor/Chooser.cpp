#include "editor/Chooser.h"

#include "base/Plural.h"
#include "content/ContentFiles.h"
#include "content/Deck.h"
#include "content/Rules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace mapovnik::editor {

namespace {

QString remember(QString &last, const QString &path, bool isFolder)
{
    if (!path.isEmpty())
        last = isFolder ? path : QFileInfo(path).path();
    return path;
}

} // namespace

QString DialogChooser::pictureFile(QWidget *parent)
{
    return remember(m_lastFolder,
                    QFileDialog::getOpenFileName(parent, QStringLiteral("Vyberte obrázek"), m_lastFolder,
                                                 QStringLiteral("Obrázky (*.png *.jpg *.jpeg *.bmp *.gif *.webp *.svg "
                                                                "*.PNG *.JPG *.JPEG *.BMP *.GIF *.WEBP *.SVG);;"
                                                                "Všechny soubory (*)")),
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
    remember(m_lastFolder, chosen, false);
    if (QFileInfo(chosen).fileName() == QStringLiteral("data.csv"))
        return QDir::cleanPath(QFileInfo(chosen).absolutePath() + QStringLiteral("/.."));
    return chosen;
}

QString DialogChooser::deckFileToSave(QWidget *parent, const QString &suggested)
{
    QString chosen = QFileDialog::getSaveFileName(parent, QStringLiteral("Uložit jako balíček pro sdílení"),
                                                  suggested, QStringLiteral("Balíček kvartet (*.kvarteto)"));
    if (!chosen.isEmpty() && !content::isDeckFileName(chosen))
        chosen += QStringLiteral(".kvarteto");
    return remember(m_lastFolder, chosen, false);
}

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
    const auto field = [&](const QString &label, const QString &value) {
        auto *edit = new QLineEdit(value);
        edit->setMaxLength(120);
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
    const int currentLength = rules::isGameLength(current.quartets) ? current.quartets : rules::DefaultQuartets;
    length->setCurrentIndex(length->findData(currentLength));
    form->addRow(QStringLiteral("&Délka hry:"), length);
    auto *lengthProblem = new QLabel;
    lengthProblem->setObjectName(QStringLiteral("gameLengthProblem"));
    lengthProblem->setWordWrap(true);
    lengthProblem->setStyleSheet(QStringLiteral("color: #9a5a00"));
    form->addRow(lengthProblem);
    const auto checkLength = [=] {
        const QString problem = deckTooSmallProblem(complete, length->currentData().toInt());
        lengthProblem->setText(problem);
        lengthProblem->setVisible(!problem.isEmpty());
    };
    QObject::connect(length, &QComboBox::currentIndexChanged, &dialog, checkLength);
    checkLength();
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("Uložit"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Zrušit"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    content::DeckInfo info = current;
    info.title = title->text();
    info.subtitle = subtitle->text();
    info.author = author->text();
    info.licence = licence->text();
    info.captionsAfterAnswer = captionsAfterAnswer->isChecked();
    info.quartets = length->currentData().toInt();
    return info;
}

} // namespace mapovnik::editor
