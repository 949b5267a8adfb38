// mapovnik-check [DECK]: lists every problem of a Mapovník deck, a deck file
// or a content folder, checked as the game would play it (over the content
// shipped with the game). Without DECK it checks the shipped content.

#include "base/Console.h"
#include "base/Error.h"
#include "content/ContentCheck.h"
#include "content/ContentRoot.h"

#include <QGuiApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

int main(int argc, char **argv)
{
    // Caption widths are measured in the game's fonts, which need a
    // QGuiApplication; the checker shows no window, so any machine will do,
    // with a display or without, whatever platform the environment names.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    using mapovnik::base::printError;
    using mapovnik::base::printOut;
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 1 && args[0] == u"--version") {
        printOut(QStringLiteral("mapovnik-check " MAPOVNIK_VERSION));
        return 0;
    }
    if (args.size() > 1 || (args.size() == 1 && (args[0] == u"-h" || args[0] == u"--help"))) {
        const QString usage =
            QStringLiteral("Použití: mapovnik-check [BALÍČEK]\n"
                           "        mapovnik-check --version\n"
                           "Zkontroluje balíček kvartet hry Mapovník (soubor .kvarteto, nebo složku\n"
                           "se složkami img, obj, snd a help) tak, jak ho hra bude hrát: soubory, které\n"
                           "balíček nemá, vezme z obsahu dodaného se hrou. Vypíše všechny nalezené\n"
                           "problémy, každý s místem, kde je:\n"
                           "  soubor:řádek:sloupec: popis\n"
                           "Bez BALÍČKU zkontroluje obsah dodaný se hrou.\n"
                           "Návratový kód: 0 vše v pořádku, 1 nalezeny problémy, 2 balíček nejde otevřít.");
        if (args.size() > 1)
            printError(usage);
        else
            printOut(usage);
        return args.size() > 1 ? 2 : 0;
    }

    using mapovnik::content::ContentRoot;
    ContentRoot content = ContentRoot::shipped();
    QString where = QStringLiteral("obsah ve složce %1").arg(QDir::toNativeSeparators(content.deckFolder()));
    if (!args.isEmpty()) {
        try {
            content = ContentRoot::openDeck(args[0], content);
        } catch (const mapovnik::base::Error &error) {
            printError(u"mapovnik-check: " + error.message());
            return 2;
        }
        const QString path = QDir::toNativeSeparators(QFileInfo(args[0]).absoluteFilePath());
        where = QFileInfo(args[0]).isDir() ? QStringLiteral("obsah ve složce %1").arg(path)
                                           : QStringLiteral("balíček %1").arg(path);
    } else if (content.deckFolder().isEmpty()) {
        printError(QStringLiteral("mapovnik-check: obsah dodaný se hrou nejde najít."));
        return 2;
    }

    const auto problems = mapovnik::check::checkContent(content);
    // A deck file's member that could not be unpacked (a full temporary
    // folder) makes each file after it missing: the cause comes first, once.
    if (const QString unpacking = content.unpackProblem(); !unpacking.isEmpty())
        std::printf("%s\n", unpacking.toUtf8().constData());
    for (const auto &p : problems)
        printOut(p.toString());
    if (problems.isEmpty()) {
        printOut(QStringLiteral("V pořádku: %1 je připraven ke hře.").arg(where));
        return 0;
    }
    printOut(QStringLiteral("Nalezené problémy (%1): %2").arg(where).arg(problems.size()));
    return 1;
}
