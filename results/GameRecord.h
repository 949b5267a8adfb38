#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace mapovnik::content {
class ContentRoot;
}

// The record of one finished game, for the teacher: a small UTF-8 JSON file
// that the game leaves in the school's results folder. It holds what the
// teacher's view needs and nothing else: no pictures, nothing about the
// computer but its name.
namespace mapovnik {

class QuartetGame;

// What the file says it is, and the one version this program writes and
// reads.
inline constexpr char16_t RecordFormat[] = u"mapovnik-vysledek";
inline constexpr int RecordVersion = 1;
// The largest record file read; a game of 89 quartets with long captions
// takes some 20 KB.
inline constexpr qint64 MaxRecordBytes = 64 * 1024;
// The record files end with this; whatever else lies in the folder (a file
// being written, another program's files) is not a record.
inline constexpr char16_t RecordSuffix[] = u".json";

// One quartet of the game, in the order the game dealt them.
struct RecordedQuartet
{
    int line = 0;        // its line in the deck, from 1
    QString caption;     // the big picture's caption
    QString chosen;      // the caption of the candidate the player chose
    bool right = false;
    bool fiftyFifty = false;
    double seconds = 0;  // from the deal to the answer

    bool operator==(const RecordedQuartet &) const = default;
};

struct GameRecord
{
    QString name;        // as the player typed it
    QString className;   // from the class list; empty when not known
    QDateTime time;      // when the game ended, with the local offset
    QString computer;
    QString deckTitle;
    QString deckFingerprint; // tells apart the same deck edited later
    int score = 0;
    int bestScore = 0;
    QList<RecordedQuartet> quartets;

    bool operator==(const GameRecord &) const = default;
};

// The record as its file holds it: UTF-8 JSON with the format and version.
QByteArray recordBytes(const GameRecord &record);

// Why a file is not taken as a record.
enum class RecordProblem { None, TooLarge, NotJson, NotRecord, OtherVersion, Broken };

// Reads a record file's bytes. Anything but a whole, sound record of this
// version is refused with the reason: too large, no JSON, another
// program's JSON, another version, or a record whose fields are missing,
// of the wrong kind, out of range or do not add up (a score that its
// answers do not give).
std::optional<GameRecord> parseRecord(const QByteArray &bytes, RecordProblem *problem = nullptr);

// The name of a record's file: the time in UTC, the computer's name and a
// random part, e.g. "20270103T081502Z-UCEBNA-07-k3j9x2ab.json". Never the
// player's name. Sorted by name, a computer's records are in order.
QString recordFileName(const QDateTime &time, const QString &computer);

// The fingerprint of a deck: a hash of its lines, so the same deck gives the
// same one wherever it is played, and an edited one another.
QString deckFingerprint(const QStringList &deckLines);

// The record of the game just finished, but for the player's name, class
// and the time: the title and fingerprint of the deck of `content`, the
// score and each quartet as it was answered.
GameRecord recordOfGame(const QuartetGame &game, const content::ContentRoot &content);

// This computer's name as records give it.
QString computerName();

} // namespace mapovnik
