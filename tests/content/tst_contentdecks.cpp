// The decks made beside the shipped content (data/decks): made again byte for
// byte from the committed plans, passed by the checker, each quartet one of
// the world deck's with every state of a continent's deck on that continent.

#include "DeckPlan.h"
#include "ExtraDecks.h"

#include "content/ContentFiles.h"
#include "content/ContentRoot.h"
#include "content/Deck.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace contentgen;

namespace {

const QString GeneratorSource = MAPOVNIK_SOURCE_DIR "/tools/contentgen";
const QString ShippedDecks = MAPOVNIK_SOURCE_DIR "/data/decks";

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString deckFile(const ExtraDeckPlan &deck)
{
    return ShippedDecks + u'/' + deck.name + QStringLiteral(".kvarteto");
}

} // namespace

class TestContentDecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void regeneratedDecksAreIdentical();
    void checkerPassesEachDeck();
    void decksKeepTheWorldDecksQuartets();
};

void TestContentDecks::regeneratedDecksAreIdentical()
{
    // The generator makes every deck file byte for byte from the committed plans, and no other.
    QTemporaryDir out;
    QProcess gen;
    gen.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    gen.start(MAPOVNIK_CONTENTGEN_EXE, {"--decks-only", "--source", GeneratorSource, "--out", out.path()});
    QVERIFY(gen.waitForFinished(120000));
    QCOMPARE(gen.exitCode(), 0);
    const QStringList made = QDir(out.filePath("decks")).entryList(QDir::Files, QDir::Name);
    QCOMPARE(made, QDir(ShippedDecks).entryList(QDir::Files, QDir::Name));
    QVERIFY(made.size() >= 3);
    for (const QString &name : made)
        QVERIFY2(readAll(out.filePath("decks/" + name)) == readAll(ShippedDecks + u'/' + name), qPrintable(name));
}

void TestContentDecks::checkerPassesEachDeck()
{
    // mapovnik-check finds nothing wrong with any of them, played over the shipped content.
    for (const ExtraDeckPlan &deck : loadExtraDecks(GeneratorSource)) {
        QProcess check;
        check.setProcessChannelMode(QProcess::MergedChannels);
        check.start(MAPOVNIK_CHECK_EXE, {deckFile(deck)});
        QVERIFY(check.waitForFinished(60000));
        QVERIFY2(check.exitCode() == 0, qPrintable(deck.name + ": " + QString::fromUtf8(check.readAll())));
    }
}

void TestContentDecks::decksKeepTheWorldDecksQuartets()
{
    // Each deck says what decks.txt says (its game's length too), has its own logo, and offers only quartets
    // of the world deck (so the world deck's rules of a fair quartet hold), enough for a game of it, all of
    // them whose answer and candidates lie on its continents.
    const DeckPlan plan = loadDeckPlan(GeneratorSource);
    mapovnik::Deck world;
    mapovnik::loadDeck(QStringLiteral(MAPOVNIK_SOURCE_DIR "/data/obj/data.csv"), world);
    const QList<mapovnik::Quartet> worldQuartets(world.begin() + 1, world.end());
    const QList<mapovnik::Quartet> planned = deckQuartets(plan);

    for (const ExtraDeckPlan &deck : loadExtraDecks(GeneratorSource)) {
        const auto root = mapovnik::content::ContentRoot::openDeck(deckFile(deck), mapovnik::content::ContentRoot());
        QCOMPARE(root.info().title, deck.title);
        QCOMPARE(root.info().subtitle, deck.subtitle);
        QCOMPARE(root.info().captionsAfterAnswer, deck.captionsAfterAnswer);
        QCOMPARE(root.info().quartets, deck.gameLength);
        QVERIFY(root.filePath(mapovnik::content::LogoPicture).startsWith(root.deckFolder()));
        QCOMPARE(QImage(root.filePath(mapovnik::content::LogoPicture)).size(), mapovnik::content::LogoSize);

        mapovnik::Deck own;
        mapovnik::loadDeck(root, own);
        const QList<int> complete = mapovnik::completeQuartets(own);
        QVERIFY2(complete.size() >= deck.gameLength, qPrintable(deck.name));
        int expected = 0;
        for (qsizetype q = 0; q < plan.quartets.size(); ++q) {
            const QuartetPlan &quartet = plan.quartets[q];
            bool onContinent = true;
            for (const QString &state : QStringList{quartet.answer, quartet.wrong[0], quartet.wrong[1], quartet.wrong[2]}) {
                bool here = deck.continents.isEmpty();
                for (const QString &continent : plan.countries[state].continents)
                    here = here || deck.continents.contains(continent);
                onContinent = onContinent && here;
            }
            if (!onContinent)
                continue;
            QVERIFY2(expected < complete.size(), qPrintable(deck.name + ": lacks " + quartet.answer));
            QCOMPARE(own[std::size_t(complete[expected])], planned[q]);
            QVERIFY(worldQuartets.contains(own[std::size_t(complete[expected])]));
            ++expected;
        }
        QCOMPARE(complete.size(), expected);
    }
}

QTEST_MAIN(TestContentDecks)
#include "tst_contentdecks.moc"
