#include "DeckPlan.h"

#include "Atlas.h"

#include "content/Fonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QSet>

#include <stdexcept>

namespace contentgen {

namespace {

[[noreturn]] void fail(const QString &where, const QString &what)
{
    throw std::runtime_error(QString(where + QStringLiteral(": ") + what).toStdString());
}

// Lines of a UTF-8 text file without comments and blank lines, with numbers.
QList<std::pair<int, QString>> readTable(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(path, QStringLiteral("cannot be opened"));
    QList<std::pair<int, QString>> lines;
    int number = 0;
    const QStringList all = QString::fromUtf8(f.readAll()).split(u'\n');
    for (const QString &raw : all) {
        ++number;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        lines.append({number, line});
    }
    return lines;
}

std::optional<QRectF> parseFrame(const QString &text, const QString &where)
{
    if (text.isEmpty())
        return std::nullopt;
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 4)
        fail(where, QStringLiteral("a frame is \"west south east north\""));
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].toDouble(&ok);
        if (!ok)
            fail(where, QStringLiteral("frame value is not a number: ") + parts[i]);
    }
    return QRectF(QPointF(v[0], v[1]), QPointF(v[2], v[3]));
}

} // namespace

DeckPlan loadDeckPlan(const QString &dir)
{
    DeckPlan plan;
    const QString countriesPath = dir + QStringLiteral("/countries.txt");
    for (const auto &[number, line] : readTable(countriesPath)) {
        const QString where = countriesPath + u':' + QString::number(number);
        const QStringList f = line.split(u'|');
        if (f.size() < 6 || f.size() > 7)
            fail(where, QStringLiteral("expected 6 or 7 fields separated by |"));
        CountryRow c;
        c.alpha3 = f[0].trimmed();
        c.alpha2 = f[1].trimmed();
        c.name = f[2].trimmed();
        c.replacedName = f[3].trimmed();
        c.mapCaption = f[4].trimmed();
        c.continents = f[5].split(u' ', Qt::SkipEmptyParts);
        for (const QString &continent : c.continents)
            if (!continents().contains(continent))
                fail(where, QStringLiteral("unknown continent: ") + continent);
        if (c.continents.isEmpty())
            fail(where, QStringLiteral("no continent"));
        if (f.size() == 7)
            c.frame = parseFrame(f[6].trimmed(), where);
        static const QRegularExpression a3(QStringLiteral("^[A-Z]{3}$"));
        static const QRegularExpression a2(QStringLiteral("^[a-z]{2}$"));
        if (!a3.match(c.alpha3).hasMatch() || !a2.match(c.alpha2).hasMatch())
            fail(where, QStringLiteral("bad country code"));
        if (c.name.isEmpty())
            fail(where, QStringLiteral("empty name"));
        if (plan.countries.contains(c.alpha3))
            fail(where, QStringLiteral("country listed twice: ") + c.alpha3);
        plan.countries.insert(c.alpha3, c);
    }

    const QString regionsPath = dir + QStringLiteral("/regions.txt");
    for (const auto &[number, line] : readTable(regionsPath)) {
        const QString where = regionsPath + u':' + QString::number(number);
        const qsizetype colon = line.indexOf(u':');
        if (colon <= 0)
            fail(where, QStringLiteral("expected \"REGION: ALPHA-3 ...\""));
        const QString region = line.left(colon).trimmed();
        for (const QString &code : line.mid(colon + 1).split(u' ', Qt::SkipEmptyParts)) {
            const auto country = plan.countries.find(code);
            if (country == plan.countries.end())
                fail(where, code + QStringLiteral(" is not in countries.txt"));
            if (country->regions.contains(region))
                fail(where, code + QStringLiteral(" listed twice"));
            country->regions.append(region);
        }
    }

    const QString deckPath = dir + QStringLiteral("/deck.txt");
    static const QRegularExpression row(
        QStringLiteral("^([A-Z]{3}):\\s+([A-Z]{3})\\s+([A-Z]{3})\\s+([A-Z]{3})$"));
    for (const auto &[number, line] : readTable(deckPath)) {
        const auto m = row.match(line);
        if (!m.hasMatch())
            fail(deckPath + u':' + QString::number(number),
                 QStringLiteral("expected \"ANS: WR1 WR2 WR3\""));
        plan.quartets.append({m.captured(1), {m.captured(2), m.captured(3), m.captured(4)}, number});
    }
    return plan;
}

