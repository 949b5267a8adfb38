// The shipped deck: made by the generator from the committed plan, keeping
// the rules of a fair quartet, with captions that fit their labels.

#include "Atlas.h"
#include "DeckPlan.h"

#include "content/Deck.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace contentgen;

namespace {

const QString GeneratorSource = MAPOVNIK_SOURCE_DIR "/tools/contentgen";
const QString ShippedDeck = MAPOVNIK_SOURCE_DIR "/data/obj/data.csv";

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

DeckPlan shippedPlan()
{
    return loadDeckPlan(GeneratorSource);
}

} // namespace

class TestContentDeck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void regeneratedDeckIsIdentical();
    void shippedDeckIsFair();
    void planRulesCatchUnfairQuartets_data();
    void planRulesCatchUnfairQuartets();
    void candidatesLieNearTheAnswer_data();
    void candidatesLieNearTheAnswer();
    void shippedQuartetsKeepFlagAndContinentRules();
    void continentExceptionsAreTheListedOnes();
    void captionsFitTheirLabels();
    void teasersAndResultPicturesAllDiffer();
};

void TestContentDeck::regeneratedDeckIsIdentical()
{
    // The generator makes the shipped deck file byte for byte from the committed plan.
    QTemporaryDir out;
    QProcess gen;
    gen.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    gen.start(MAPOVNIK_CONTENTGEN_EXE, {"--deck-only", "--source", GeneratorSource, "--out", out.path()});
    QVERIFY(gen.waitForFinished(60000));
    QCOMPARE(gen.exitCode(), 0);
    const QByteArray made = readAll(out.path() + "/obj/data.csv");
    QVERIFY(!made.isEmpty());
    QCOMPARE(made, readAll(ShippedDeck));
}

