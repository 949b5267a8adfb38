// mapovnik-check [FOLDER]: lists every problem of a Mapovník content folder.
// Without FOLDER it checks the folder the program itself is in, which is the
// folder the game reads its content from.

#include "content/ContentCheck.h"

#include <QGuiApplication>
#include <QDir>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    // Caption widths are measured in the game's fonts, which need a
    // QGuiApplication; the checker shows no window, so any machine will do.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 1 && args[0] == u"--version") {
        std::puts("mapovnik-check " MAPOVNIK_VERSION);
        return 0;
    }
    if (args.size() > 1 || (args.size() == 1 && (args[0] == u"-h" || args[0] == u"--help"))) {
        std::fputs("Použití: mapovnik-check [SLOŽKA]\n"
                   "        mapovnik-check --version\n"
                   "Zkontroluje obsah hry Mapovník (složky img, obj, snd a help ve SLOŽCE)\n"
                   "a vypíše všechny nalezené problémy, každý s místem, kde je:\n"
                   "  soubor:řádek:sloupec: popis\n"
                   "Bez SLOŽKY zkontroluje složku, ve které je tento program (tam hra hledá obsah).\n"
                   "Návratový kód: 0 vše v pořádku, 1 nalezeny problémy, 2 složka neexistuje.\n",
                   args.size() > 1 ? stderr : stdout);
        return args.size() > 1 ? 2 : 0;
    }
    const QString folder = args.isEmpty() ? QGuiApplication::applicationDirPath() : args[0];
    if (!QDir(folder).exists()) {
        std::fprintf(stderr, "mapovnik-check: složka %s neexistuje\n", qPrintable(folder));
        return 2;
    }

    const auto problems = mapovnik::check::checkContentFolder(folder);
    for (const auto &p : problems)
        std::printf("%s\n", p.toString().toUtf8().constData());
    const QString where = QDir::toNativeSeparators(QDir(folder).absolutePath());
    if (problems.isEmpty()) {
        std::printf("%s\n", QStringLiteral("V pořádku: obsah ve složce %1 je připraven ke hře.").arg(where).toUtf8().constData());
        return 0;
    }
    std::printf("%s\n", QStringLiteral("Nalezené problémy ve složce %1: %2").arg(where).arg(problems.size()).toUtf8().constData());
    return 1;
}