bool captionsShareOpening(const QString &a, const QString &b)
{
    auto opening = [](const QString &text) {
        QString plain;
        for (const QChar c : text.normalized(QString::NormalizationForm_D).toCaseFolded()) {
            if (c.category() == QChar::Mark_NonSpacing)
                continue;
            // One letter for each pair that Czech and other languages spell
            // the same sound with.
            switch (c.unicode()) {
            case u'z': plain.append(u's'); break;
            case u'k': plain.append(u'c'); break;
            case u'y': plain.append(u'i'); break;
            case u'w': plain.append(u'v'); break;
            default: plain.append(c);
            }
        }
        return plain.left(4);
    };
    return opening(a) == opening(b);
}

QString bindOneLetterWords(const QString &text)
{
    // A tag (or the style sheet) is kept as it is; the word may stand just
    // before a tag ("v <i>Editoru</i>").
    static const QRegularExpression tagOrWord(
        QStringLiteral("(<style.*?</style>|<[^>]*>)|(?<![\\w&;])([KkSsVvZzOoUuAaIi])\\s+(?=\\S)"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::UseUnicodePropertiesOption);
    QString out;
    qsizetype at = 0;
    for (auto m = tagOrWord.globalMatch(text); m.hasNext();) {
        const auto match = m.next();
        out += text.mid(at, match.capturedStart() - at);
        out += match.hasCaptured(1) ? match.captured(1) : match.captured(2) + QChar(0xa0);
        at = match.capturedEnd();
    }
    out += text.mid(at);
    return out;
}

QString mapPictureName(const CountryRow &c)
{
    return QStringLiteral("mapa_") + c.alpha2;
}

QString flagPictureName(const CountryRow &c)
{
    return QStringLiteral("vlajka_") + c.alpha2;
}

const QList<QStringList> &lookAlikeFlags()
{
    // What counts as look-alike, once for the whole deck: flags with the
    // same stripes or fields in the same colours and direction, in the same
    // or the mirrored order, that differ only by an emblem, a coat of arms,
    // a seal, stars, the width of a stripe or a shade of a colour. A child
    // knows a flag by its colours and stripes and tells a flag apart by a
    // cross, a disc, a crescent or a triangle of its own (Denmark and
    // Switzerland, Turkey and Tunisia, Kenya and South Sudan); the game does
    // not ask to tell coats of arms or stars apart on a small tile, so
    // Russia, Slovakia and Slovenia never stand in one quartet, nor do
    // Australia and New Zealand.
    static const QList<QStringList> groups = {
        {QStringLiteral("ROU"), QStringLiteral("TCD"), QStringLiteral("AND"), QStringLiteral("MDA")},  // blue, yellow, red upright
        {QStringLiteral("IDN"), QStringLiteral("MCO"), QStringLiteral("POL"), QStringLiteral("SGP")},  // red and white halves
        {QStringLiteral("NLD"), QStringLiteral("LUX"), QStringLiteral("HRV"), QStringLiteral("PRY")},  // red, white, blue across
        {QStringLiteral("AUT"), QStringLiteral("LVA"), QStringLiteral("LBN")},  // red, white, red across
        {QStringLiteral("CAN"), QStringLiteral("PER")},  // red, white, red upright
        {QStringLiteral("SEN"), QStringLiteral("MLI"), QStringLiteral("GIN")},  // green, yellow, red upright
        {QStringLiteral("GHA"), QStringLiteral("BOL"), QStringLiteral("ETH")},  // red, yellow, green across
        {QStringLiteral("IRL"), QStringLiteral("CIV")},  // green, white, orange upright
        {QStringLiteral("IND"), QStringLiteral("NER")},  // saffron, white, green across
        {QStringLiteral("ITA"), QStringLiteral("MEX")},  // green, white, red upright
        {QStringLiteral("HUN"), QStringLiteral("IRN"), QStringLiteral("TJK")},  // red, white, green across
        {QStringLiteral("RUS"), QStringLiteral("SVK"), QStringLiteral("SVN"), QStringLiteral("SRB")},  // white, blue, red across
        {QStringLiteral("EGY"), QStringLiteral("IRQ"), QStringLiteral("YEM"), QStringLiteral("SYR")},  // red, white, black across
        {QStringLiteral("JOR"), QStringLiteral("PSE")},  // black, white, green with a red triangle
        {QStringLiteral("COL"), QStringLiteral("ECU"), QStringLiteral("VEN")},  // yellow, blue, red across
        {QStringLiteral("SLV"), QStringLiteral("NIC"), QStringLiteral("HND"), QStringLiteral("ARG")},  // blue, white, blue across
        {QStringLiteral("AUS"), QStringLiteral("NZL"), QStringLiteral("FJI"), QStringLiteral("TUV"),
         QStringLiteral("HMD")},  // the Union Jack in the canton of a blue field
        {QStringLiteral("USA"), QStringLiteral("LBR"), QStringLiteral("MYS")},  // red and white stripes, blue canton
        {QStringLiteral("LIE"), QStringLiteral("HTI")},  // blue over red
        {QStringLiteral("MKD"), QStringLiteral("KGZ")},  // a yellow sun on red
        {QStringLiteral("NOR"), QStringLiteral("SJM")},  // the same flag
        {QStringLiteral("FRA"), QStringLiteral("MAF")},  // the same flag
    };
    return groups;
}

bool flagsLookAlike(const QString &a, const QString &b)
{
    for (const QStringList &group : lookAlikeFlags())
        if (a != b && group.contains(a) && group.contains(b))
            return true;
    return false;
}

const QStringList &continents()
{
    static const QStringList all = {QStringLiteral("EU"), QStringLiteral("AS"), QStringLiteral("AF"),
                                    QStringLiteral("NA"), QStringLiteral("SA"), QStringLiteral("OC")};
    return all;
}

bool isTerritory(const QString &alpha3)
{
    // ISO 3166 codes of dependent or disputed territories, lands of no one
    // and parts of states: every code but those of the states of the world.
    static const QSet<QString> territories = {
        QStringLiteral("ABW"), QStringLiteral("AIA"), QStringLiteral("ALA"), QStringLiteral("ASM"),
        QStringLiteral("ATA"), QStringLiteral("ATF"), QStringLiteral("BES"), QStringLiteral("BLM"),
        QStringLiteral("BMU"), QStringLiteral("BVT"), QStringLiteral("CCK"), QStringLiteral("COK"),
        QStringLiteral("CUW"), QStringLiteral("CXR"), QStringLiteral("CYM"), QStringLiteral("ESH"),
        QStringLiteral("FLK"), QStringLiteral("FRO"), QStringLiteral("GGY"), QStringLiteral("GIB"),
        QStringLiteral("GLP"), QStringLiteral("GRL"), QStringLiteral("GUF"), QStringLiteral("GUM"),
        QStringLiteral("HKG"), QStringLiteral("HMD"), QStringLiteral("IMN"), QStringLiteral("IOT"),
        QStringLiteral("JEY"), QStringLiteral("MAC"), QStringLiteral("MAF"), QStringLiteral("MNP"),
        QStringLiteral("MSR"), QStringLiteral("MTQ"), QStringLiteral("MYT"), QStringLiteral("NCL"),
        QStringLiteral("NFK"), QStringLiteral("NIU"), QStringLiteral("PCN"), QStringLiteral("PRI"),
        QStringLiteral("PYF"), QStringLiteral("REU"), QStringLiteral("SGS"), QStringLiteral("SHN"),
        QStringLiteral("SJM"), QStringLiteral("SPM"), QStringLiteral("SXM"), QStringLiteral("TCA"),
        QStringLiteral("TKL"), QStringLiteral("TWN"), QStringLiteral("UMI"), QStringLiteral("VGB"),
        QStringLiteral("VIR"), QStringLiteral("WLF"),
    };
    return territories.contains(alpha3);
}

QStringList checkDeckPlan(const DeckPlan &plan)
{
    QStringList problems;
    auto report = [&](int line, const QString &what) {
        problems.append(QStringLiteral("deck.txt:") + QString::number(line) + QStringLiteral(": ") + what);
    };
    if (plan.quartets.size() != 89)
        problems.append(QStringLiteral("deck.txt: %1 quartets, the game needs 89").arg(plan.quartets.size()));

    QSet<QString> answers;
    for (const QuartetPlan &q : plan.quartets) {
        const auto country = plan.countries.constFind(q.answer);
        if (country == plan.countries.cend()) {
            report(q.sourceLine, q.answer + QStringLiteral(" is not in countries.txt"));
            continue;
        }
        if (answers.contains(q.answer))
            report(q.sourceLine, q.answer + QStringLiteral(" is the answer of two quartets"));
        answers.insert(q.answer);
        if (country->mapCaption.isEmpty())
            report(q.sourceLine, q.answer + QStringLiteral(" has no map caption"));
        else if (captionsShareOpening(country->mapCaption, country->name))
            report(q.sourceLine, QStringLiteral("%1: the map caption \"%2\" gives the answer \"%3\" away")
                                     .arg(q.answer, country->mapCaption, country->name));
        if (isTerritory(q.answer))
            report(q.sourceLine, q.answer + QStringLiteral(" is no state"));
        QStringList seen{q.answer};
        for (const QString &w : q.wrong) {
            if (isTerritory(w))
                report(q.sourceLine, w + QStringLiteral(" is no state"));
            if (!plan.countries.contains(w))
                report(q.sourceLine, w + QStringLiteral(" is not in countries.txt"));
            if (seen.contains(w))
                report(q.sourceLine, w + QStringLiteral(" appears twice in the quartet"));
            seen.append(w);
            // No two of the four flags look alike, the wrong ones among
            // themselves neither: the child should not have to tell apart
            // Slovenia from Slovakia even when neither is the answer.
            for (const QString &other : seen)
                if (flagsLookAlike(other, w))
                    report(q.sourceLine, w + QStringLiteral(" has a flag that looks the same as ") + other);
            const auto candidate = plan.countries.constFind(w);
            if (candidate != plan.countries.cend()) {
                bool shared = false;
                for (const QString &continent : candidate->continents)
                    shared = shared || country->continents.contains(continent);
                if (!shared)
                    report(q.sourceLine, QStringLiteral("%1 lies on another continent than %2 (%3, not %4)")
                                             .arg(w, q.answer, candidate->continents.join(u' '),
                                                  country->continents.join(u' ')));
            }
        }
    }
    // Every country of the table takes part, so no flag is made for nothing.
    QSet<QString> used;
    for (const QuartetPlan &q : plan.quartets) {
        used.insert(q.answer);
        for (const QString &w : q.wrong)
            used.insert(w);
    }
    for (const CountryRow &c : plan.countries)
        if (!used.contains(c.alpha3))
            problems.append(QStringLiteral("countries.txt: %1 is in no quartet").arg(c.alpha3));

    for (const CountryRow &c : plan.countries)
        if (c.regions.isEmpty())
            problems.append(QStringLiteral("regions.txt: %1 is in no region").arg(c.alpha3));

    // Picture names must be unique so that one file serves one picture.
    QSet<QString> names;
    for (const CountryRow &c : plan.countries) {
        if (names.contains(c.alpha2))
            problems.append(QStringLiteral("countries.txt: alpha-2 code used twice: ") + c.alpha2);
        names.insert(c.alpha2);
    }
    return problems;
}

QStringList checkCandidatesNearby(const DeckPlan &plan, const Atlas &atlas)
{
    QStringList problems;
    for (const QuartetPlan &q : plan.quartets) {
        const auto answer = plan.countries.constFind(q.answer);
        if (answer == plan.countries.cend())
            continue;
        for (const QString &w : q.wrong) {
            const auto candidate = plan.countries.constFind(w);
            if (candidate == plan.countries.cend())
                continue;
            bool sharedRegion = false;
            for (const QString &region : candidate->regions)
                sharedRegion = sharedRegion || answer->regions.contains(region);
            const int a = atlas.indexOf(q.answer), c = atlas.indexOf(w);
            const bool next = a >= 0 && c >= 0 && (atlas.neighbours(a, c) || atlas.nearNeighbours(a, c));
            if (!sharedRegion && !next)
                problems.append(QStringLiteral("deck.txt:%1: %2 lies neither in a region of %3 (%4) nor next to it (%5)")
                                    .arg(q.sourceLine).arg(w, q.answer, answer->regions.join(QStringLiteral(", ")),
                                                           candidate->regions.join(QStringLiteral(", "))));
        }
    }
    return problems;
}

void loadFonts()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    const QStringList files = {
        QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"),
    };
    for (const QString &file : files)
        if (QFontDatabase::addApplicationFont(file) < 0)
            throw std::runtime_error(QString(file + QStringLiteral(": font cannot be loaded")).toStdString());
}

