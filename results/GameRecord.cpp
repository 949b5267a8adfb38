/*
 * Turns a finished game into a record, a record into JSON bytes, and such bytes back into a
 * record. Data flows from the game through recordOfGame to recordBytes, while parseRecord takes
 * the opposite way and trusts nothing: it checks size, syntax, format, version, fields and finally
 * the score against the answers. The writer and the reader share their key names only by spelling,
 * so a key changed in one has to change in the other. File names are built apart from the
 * contents, from a time and a computer name.
 */
#include "results/GameRecord.h"

#include "content/ContentRoot.h"
#include "content/Rules.h"
#include "game/QuartetGame.h"

#include <QFileInfo>

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSysInfo>

#include <cmath>

namespace mapovnik {

namespace {

// Bounds of what a sound record holds; a game deals at most a deck's 89
// quartets.
constexpr int MaxQuartets = 89;
// Counted in UTF-16 units, as QString::size() does; a text of exactly 200 still passes.
constexpr int MaxTextLength = 200;
constexpr double MaxSeconds = 24 * 3600;

const QString Format = QString::fromUtf16(RecordFormat);

// Qt::ISODate writes no offset for a plain local time. Converted to a fixed offset first, 08:15:02
// UTC at one hour ahead comes out as 2027-01-03T09:15:02+01:00.
QString isoTime(const QDateTime &time)
{
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate);
}

// A missing key gives an undefined value, which is no string and so fails; an empty string passes.
bool isText(const QJsonValue &value)
{
    return value.isString() && value.toString().size() <= MaxTextLength;
}

// A whole number in range, written as JSON writes one.
std::optional<int> wholeNumber(const QJsonValue &value, int lowest, int highest)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range is tested before the conversion, so int() never gets a number it cannot hold. 3.5
    // fails because its floor is 3.
    if (number != std::floor(number) || number < lowest || number > highest)
        return std::nullopt;
    return int(number);
}

std::optional<RecordedQuartet> parseQuartet(const QJsonValue &value)
{
    // Anything but an object becomes an empty object here, so the lookups below stay harmless and
    // the isObject test refuses it.
    const QJsonObject object = value.toObject();
    if (!value.isObject() || !isText(object.value(u"caption")) || !isText(object.value(u"chosen")) ||
        !object.value(u"right").isBool() || !object.value(u"fiftyFifty").isBool() ||
        !object.value(u"seconds").isDouble())
        return std::nullopt;
    const auto line = wholeNumber(object.value(u"line"), 1, MaxQuartets);
    const double seconds = object.value(u"seconds").toDouble();
    if (!line || !(seconds >= 0 && seconds <= MaxSeconds))
        return std::nullopt;
    RecordedQuartet quartet;
    quartet.line = *line;
    quartet.caption = object.value(u"caption").toString();
    quartet.chosen = object.value(u"chosen").toString();
    quartet.right = object.value(u"right").toBool();
    quartet.fiftyFifty = object.value(u"fiftyFifty").toBool();
    quartet.seconds = seconds;
    return quartet;
}

} // namespace

