#include "editor/Chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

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

QString DialogChooser::deckFolder(QWidget *parent)
{
    return remember(m_lastFolder,
                    QFileDialog::getExistingDirectory(parent, QStringLiteral("Otevřít složku s kvartety"),
                                                      m_lastFolder),
                    true);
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
                                                 QStringLiteral("Tabulka CSV (*.csv *.CSV *.txt);;"
                                                                "Všechny soubory (*)")),
                    false);
}

} // namespace mapovnik::editor
