// Editor kvartet: makes and changes the quartet decks the game plays.
//   mapovnik-editor [FOLDER]                 opens the content folder FOLDER
//   mapovnik-editor --import TABLE.csv FOLDER  imports a spreadsheet into the
//                                            deck of FOLDER and saves it, no window
//   mapovnik-editor --pack FOLDER FILE.kvarteto  saves the deck of FOLDER as one
//                                            deck file to share, no window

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

#include <cstdio>

namespace {

int importWithoutWindow(const QString &table, const QString &folder)
{
    using namespace mapovnik::editor;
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
            std::printf("%s: %s\n", qPrintable(QDir::toNativeSeparators(table)), note.toUtf8().constData());
        for (const ImportProblem &problem : result.problems)
            std::printf("%s: %s\n", qPrintable(QDir::toNativeSeparators(table)), problem.toString().toUtf8().constData());
        document.replaceDeck(result.deck, QStringLiteral("import"));
        const QString warning = document.save();
        if (!warning.isEmpty()) {
            std::fprintf(stderr, "mapovnik-editor: %s\n", warning.toUtf8().constData());
            return 1;
        }
        const QString fitted = fitGameLength(folder, document.completeCount());
        std::printf("%s\n", QStringLiteral("Uloženo do %1: hotovo %2.")
                                .arg(QDir::toNativeSeparators(folder), mapovnik::base::quartetCount(document.completeCount()))
                                .toUtf8()
                                .constData());
        if (!fitted.isEmpty())
            std::printf("%s\n", fitted.toUtf8().constData());
        const QString small = mapovnik::deckTooSmallProblem(document.completeCount(), folderDeckInfo(folder).quartets);
        if (!small.isEmpty())
            std::printf("%s\n", small.toUtf8().constData());
        return result.problems.isEmpty() && small.isEmpty() ? 0 : 1;
    } catch (const mapovnik::base::Error &error) {
        std::fprintf(stderr, "mapovnik-editor: %s\n", error.message().toUtf8().constData());
        return 2;
    }
}

int packWithoutWindow(const QString &folder, const QString &deckFile)
{
    try {
        mapovnik::content::saveDeckFile(folder, deckFile, mapovnik::editor::shippedContentFolder());
    } catch (const mapovnik::base::Error &error) {
        std::fprintf(stderr, "mapovnik-editor: %s\n", error.message().toUtf8().constData());
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The arguments are read before any application object exists: help,
    // version and import need no display and must run over SSH.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const char *usage = "Použití: mapovnik-editor [SLOŽKA | BALÍČEK.kvarteto]\n"
                        "        mapovnik-editor --import TABULKA.csv SLOŽKA\n"
                        "        mapovnik-editor --pack SLOŽKA BALÍČEK.kvarteto\n";
    if (args == QStringList{QStringLiteral("--version")}) {
        std::puts("mapovnik-editor " MAPOVNIK_VERSION);
        return 0;
    }
    if (args.value(0) == u"-h" || args.value(0) == u"--help") {
        std::fputs(usage, stdout);
        return 0;
    }
    if (args.value(0) == u"--import" || args.value(0) == u"--pack") {
        if (args.size() != 3) {
            std::fputs(usage, stderr);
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
    if (args.size() > 1 || args.value(0).startsWith(u'-')) {
        std::fputs(usage, stderr);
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