QByteArray recordBytes(const GameRecord &record)
{
    QJsonArray quartets;
    for (const RecordedQuartet &quartet : record.quartets) {
        // 12.34 seconds becomes round(123.4) / 10 = 12.3, so a record read back need not equal the
        // one in memory.
        quartets.append(QJsonObject{
            {QStringLiteral("line"), quartet.line},
            {QStringLiteral("caption"), quartet.caption},
            {QStringLiteral("chosen"), quartet.chosen},
            {QStringLiteral("right"), quartet.right},
            {QStringLiteral("fiftyFifty"), quartet.fiftyFifty},
            // Tenths of a second are all a teacher reads.
            {QStringLiteral("seconds"), std::round(quartet.seconds * 10) / 10},
        });
    }
    QJsonObject object{
        {QStringLiteral("format"), Format},
        {QStringLiteral("version"), RecordVersion},
        {QStringLiteral("name"), record.name},
        {QStringLiteral("time"), isoTime(record.time)},
        {QStringLiteral("computer"), record.computer},
        {QStringLiteral("deck"), QJsonObject{{QStringLiteral("title"), record.deckTitle},
                                             {QStringLiteral("fingerprint"), record.deckFingerprint}}},
        {QStringLiteral("score"), record.score},
        {QStringLiteral("bestScore"), record.bestScore},
        {QStringLiteral("quartets"), quartets},
    };
    // An unknown class is left out rather than written empty; parseRecord reads the missing key
    // back as an empty className.
    if (!record.className.isEmpty())
        object.insert(QStringLiteral("class"), record.className);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

std::optional<GameRecord> parseRecord(const QByteArray &bytes, RecordProblem *problem)
{
    const auto refuse = [problem](RecordProblem why) -> std::optional<GameRecord> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    // Tested before parsing, so an oversized file costs no parsing; exactly MaxRecordBytes is
    // still accepted.
    if (bytes.size() > MaxRecordBytes)
        return refuse(RecordProblem::TooLarge);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return refuse(RecordProblem::NotJson);
    const QJsonObject object = document.object();
    if (object.value(u"format").toString() != Format)
        return refuse(RecordProblem::NotRecord);
    // Compared as JSON values, so the string "1" is not version 1. This comes before the field
    // checks, so that another version's layout is reported as OtherVersion and not as Broken.
    if (object.value(u"version") != QJsonValue(RecordVersion))
        return refuse(RecordProblem::OtherVersion);

    // A deck that is missing or no object turns into an empty one, whose title then fails isText.
    // Only the class may be absent; a null class is refused.
    const QJsonObject deck = object.value(u"deck").toObject();
    const QJsonValue className = object.value(u"class");
    if (!isText(object.value(u"name")) || !isText(object.value(u"computer")) ||
        !object.value(u"time").isString() || !isText(deck.value(u"title")) ||
        !isText(deck.value(u"fingerprint")) || !object.value(u"quartets").isArray() ||
        !(className.isUndefined() || isText(className)))
        return refuse(RecordProblem::Broken);
    const QJsonArray quartets = object.value(u"quartets").toArray();
    if (quartets.isEmpty() || quartets.size() > MaxQuartets)
        return refuse(RecordProblem::Broken);

    GameRecord record;
    record.name = object.value(u"name").toString();
    record.className = className.toString();
    record.time = QDateTime::fromString(object.value(u"time").toString(), Qt::ISODate);
    record.computer = object.value(u"computer").toString();
    record.deckTitle = deck.value(u"title").toString();
    record.deckFingerprint = deck.value(u"fingerprint").toString();
    if (!record.time.isValid())
        return refuse(RecordProblem::Broken);
    // A game's time is kept to the second, as records are written; a
    // fraction another program wrote (09:15:02.5, 09:15,02) is dropped.
    record.time = record.time.addMSecs(-record.time.time().msec());
    // Recounts the score from the answers: 2 for a right one, 1 with fifty-fifty, 0 for a wrong
    // one. Right, right with fifty-fifty and wrong earn 3 of a best 6.
    int earned = 0;
    for (const QJsonValue &value : quartets) {
        const auto quartet = parseQuartet(value);
        if (!quartet)
            return refuse(RecordProblem::Broken);
        if (quartet->right)
            earned += quartet->fiftyFifty ? 1 : 2;
        record.quartets.append(*quartet);
    }
    const int best = 2 * int(record.quartets.size());
    const auto score = wholeNumber(object.value(u"score"), 0, best);
    // Lowest and highest are the same, so only exactly two points per quartet is accepted.
    const auto bestScore = wholeNumber(object.value(u"bestScore"), best, best);
    if (!score || !bestScore || *score != earned)
        return refuse(RecordProblem::Broken);
    record.score = *score;
    record.bestScore = *bestScore;
    if (problem)
        *problem = RecordProblem::None;
    return record;
}

QString recordFileName(const QDateTime &time, const QString &computer)
{
    // Letters, digits and "-" only, whatever the computer is called.
    QString machine;
    // Other characters are dropped, not replaced: "UČEBNA 07" gives "UEBNA07". At most 32 are
    // kept.
    for (const QChar c : computer) {
        if (machine.size() == 32)
            break;
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-')
            machine += c;
    }
    if (machine.isEmpty())
        machine = QStringLiteral("pc");
    static constexpr char16_t Letters[] = u"abcdefghijklmnopqrstuvwxyz0123456789";
    QString random;
    for (int i = 0; i < 8; ++i)
        random += QChar(Letters[QRandomGenerator::system()->bounded(36)]);
    // The outbox takes this name apart again: its first 16 characters as the time, and what lies
    // between the first and the last "-" as the computer. The random part must therefore stay free
    // of "-", while the computer's name may contain it.
    return time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")) + u'-' + machine + u'-' + random +
           QString::fromUtf16(RecordSuffix);
}

QString deckFingerprint(const QStringList &deckLines)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &line : deckLines) {
        hash.addData(line.toUtf8());
        // The line end keeps the borders between lines in the hash; without it "ab", "c" and "a",
        // "bc" would give the same fingerprint.
        hash.addData("\n");
    }
    // 32 hex digits are the first 16 of the hash's 32 bytes.
    return QString::fromLatin1(hash.result().toHex().left(32));
}

// Leaves name, className, time and computer at their defaults, for the caller to fill in.
GameRecord recordOfGame(const QuartetGame &game, const content::ContentRoot &content)
{
    GameRecord record;
    const Deck &deck = game.deck();
    record.deckTitle = content.info().title;
    // A deck without a title is named after its source, less the last extension: "hrady.v2.zip"
    // gives "hrady.v2". The shipped folder, or no source, gets the fixed title.
    if (record.deckTitle.isEmpty()) {
        const QString source = content.source();
        record.deckTitle = source.isEmpty() || QFileInfo(source) == QFileInfo(content::ContentRoot::shippedFolder())
                               ? QStringLiteral("Zeměpis")
                               : QFileInfo(source).completeBaseName();
    }
    QStringList lines;
    // Deck lines count from 1, and their order is part of the fingerprint.
    for (int k = 1; k <= DeckSize; ++k)
        lines.append(deckLine(deck[std::size_t(k)]));
    record.deckFingerprint = deckFingerprint(lines);
    record.score = game.score();
    record.bestScore = rules::bestScore(int(game.answers().size()));
    for (const AnsweredQuartet &answer : game.answers()) {
        // Captions[0] belongs to the big picture, and chosenCandidate indexes the same array.
        // Milliseconds become seconds with their fraction, 12345 giving 12.345; rounding waits
        // until recordBytes.
        const Quartet &quartet = deck[std::size_t(answer.deckLine)];
        record.quartets.append({answer.deckLine, quartet.Captions[0],
                                quartet.Captions[std::size_t(answer.chosenCandidate)], answer.isRight(),
                                answer.fiftyFifty, double(answer.milliseconds) / 1000});
    }
    return record;
}

QString computerName()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("pc") : name;
}

} // namespace mapovnik
