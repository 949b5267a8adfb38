// mapovnik-vysledky, "Výsledky třídy": the teacher's view of the results
// folder the games of a class leave their records in.
#include "base/Error.h"
#include "base/Settings.h"
#include "base/Translations.h"
#include "teacher/ClassResults.h"
#include "teacher/Export.h"
#include "teacher/ResultsWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QDir>
#include <QIcon>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Goes to stdout when asked for, and to stderr with status 2 when the arguments are wrong.
const char *const Usage =
    "Usage: mapovnik-vysledky [--results FOLDER] [--export FILE]\n"
    "Výsledky třídy: what the pupils' games in a results folder say, per pupil\n"
    "and per quartet.\n"
    "\n"
    "  --results FOLDER  the results folder to open (without it, the one set\n"
    "                    for this computer, results/folder)\n"
    "  --export FILE     write the results to FILE (.xlsx, .ods or .csv, by its\n"
    "                    suffix) without a window and exit\n"
    "  -h, --help        show this help and exit\n"
    "  --version         show the version and exit\n";

// Converts to the encoding of the system's locale, since the messages hold Czech letters and go to
// a terminal.
void say(FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
}

} // namespace

// Reads the arguments before creating any application object, so --help and --version need neither
// a display nor settings. Returns 2 for wrong usage or no folder, 1 when the folder does not exist
// or the export fails, and 0 on success.
int main(int argc, char *argv[])
{
    QString folder;
    QString exportFile;
    bool exporting = false;
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (std::strcmp(argument, "--version") == 0) {
            std::puts("mapovnik-vysledky " MAPOVNIK_VERSION);
            return 0;
        }
        // An option standing last has no value, fails the check on i + 1 and falls through to the
        // usage text. So does any unknown argument, Qt's own options included.
        if ((std::strcmp(argument, "--results") == 0 || std::strcmp(argument, "--export") == 0) && i + 1 < argc) {
            // The increment steps over the value, so it is not read as an option in the next
            // round. If an option is repeated, the last value counts.
            const QString value = QString::fromLocal8Bit(argv[++i]);
            // The third character tells the two apart: "--results" has 'r' there, "--export" has
            // 'e'.
            if (argument[2] == 'r')
                folder = value;
            else {
                exportFile = value;
                // A flag of its own, so that --export with an empty name still takes the path
                // without a window.
                exporting = true;
            }
            continue;
        }
        std::fputs(Usage, stderr);
        return 2;
    }

    if (exporting) {
        // No display needed: the records in, the workbook out.
        QCoreApplication app(argc, argv);
        // The folder from the command line goes before the one in the settings, which is looked up
        // only if none was given.
        if (folder.isEmpty())
            folder = mapovnik::base::Settings::value(mapovnik::base::keys::ResultsFolder).toString();
        if (folder.isEmpty()) {
            say(stderr, QStringLiteral("mapovnik-vysledky: není zadána složka s výsledky (--results SLOŽKA)."));
            return 2;
        }
        if (!QFileInfo(folder).isDir()) {
            say(stderr, QStringLiteral("mapovnik-vysledky: složka %1 neexistuje.").arg(QDir::toNativeSeparators(folder)));
            return 1;
        }
        const mapovnik::teacher::RecordFolder read = mapovnik::teacher::readRecordFolder(folder);
        const mapovnik::teacher::ClassResults results(read.records);
        try {
            // The same default Filter is used for the sheets and for the pupil count below, so the
            // printed number matches the exported data.
            mapovnik::teacher::exportSheets(mapovnik::teacher::resultSheets(results, {}), exportFile);
        } catch (const mapovnik::base::Error &error) {
            say(stderr, QStringLiteral("mapovnik-vysledky: ") + error.message());
            return 1;
        }
        // Reached only after the file has been written. The summary goes to stdout and errors to
        // stderr, so a script can keep them apart.
        say(stdout, QStringLiteral("Her: %1, žáků: %2, přeskočených souborů: %3, her nalezených dvakrát: %4.")
                        .arg(read.records.size())
                        .arg(results.pupils({}).size())
                        .arg(read.skipped)
                        .arg(read.duplicates));
        return 0;
    }

    // Has to exist before any widget is made. The window is declared after it and is therefore
    // destroyed before it.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Výsledky třídy"));
    QApplication::setApplicationVersion(QStringLiteral(MAPOVNIK_VERSION));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("mapovnik")));
    mapovnik::base::installQtTranslations();
    if (folder.isEmpty())
        folder = mapovnik::base::Settings::value(mapovnik::base::keys::ResultsFolder).toString();
    mapovnik::teacher::ResultsWindow window;
    // Without a folder the window opens empty, with its hint in the status line. Otherwise it is
    // filled before show(), so it first appears with its data.
    if (!folder.isEmpty())
        window.openFolder(folder);
    window.show();
    return app.exec();
}