void TestContentDeck::shippedDeckIsFair()
{
    // Every quartet offers five different pictures, a big caption that is not the answer, and no candidate twice.
    const QByteArray bytes = readAll(ShippedDeck);
    QCOMPARE(bytes.count("\r\n"), 89);
    QVERIFY(!bytes.contains("\n\n") && !bytes.contains(";\r\n"));
    mapovnik::Deck deck;
    mapovnik::parseDeck(bytes, deck);
    QSet<QString> bigPictures;
    for (int k = 1; k <= mapovnik::DeckSize; ++k) {
        const mapovnik::Quartet &q = deck[k];
        const QString where = QStringLiteral("line %1").arg(k);
        QSet<QString> pictures(q.Pictures.begin(), q.Pictures.end());
        QSet<QString> captions(q.Captions.begin() + 1, q.Captions.end());
        QVERIFY2(pictures.size() == 5, qPrintable(where));
        QVERIFY2(captions.size() == 4, qPrintable(where));
        QVERIFY2(q.Captions[0] != q.Captions[1], qPrintable(where));
        QVERIFY2(!q.Captions[0].isEmpty() && !q.Captions[4].contains(';'), qPrintable(where));
        QVERIFY2(q.Pictures[0].startsWith("mapa_") && q.Pictures[1].startsWith("vlajka_"), qPrintable(where));
        // The partner is the flag of the mapped country.
        QCOMPARE(q.Pictures[1].mid(7), q.Pictures[0].mid(5));
        bigPictures.insert(q.Pictures[0]);
    }
    QCOMPARE(bigPictures.size(), 89);
    // The big caption (a capital) never begins with the first four letters of
    // the answer, diacritics and case aside: "Lucemburk" would give
    // "Lucembursko" away.
    for (int k = 1; k <= mapovnik::DeckSize; ++k)
        QVERIFY2(!captionsShareOpening(deck[k].Captions[0], deck[k].Captions[1]),
                 qPrintable(deck[k].Captions[0] + " – " + deck[k].Captions[1]));
    QCOMPARE(deck[10].Captions[0] + " – " + deck[10].Captions[1], QStringLiteral("Praha – Česko"));

    const QStringList problems = checkDeckPlan(shippedPlan())
                                 + checkCandidatesNearby(shippedPlan(), Atlas(Inputs(GeneratorSource + "/inputs")));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void TestContentDeck::planRulesCatchUnfairQuartets_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("bigCaption");  // replaces the answer's map caption unless null
    QTest::addColumn<QString>("problem");
    QTest::newRow("look-alike flag") << "ROU: MDA BGR HUN" << QString() << "MDA has a flag that looks the same";
    QTest::newRow("look-alike flag, other order") << "NLD: FRA LUX BEL" << QString() << "LUX has a flag that looks";
    QTest::newRow("flags apart by an emblem") << "EGY: SDN YEM LBY" << QString() << "YEM has a flag that looks";
    QTest::newRow("Ecuador and Colombia") << "ECU: COL PER BOL" << QString() << "COL has a flag that looks";
    QTest::newRow("Moldova and Romania") << "MDA: ROU UKR BLR" << QString() << "ROU has a flag that looks";
    QTest::newRow("Russia and Slovakia") << "RUS: SVK BLR UKR" << QString() << "SVK has a flag that looks";
    QTest::newRow("Slovenia and Slovakia") << "SVN: SVK AUT HUN" << QString() << "SVK has a flag that looks";
    QTest::newRow("Serbia and Russia, mirrored") << "SRB: RUS MNE HRV" << QString() << "RUS has a flag that looks";
    QTest::newRow("Egypt and Iraq") << "EGY: IRQ SDN LBY" << QString() << "IRQ has a flag that looks";
    QTest::newRow("Netherlands and Croatia") << "NLD: HRV FRA BEL" << QString() << "HRV has a flag that looks";
    QTest::newRow("Australia and New Zealand, apart by the stars") << "AUS: NZL PNG WSM" << QString()
                                                                  << "NZL has a flag that looks";
    QTest::newRow("Italy and Mexico") << "ITA: MEX IRL FRA" << QString() << "MEX has a flag that looks";
    QTest::newRow("Poland and Monaco, mirrored") << "POL: MCO CZE UKR" << QString() << "MCO has a flag that looks";
    QTest::newRow("candidate on another continent") << "MDG: BGR TZA ZWE" << QString()
                                                    << "BGR lies on another continent than MDG";
    QTest::newRow("Caucasus is no part of Europe") << "CHE: DNK AUT GEO" << QString()
                                                   << "GEO lies on another continent than CHE";
    QTest::newRow("Oceania is no part of Europe") << "GBR: AUS IRL ISL" << QString()
                                                  << "AUS lies on another continent than GBR";
    QTest::newRow("candidate twice") << "CZE: SVK SVK POL" << QString() << "twice";
    QTest::newRow("answer among the wrong ones") << "CZE: SVK CZE POL" << QString() << "twice";
    QTest::newRow("unknown country") << "CZE: SVK QQQ POL" << QString() << "QQQ is not in countries.txt";
    QTest::newRow("territory among the candidates") << "CUB: PRI JAM HTI" << QString() << "PRI is no state";
    QTest::newRow("no big caption") << "CZE: SVK POL DEU" << "" << "has no map caption";
    QTest::newRow("big caption is the answer") << "CZE: SVK POL DEU" << "Česko" << "gives the answer";
    QTest::newRow("big caption begins like the answer") << "ECU: PER BOL BRA" << "Ekvádorské Andy" << "gives the answer";
    QTest::newRow("same opening, diacritics aside") << "CZE: SVK POL DEU" << "Cesky Krumlov" << "gives the answer";
    QTest::newRow("same opening, case aside") << "AGO: COD NAM ZWE" << "ANGOLSKÁ LUANDA" << "gives the answer";
    QTest::newRow("same opening, s for z") << "TZA: COD KEN MOZ" << "Tansánie" << "gives the answer";
    QTest::newRow("same opening, c for k") << "CUB: JAM HTI NIC" << "Cuba Libre" << "gives the answer";
    QTest::newRow("look-alike flags among the wrong candidates") << "HRV: SVN SVK BIH" << QString()
                                                                  << "SVK has a flag that looks the same as SVN";
    QTest::newRow("look-alike wrong flags, Iran and Tajikistan") << "AFG: PAK IRN TJK" << QString()
                                                                  << "TJK has a flag that looks the same as IRN";
}

