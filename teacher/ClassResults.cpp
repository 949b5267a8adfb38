/*
 * Turns a folder of saved games into the lists and tables the teacher sees. Reading goes through
 * the folder a file at a time, keeps each sound game once and counts what it passes over by
 * reason. The kept records then go to ClassResults, which sorts them by time and works out the
 * decks and their labels at construction. Its queries scan those records afresh with a Filter each
 * time, so they share no state beyond the two lists. Both summaries rely on the oldest-first order
 * set in the constructor.
 */
#include "teacher/ClassResults.h"

#include "base/ContentRead.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace mapovnik::teacher {

namespace {

// One pupil: the class and the name, spaces and case aside.
QString pupilKey(const QString &className, const QString &name)
{
    // Both parts are simplified first, so neither can hold a line break and the separator stays
    // unambiguous: "5.A" with " Eva  K" and "5.a" with "eva k" give the same key.
    return className.simplified().toCaseFolded() + u'\n' + name.simplified().toCaseFolded();
}

// The order shared by the class, deck and pupil lists. Numeric mode puts "5.A" before "10.A",
// which a plain comparison would turn round.
QCollator czechCollator()
{
    QCollator collator{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

} // namespace

QString problemName(RecordProblem problem)
{
    switch (problem) {
    case RecordProblem::TooLarge:
        return QStringLiteral("příliš velký");
    case RecordProblem::NotJson:
        return QStringLiteral("neúplný nebo poškozený");
    case RecordProblem::NotRecord:
        return QStringLiteral("jiného programu");
    case RecordProblem::OtherVersion:
        return QStringLiteral("jiné verze");
    case RecordProblem::Broken:
        return QStringLiteral("s chybnými údaji");
    case RecordProblem::None:
        // None means that no cause was found for a file that gave no record, so it falls through
        // to "unreadable" below.
        break;
    }
    return QStringLiteral("nečitelný");
}

RecordFolder readRecordFolder(const QString &folder)
{
    RecordFolder result;
    const QString suffix = QString::fromUtf16(RecordSuffix);
    QSet<QString> seen;
    int files = 0;
    // System and Hidden bring in pipes, devices and dot files too, so that they are counted as
    // skipped rather than silently missed.
    QDirIterator entries(folder, {QStringLiteral("*") + suffix}, QDir::Files | QDir::System | QDir::Hidden);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo info = entries.fileInfo();
        // The counter goes up before the other checks, so skipped files use up the limit as well.
        // Past the limit the loop runs on without opening anything, just to keep the count of
        // skipped files complete.
        if (++files > MaxRecordFiles || info.isSymLink() || !info.isFile()) {
            ++result.skipped;
            ++result.problems[RecordProblem::None];
            continue;
        }
        RecordProblem problem = RecordProblem::None;
        std::optional<GameRecord> record;
        // The size from the listing spares opening a huge file. The same limit goes to the read as
        // well, since the file can grow between the two.
        if (info.size() > MaxRecordBytes) {
            problem = RecordProblem::TooLarge;
        } else {
            // A read that fails for a reason other than size leaves the problem at None and the
            // record empty, and the file is then counted as unreadable.
            const base::ReadResult read = base::readRegularFile(info.filePath(), MaxRecordBytes);
            if (read.status == base::ReadStatus::TooLarge)
                problem = RecordProblem::TooLarge;
            else if (read.status == base::ReadStatus::Ok)
                record = parseRecord(read.bytes, &problem);
        }
        if (!record) {
            ++result.skipped;
            ++result.problems[problem];
            continue;
        }
        // A game delivered twice (its program ended between the delivery
        // and its own note of it) is one game.
        const QString game = record->computer + u'\n' + record->time.toUTC().toString(Qt::ISODateWithMs) + u'\n' +
                             record->name;
        // The time in the key is in UTC with milliseconds, so one moment written with two
        // different offsets still matches. The copy met first stays; later ones add to duplicates,
        // not to skipped.
        if (seen.contains(game)) {
            ++result.duplicates;
            continue;
        }
        seen.insert(game);
        result.records.append(std::move(*record));
    }
    std::stable_sort(result.records.begin(), result.records.end(),
                     [](const GameRecord &a, const GameRecord &b) { return a.time < b.time; });
    return result;
}

// The conditions that are set must all hold. The class is compared exactly as recorded, so a name
// taken from classes() finds its records.
bool Filter::accepts(const GameRecord &record) const
{
    if (!className.isEmpty() && record.className != className)
        return false;
    if (!fingerprint.isEmpty() && record.deckFingerprint != fingerprint)
        return false;
    // Both bounds are inclusive: with from and to on the same day, the games of that day pass. The
    // day is the one in the record's own time zone.
    const QDate day = record.time.date();
    return (from.isNull() || day >= from) && (to.isNull() || day <= to);
}

// The caller's order does not matter: the records are sorted before anything is derived from them.
// The first record met with a fingerprint is therefore its earliest game, which gives the deck its
// title and firstPlayed.
ClassResults::ClassResults(QList<GameRecord> records)
    : m_records(std::move(records))
{
    std::stable_sort(m_records.begin(), m_records.end(),
                     [](const GameRecord &a, const GameRecord &b) { return a.time < b.time; });
    QHash<QString, int> byFingerprint;
    QHash<QString, int> versionsOfTitle;
    for (const GameRecord &record : std::as_const(m_records)) {
        if (byFingerprint.contains(record.deckFingerprint))
            continue;
        byFingerprint.insert(record.deckFingerprint, int(m_decks.size()));
        m_decks.append({record.deckFingerprint, record.deckTitle, record.time, record.deckTitle});
        // Reached once per fingerprint, so this counts versions of a title, not games.
        ++versionsOfTitle[record.deckTitle];
    }
    // Needs a second pass, as a title is known to be shared only after the last record. One
    // version of "Ptáci" keeps the bare title; with two, both get the date added.
    for (DeckVersion &deck : m_decks) {
        if (versionsOfTitle.value(deck.title) > 1)
            deck.label = QStringLiteral("%1 (verze od %2)")
                             .arg(deck.title, QLocale(QLocale::Czech).toString(deck.firstPlayed.date(), u"d. M. yyyy"));
    }
    const QCollator collator = czechCollator();
    // Sorting comes last because it goes by the finished labels.
    std::stable_sort(m_decks.begin(), m_decks.end(),
                     [&collator](const DeckVersion &a, const DeckVersion &b) { return collator(a.label, b.label); });
}

// Records without a class are left out: in a Filter an empty name means every class, so it could
// not select them.
QStringList ClassResults::classes() const
{
    QSet<QString> names;
    for (const GameRecord &record : m_records)
        if (!record.className.isEmpty())
            names.insert(record.className);
    QStringList list(names.begin(), names.end());
    const QCollator collator = czechCollator();
    std::sort(list.begin(), list.end(), collator);
    return list;
}

QList<DeckVersion> ClassResults::decks() const
{
    return m_decks;
}

// Empty for a fingerprint that is in none of the records.
QString ClassResults::deckLabel(const QString &fingerprint) const
{
    for (const DeckVersion &deck : m_decks)
        if (deck.fingerprint == fingerprint)
            return deck.label;
    return {};
}

QList<GameRecord> ClassResults::games(const Filter &filter) const
{
    QList<GameRecord> list;
    for (const GameRecord &record : m_records)
        if (filter.accepts(record))
            list.append(record);
    return list;
}

// Groups the accepted games by pupilKey. The spelling shown is that of the pupil's earliest
// accepted game, with the spaces tidied.
QList<PupilSummary> ClassResults::pupils(const Filter &filter) const
{
    // Maps a pupil's key to a position in the list. Positions survive the list's growth, but not
    // its sorting, so the sort must wait until the loop is done.
    QHash<QString, int> index;
    QList<PupilSummary> list;
    for (const GameRecord &record : m_records) {
        if (!filter.accepts(record))
            continue;
        const QString key = pupilKey(record.className, record.name);
        auto found = index.constFind(key);
        if (found == index.constEnd()) {
            found = index.insert(key, int(list.size()));
            PupilSummary pupil;
            pupil.className = record.className.simplified();
            pupil.name = record.name.simplified();
            list.append(pupil);
        }
        // Taken only after a possible append, which may move the elements and leave an earlier
        // reference dangling.
        PupilSummary &pupil = list[*found];
        ++pupil.games;
        // The best by share of the best score: games of decks of other
        // lengths compare fairly.
        if (pupil.games == 1 || qint64(record.score) * pupil.bestOf > qint64(pupil.best) * record.bestScore) {
            // The shares are compared by cross-multiplying: 9 of 12 replaces 12 of 20, as 9 * 20 =
            // 180 exceeds 12 * 12 = 144. An equal share keeps the earlier game, and the first game
            // counts even with no points.
            pupil.best = record.score;
            pupil.bestOf = record.bestScore;
        }
        // Records come oldest first: the last one seen is the last game.
        pupil.last = record.score;
        pupil.lastOf = record.bestScore;
        pupil.lastTime = record.time;
        pupil.history.append({record.time, deckLabel(record.deckFingerprint), record.score, record.bestScore});
    }
    const QCollator collator = czechCollator();
    std::stable_sort(list.begin(), list.end(), [&collator](const PupilSummary &a, const PupilSummary &b) {
        if (a.className != b.className)
            return collator(a.className, b.className);
        return collator(a.name, b.name);
    });
    return list;
}

// Adds up the answers per quartet in one pass, then picks each one's commonest mistake and sorts.
// Versions of a deck are kept apart by the fingerprint in the key, even where title and line
// agree.
QList<QuartetSummary> ClassResults::quartets(const Filter &filter) const
{
    struct Tally
    {
        QuartetSummary summary;
        // How often each wrong candidate was chosen; needed only until the winner is copied to the
        // summary.
        QHash<QString, int> wrong;
    };
    QHash<QString, int> index;
    QList<Tally> tallies;
    for (const GameRecord &record : m_records) {
        if (!filter.accepts(record))
            continue;
        for (const RecordedQuartet &quartet : record.quartets) {
            const QString key = record.deckFingerprint + u'\n' + QString::number(quartet.line);
            auto found = index.constFind(key);
            if (found == index.constEnd()) {
                found = index.insert(key, int(tallies.size()));
                Tally tally;
                tally.summary.deck = deckLabel(record.deckFingerprint);
                tally.summary.fingerprint = record.deckFingerprint;
                tally.summary.line = quartet.line;
                tally.summary.caption = quartet.caption;
                tallies.append(tally);
            }
            Tally &tally = tallies[*found];
            ++tally.summary.answered;
            tally.summary.right += quartet.right ? 1 : 0;
            tally.summary.fiftyFifty += quartet.fiftyFifty ? 1 : 0;
            if (!quartet.right)
                ++tally.wrong[quartet.chosen];
        }
    }
    QList<QuartetSummary> list;
    list.reserve(tallies.size());
    for (Tally &tally : tallies) {
        // The most chosen wrong candidate; of as many, the first by name,
        // so the same records always give the same.
        for (auto it = tally.wrong.cbegin(); it != tally.wrong.cend(); ++it) {
            // The count starts at 0, so the first candidate looked at is taken. The tie rule
            // matters because a QHash has no fixed order. A quartet without mistakes keeps an
            // empty name and 0.
            if (it.value() > tally.summary.commonWrongCount ||
                (it.value() == tally.summary.commonWrongCount && it.key() < tally.summary.commonWrong)) {
                tally.summary.commonWrong = it.key();
                tally.summary.commonWrongCount = it.value();
            }
        }
        list.append(tally.summary);
    }
    std::stable_sort(list.begin(), list.end(), [](const QuartetSummary &a, const QuartetSummary &b) {
        // a.right / a.answered < b.right / b.answered, without rounding.
        const qint64 left = qint64(a.right) * b.answered;
        const qint64 right = qint64(b.right) * a.answered;
        if (left != right)
            return left < right;
        if (a.deck != b.deck)
            return a.deck < b.deck;
        return a.line < b.line;
    });
    return list;
}

} // namespace mapovnik::teacher
