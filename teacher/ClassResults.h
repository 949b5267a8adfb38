#pragma once

#include "results/GameRecord.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// What the teacher's view makes of a results folder: the records read from
// it, and per pupil and per quartet what the class did. No widgets; the
// window and the export show it.
namespace mapovnik::teacher {

// The most record files read from one folder; the rest are counted as
// skipped. A class of 30 playing every day for a school year leaves some
// 6000.
inline constexpr int MaxRecordFiles = 100000;

// The records of a folder, each at most once, and what was passed over.
struct RecordFolder
{
    QList<GameRecord> records; // oldest first
    int skipped = 0;           // files that are no sound record
    QMap<RecordProblem, int> problems;
    int duplicates = 0;        // the same game found in a second file
};

// Reads every record file (name ending ".json") of folder, a file at a
// time within MaxRecordBytes: no bad, foreign, huge or half-written file
// stops it, each is counted. Files that are not regular (a FIFO, a
// device), links included, are skipped unread.
RecordFolder readRecordFolder(const QString &folder);

// One deck as the records know it: a fingerprint, and the title its records
// give it.
struct DeckVersion
{
    QString fingerprint;
    QString title;
    QDateTime firstPlayed;
    // The title as lists show it; the same title played in two versions is
    // told apart by the day its version was first played.
    QString label;
};

struct Filter
{
    QString className;   // empty: every class
    QString fingerprint; // empty: every deck
    QDate from;          // null: no bound
    QDate to;

    bool accepts(const GameRecord &record) const;
};

struct PupilGame
{
    QDateTime time;
    QString deck;
    int score = 0;
    int bestScore = 0;
};

struct PupilSummary
{
    QString className;
    QString name;
    int games = 0;
    int best = 0;
    int bestOf = 0;
    int last = 0;
    int lastOf = 0;
    QDateTime lastTime;
    QList<PupilGame> history; // oldest first
};

struct QuartetSummary
{
    QString deck;        // the deck's label
    QString fingerprint;
    int line = 0;
    QString caption;
    int answered = 0;
    int right = 0;
    int fiftyFifty = 0;
    QString commonWrong; // the wrong candidate chosen most often
    int commonWrongCount = 0;

    double rightShare() const { return answered ? double(right) / answered : 0; }
};

class ClassResults
{
public:
    ClassResults() = default;
    explicit ClassResults(QList<GameRecord> records);

    const QList<GameRecord> &records() const { return m_records; }
    // The classes and decks the records name, sorted.
    QStringList classes() const;
    QList<DeckVersion> decks() const;
    QString deckLabel(const QString &fingerprint) const;

    // The games the filter lets through.
    QList<GameRecord> games(const Filter &filter) const;
    // Each pupil (class and name) with their games, by class and name.
    QList<PupilSummary> pupils(const Filter &filter) const;
    // Each quartet of each deck answered, hardest (lowest share right)
    // first, then by deck and line.
    QList<QuartetSummary> quartets(const Filter &filter) const;

private:
    QList<GameRecord> m_records;
    QList<DeckVersion> m_decks;
};

// A problem's name for the status line, in Czech ("poškozený").
QString problemName(RecordProblem problem);

} // namespace mapovnik::teacher