void TestContentDeck::planRulesCatchUnfairQuartets()
{
    // The generator refuses a plan that would offer an unfair or broken quartet.
    QFETCH(QString, line);
    QFETCH(QString, bigCaption);
    QFETCH(QString, problem);
    DeckPlan plan = shippedPlan();
    plan.countries.insert("TCD", {"TCD", "td", "Čad", {}, {}, {}, {"AF"}, {"Střední Afrika"}});
    plan.countries.insert("PRI", {"PRI", "pr", "Portoriko", {}, {}, {}, {"NA"}, {"Střední Amerika a Karibik"}});
    // Mexico on Europe's side only for this test, so that only its flag is at fault.
    plan.countries.insert("MEX", {"MEX", "mx", "Mexiko", {}, {}, {}, {"EU", "NA"}, {"Severní Amerika"}});
    QuartetPlan q;
    const QStringList parts = line.split(QRegularExpression("[: ]+"));
    q.answer = parts[0];
    q.wrong = {parts[1], parts[2], parts[3]};
    q.sourceLine = 999;
    if (!bigCaption.isNull())
        plan.countries[q.answer].mapCaption = bigCaption;
    // Replace the quartet of the same answer so that only the new fault shows.
    bool replaced = false;
    for (QuartetPlan &existing : plan.quartets) {
        if (existing.answer == q.answer) {
            existing = q;
            replaced = true;
        }
    }
    QVERIFY2(replaced, "the row must name an answer of the shipped deck");
    // The replaced quartet may leave a country in no quartet; that is all
    // that may be reported besides the fault itself.
    const QStringList problems = checkDeckPlan(plan);
    const QStringList ofLine = problems.filter("deck.txt:999: ");
    QCOMPARE(ofLine.size(), 1);
    QVERIFY2(ofLine[0].contains(problem), qPrintable(ofLine[0]));
    QCOMPARE(problems.filter(" is in no quartet").size(), problems.size() - 1);
}

void TestContentDeck::candidatesLieNearTheAnswer_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("farAway");  // the candidate refused, or empty when the quartet is fair
    QTest::newRow("Bern and Denmark") << "CHE: DNK AUT LIE" << "DNK";
    QTest::newRow("Tokyo and Bangladesh") << "JPN: KOR CHN BGD" << "BGD";
    QTest::newRow("Ottawa and Costa Rica") << "CAN: USA MEX CRI" << "CRI";
    QTest::newRow("Islamabad and Saudi Arabia") << "PAK: IND AFG SAU" << "SAU";
    QTest::newRow("Nicosia and Kosovo, though both count in Europe") << "CYP: GRC TUR XKX" << "XKX";
    QTest::newRow("neighbours across a region's edge") << "DNK: NOR SWE DEU" << "";
    QTest::newRow("close across a strait, not bordering") << "JPN: KOR CHN RUS" << "";
    QTest::newRow("in two regions") << "LVA: EST LTU BLR" << "";
}

void TestContentDeck::candidatesLieNearTheAnswer()
{
    // A wrong candidate lies in a region of the answer's or next to it: no caption rules itself out at a
    // glance.
    QFETCH(QString, line);
    QFETCH(QString, farAway);
    static const Atlas atlas(Inputs(GeneratorSource + "/inputs"));
    DeckPlan plan = shippedPlan();
    const QStringList parts = line.split(QRegularExpression("[: ]+"));
    plan.quartets = {{parts[0], {parts[1], parts[2], parts[3]}, 999}};
    const QStringList problems = checkCandidatesNearby(plan, atlas);
    if (farAway.isEmpty()) {
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    } else {
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems[0].startsWith("deck.txt:999: " + farAway + " lies neither in a region of " + parts[0]),
                 qPrintable(problems[0]));
    }
}

