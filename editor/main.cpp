// Editor kvartet: makes and changes the quartet decks the game plays.
//   mapovnik-editor [FOLDER]                 opens the content folder FOLDER
//   mapovnik-editor --import TABLE.csv FOLDER  imports a spreadsheet into the
//                                            deck of FOLDER and saves it, no window
//   mapovnik-editor --pack FOLDER FILE.kvarteto  saves the deck of FOLDER as one
//                                            deck file to share, no window

#include "base/Console.h"
#include "base/Error.h"
#include "base/Plural.h"
#include "base/Translations.h"
#include "content/DeckArchive.h"
#include "content/Fonts.h"
#include "editor/CsvImport.h"
#include "editor/DeckDocument.h"
#include "editor/EditLock.h"
#include "editor/Folders.h"
#include "editor/MainWindow.h"
#include "platform/Termination.h"

#include <QApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace {

int importWithoutWindow(const QString &table, const QString &folder)
{
    using namespace mapovnik::editor;
    using mapovnik::base::printError;
    using mapovnik::base::printOut;
    try {
        // Never under the hands of an editor that has the deck open.
        const EditLock lock = EditLock::take(folder);
        if (lock.state() == EditLock::State::Busy) {
            const QString who = lock.holder().describe();
            throw mapovnik::base::Error(QStringLiteral("Balíček ve složce %1 má právě otevřený Editor kvartet%2; "
                                                 "tabulku importujte, až ho zavře.")
                                      .arg(QDir::toNativeSeparators(folder),
                                           who.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(who)));
        }
        DeckDocument document;
        // A folder that is missing or empty gets a new deck.
        if (QDir(folder).isEmpty() || !QFileInfo::exists(folder))
            document.create(folder);
        else
            document.open(folder);
        const ImportResult result = importSpreadsheet(table, document);
        for (const QString &note : result.notes)
            printOut(QDir::toNativeSeparators(table) + u": " + note);
        for (const ImportProblem &problem : result.problems)
            printOut(QDir::toNativeSeparators(table) + u": " + problem.toString());
        document.replaceDeck(result.deck, QStringLiteral("import"));
        const QString warning = document.save();
        if (!warning.isEmpty()) {
            printError(u"mapovnik-editor: " + warning);
            return 1;
        }
        const QString fitted = fitGameLength(folder, document.completeCount());
        printOut(QStringLiteral("Uloženo do %1: hotovo %2.")
                     .arg(QDir::toNativeSeparators(folder), mapovnik::base::quartetCount(document.completeCount())));
        if (!fitted.isEmpty())
            printOut(fitted);
        const QString small = mapovnik::deckTooSmallProblem(document.completeCount(), folderDeckInfo(folder).quartets);
        if (!small.isEmpty())
            printOut(small);
        return result.problems.isEmpty() && small.isEmpty() ? 0 : 1;
    } catch (const mapovnik::base::Error &error) {
        printError(u"mapovnik-editor: " + error.message());
        return 2;
    }
}

int packWithoutWindow(const QString &folder, const QString &deckFile)
{
    try {
        mapovnik::content::saveDeckFile(folder, deckFile, mapovnik::editor::shippedContentFolder());
    } catch (const mapovnik::base::Error &error) {
        mapovnik::base::printError(u"mapovnik-editor: " + error.message());
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    using mapovnik::base::printError;
    using mapovnik::base::printOut;
    // The arguments are read before any application object exists: help,
    // version and import need no display and must run over SSH.
    const QStringList args = mapovnik::base::commandLineArguments(argc, argv);
    const QString usage = QStringLiteral("Použití: mapovnik-editor [SLOŽKA | BALÍČEK.kvarteto]\n"
                                         "        mapovnik-editor --import TABULKA.csv SLOŽKA\n"
                                         "        mapovnik-editor --pack SLOŽKA BALÍČEK.kvarteto");
    const bool commandLineMode = args.value(0).startsWith(u'-') || args.size() > 1;
    // What these modes write reaches the console the editor was started
    // from, also where the editor is a program with windows.
    if (commandLineMode)
        mapovnik::base::useParentConsole();
    if (args == QStringList{QStringLiteral("--version")}) {
        printOut(QStringLiteral("mapovnik-editor " MAPOVNIK_VERSION));
        return 0;
    }
    if (args.value(0) == u"-h" || args.value(0) == u"--help") {
        printOut(usage);
        return 0;
    }
    if (args.value(0) == u"--import" || args.value(0) == u"--pack") {
        if (args.size() != 3) {
            printError(usage);
            return 2;
        }
        // No window: the offscreen platform draws the pictures and measures
        // the captions without a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        QGuiApplication::setApplicationName(QStringLiteral("Editor kvartet"));
        mapovnik::base::installQtTranslations();
        mapovnik::content::installBundledFonts();
        if (args.value(0) == u"--pack")
            return packWithoutWindow(args[1], args[2]);
        return importWithoutWindow(args[1], args[2]);
    }
    if (commandLineMode) {
        printError(usage);
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Editor kvartet"));
    QApplication::setDesktopFileName(QStringLiteral("mapovnik-editor"));
    mapovnik::base::installQtTranslations();
    mapovnik::content::installBundledFonts();

    // Asked by the system to end (logging off), the editor leaves as by its
    // own ending: the unpacked folder of a deck file goes with the window.
    mapovnik::quitOnTerminationRequest();

    mapovnik::editor::MainWindow window;
    window.show();
    if (!args.isEmpty()) {
        const QString folder = args[0];
        QTimer::singleShot(0, &window, [&window, folder] { window.openFolder(folder); });
    }
    return app.exec();
}
