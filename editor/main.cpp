// Editor kvartet: makes and changes the quartet decks the game plays.
//   mapovnik-editor [FOLDER]                 opens the content folder FOLDER
//   mapovnik-editor --import TABLE.csv FOLDER  imports a spreadsheet into the
//                                            deck of FOLDER and saves it, no window
//   mapovnik-editor --pack FOLDER FILE.kvarteto  saves the deck of FOLDER as one
//                                            deck file to share, no window

#include "content/Error.h"
#include "editor/CsvImport.h"
#include "content/DeckArchive.h"
#include "editor/DeckDocument.h"
#include "editor/Folders.h"
#include "editor/MainWindow.h"
#include "content/Fonts.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>

namespace {

int importWithoutWindow(const QString &table, const QString &folder)
{
    using namespace mapovnik::editor;
    try {
        DeckDocument document;
        document.open(folder);
        const ImportResult result = importSpreadsheet(table, document);
        for (const ImportProblem &problem : result.problems)
            std::printf("%s: %s\n", qPrintable(QDir::toNativeSeparators(table)), problem.toString().toUtf8().constData());
        document.replaceDeck(result.deck, QStringLiteral("import"));
        const QString warning = document.save();
        if (!warning.isEmpty()) {
            std::fprintf(stderr, "mapovnik-editor: %s\n", warning.toUtf8().constData());
            return 1;
        }
        std::printf("%s\n", QStringLiteral("Uloženo do %1: hotovo %2 z %3 kvartet.")
                                .arg(QDir::toNativeSeparators(folder))
                                .arg(document.completeCount())
                                .arg(mapovnik::DeckSize)
                                .toUtf8()
                                .constData());
        return result.problems.isEmpty() ? 0 : 1;
    } catch (const mapovnik::Error &error) {
        std::fprintf(stderr, "mapovnik-editor: %s\n", error.message().toUtf8().constData());
        return 2;
    }
}

int packWithoutWindow(const QString &folder, const QString &deckFile)
{
    try {
        mapovnik::content::saveDeckFile(folder, deckFile, mapovnik::editor::shippedContentFolder());
    } catch (const mapovnik::Error &error) {
        std::fprintf(stderr, "mapovnik-editor: %s\n", error.message().toUtf8().constData());
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The version needs no display.
    if (argc == 2 && qstrcmp(argv[1], "--version") == 0) {
        std::puts("mapovnik-editor " MAPOVNIK_VERSION);
        return 0;
    }
    // The import needs no window and runs where there is no display.
    if (argc > 1 && (qstrcmp(argv[1], "--import") == 0 || qstrcmp(argv[1], "--pack") == 0)
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Editor kvartet"));
    QApplication::setDesktopFileName(QStringLiteral("mapovnik-editor"));
    mapovnik::content::installBundledFonts();

    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == u"--import") {
        if (args.size() != 3) {
            std::fputs("Použití: mapovnik-editor --import TABULKA.csv SLOŽKA\n", stderr);
            return 2;
        }
        return importWithoutWindow(args[1], args[2]);
    }
    if (args.value(0) == u"--pack") {
        if (args.size() != 3) {
            std::fputs("Použití: mapovnik-editor --pack SLOŽKA BALÍČEK.kvarteto\n", stderr);
            return 2;
        }
        return packWithoutWindow(args[1], args[2]);
    }
    if (args.value(0) == u"-h" || args.value(0) == u"--help" || args.size() > 1) {
        std::fputs("Použití: mapovnik-editor [SLOŽKA | BALÍČEK.kvarteto]\n"
                   "        mapovnik-editor --import TABULKA.csv SLOŽKA\n"
                   "        mapovnik-editor --pack SLOŽKA BALÍČEK.kvarteto\n",
                   args.size() > 1 ? stderr : stdout);
        return args.size() > 1 ? 2 : 0;
    }

    mapovnik::editor::MainWindow window;
    window.show();
    if (!args.isEmpty()) {
        const QString folder = args[0];
        QTimer::singleShot(0, &window, [&window, folder] { window.openFolder(folder); });
    }
    return app.exec();
}