QStringList checkCaptionWidths(const DeckPlan &plan)
{
    // Measured as the game screen draws them, in the fonts it bundles.
    const int bigRoom = mapovnik::content::captionLabel(0).width;
    const int candidateRoom = mapovnik::content::captionLabel(1).width;
    QStringList problems;
    for (const CountryRow &c : plan.countries) {
        const int w = mapovnik::content::captionWidth(1, c.name);
        if (w > candidateRoom)
            problems.append(QStringLiteral("%1: name \"%2\" is %3 px wide, the caption holds %4 px")
                                .arg(c.alpha3, c.name).arg(w).arg(candidateRoom));
        const int wb = mapovnik::content::captionWidth(0, c.mapCaption);
        if (wb > bigRoom)
            problems.append(QStringLiteral("%1: map caption \"%2\" is %3 px wide, the caption holds %4 px")
                                .arg(c.alpha3, c.mapCaption).arg(wb).arg(bigRoom));
    }
    return problems;
}

QList<mapovnik::Quartet> deckQuartets(const DeckPlan &plan)
{
    QList<mapovnik::Quartet> quartets;
    for (const QuartetPlan &q : plan.quartets) {
        const CountryRow &a = plan.countries[q.answer];
        mapovnik::Quartet quartet;
        quartet.Pictures[0] = mapPictureName(a);
        quartet.Captions[0] = bindOneLetterWords(a.mapCaption);
        quartet.Pictures[1] = flagPictureName(a);
        quartet.Captions[1] = bindOneLetterWords(a.name);
        for (std::size_t i = 0; i < q.wrong.size(); ++i) {
            const CountryRow &c = plan.countries[q.wrong[i]];
            quartet.Pictures[i + 2] = flagPictureName(c);
            quartet.Captions[i + 2] = bindOneLetterWords(c.name);
        }
        quartets.append(quartet);
    }
    return quartets;
}

QByteArray deckFileBytes(const DeckPlan &plan)
{
    return mapovnik::deckFileBytes(deckQuartets(plan));
}

} // namespace contentgen