void TestContentDeck::shippedQuartetsKeepFlagAndContinentRules()
{
    // Read back from the shipped deck file: in no quartet does a wrong flag look like the answer's, and every
    // wrong candidate lies on the answer's continent.
    const DeckPlan plan = shippedPlan();
    QHash<QString, CountryRow> byFlag;
    for (const CountryRow &c : plan.countries)
        byFlag.insert(flagPictureName(c), c);
    mapovnik::Deck deck;
    mapovnik::parseDeck(readAll(ShippedDeck), deck);
    int checked = 0;
    for (int k = 1; k <= mapovnik::DeckSize; ++k) {
        const mapovnik::Quartet &q = deck[k];
        QVERIFY2(byFlag.contains(q.Pictures[1]), qPrintable(q.Pictures[1]));
        const CountryRow answer = byFlag.value(q.Pictures[1]);
        for (int i = 2; i <= 4; ++i) {
            QVERIFY2(byFlag.contains(q.Pictures[i]), qPrintable(q.Pictures[i]));
            const CountryRow wrong = byFlag.value(q.Pictures[i]);
            const QString where = QStringLiteral("quartet %1: %2 for %3").arg(k).arg(wrong.alpha3, answer.alpha3);
            QVERIFY2(!flagsLookAlike(answer.alpha3, wrong.alpha3), qPrintable(where + " looks alike"));
            bool shared = false;
            for (const QString &continent : wrong.continents)
                shared = shared || answer.continents.contains(continent);
            QVERIFY2(shared, qPrintable(where + " lies on another continent"));
            ++checked;
        }
    }
    QCOMPARE(checked, 3 * 89);
    // The groups pair what they should and only that.
    QVERIFY(flagsLookAlike("AUS", "NZL") && flagsLookAlike("SVN", "RUS") && flagsLookAlike("ECU", "COL"));
    QVERIFY(!flagsLookAlike("DNK", "CHE") && !flagsLookAlike("TUR", "TUN") && !flagsLookAlike("RUS", "RUS"));
}

void TestContentDeck::continentExceptionsAreTheListedOnes()
{
    // Only the states that countries.txt names as lying on two continents count on two.
    const DeckPlan plan = shippedPlan();
    QStringList onTwo;
    for (const CountryRow &c : plan.countries) {
        QVERIFY2(!c.continents.isEmpty() && c.continents.size() <= 2, qPrintable(c.alpha3));
        if (c.continents.size() == 2)
            onTwo.append(c.alpha3);
    }
    QCOMPARE(onTwo, QStringList({"CYP", "EGY", "KAZ", "RUS", "TUR"}));
    QCOMPARE(plan.countries["RUS"].continents, QStringList({"EU", "AS"}));
    QCOMPARE(plan.countries["GEO"].continents, QStringList({"AS"}));
}

void TestContentDeck::captionsFitTheirLabels()
{
    // Every caption fits its label: 379 px for the big caption, 198 px for a candidate.
    const DeckPlan plan = shippedPlan();
    const QStringList problems = checkCaptionWidths(plan);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));

    // The check does measure: a name as long as a sentence does not fit.
    DeckPlan tooLong = plan;
    tooLong.countries["CZE"].name = "Česká a Slovenská Federativní Republika";
    QCOMPARE(checkCaptionWidths(tooLong).size(), 1);
}

void TestContentDeck::teasersAndResultPicturesAllDiffer()
{
    // The 79 teasers are 79 different pictures, and so are the 10 result pictures.
    for (const auto &[pattern, count] : {std::pair{"obj/v%1.jpg", 79}, std::pair{"img/h%1.jpg", 10}}) {
        QSet<QByteArray> hashes;
        for (int n = 1; n <= count; ++n) {
            const QString path = MAPOVNIK_SOURCE_DIR "/data/" + QString::fromLatin1(pattern).arg(n, 2, 10, QChar('0'));
            const QImage image(path);
            QVERIFY2(!image.isNull(), qPrintable(path));
            const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
            hashes.insert(QCryptographicHash::hash(
                QByteArrayView(reinterpret_cast<const char *>(rgb.constBits()), rgb.sizeInBytes()),
                QCryptographicHash::Sha1));
        }
        QCOMPARE(hashes.size(), count);
    }
}

QTEST_MAIN(TestContentDeck)
#include "tst_contentdeck.moc"
