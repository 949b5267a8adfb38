#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <span>

namespace mapovnik {

namespace content {
class ContentRoot;
}

// A deck file holds up to DeckSize quartets, one a line; a game deals as
// many of its complete ones as the deck's game is long (content/Rules.h), so
// a deck needs at least that many.
inline constexpr int DeckSize = 89;

// One quartet: the big picture (0), its correct partner (1) and three wrong
// candidates (2..4), each a picture name and a caption.
struct Quartet
{
    std::array<QString, 5> Pictures;
    std::array<QString, 5> Captions;

    bool operator==(const Quartet &) const = default;
};

// Records 1..DeckSize; line k of the deck file is record k, so index 0 is
// never used.
using Deck = std::array<Quartet, DeckSize + 1>;

// All five pictures are named and all five captions say something: the
// quartet can be dealt. The game deals only complete quartets.
bool isComplete(const Quartet &quartet);
// The numbers of the deck's complete quartets, in deck order.
QList<int> completeQuartets(const Deck &deck);
// Why a deck with this many complete quartets cannot give games of
// `quartets` quartets, empty when it can: one Czech sentence naming the
// count and what a game needs.
QString deckTooSmallProblem(int complete, int quartets);
// Why a game cannot be `quartets` quartets long (deck.ini's "quartets"),
// empty when it can: one Czech sentence naming the lengths a game may have.
QString gameLengthProblem(int quartets);
// Why a deck of `complete` complete quartets cannot give games of
// `quartets` quartets: gameLengthProblem(), else deckTooSmallProblem();
// empty when it can.
QString gamePlayProblem(int complete, int quartets);

// Splits one decoded line into a record: nine fields in column order, each
// ended by the first ";" left; Captions[4] takes the rest of the line.
Quartet splitDeckLine(const QString &line);

// Reads the deck from the bytes of a deck file (windows-1250). Lines end at
// CR LF, a lone CR or a lone LF; a Ctrl+Z byte ends the file; lines after
// the 89th are ignored and missing lines give empty records.
void parseDeck(const QByteArray &bytes, Deck &deck);

// Loads the deck file at path into deck. Throws Error when the file cannot be
// opened or read; deck is then left as it was.
void loadDeck(const QString &path, Deck &deck);

// Loads the deck of a content root (its own obj/data.csv) the same way; the
// messages name the file as "obj/data.csv".
void loadDeck(const content::ContentRoot &content, Deck &deck);

// The deck line of one quartet, without its line end: the ten fields in
// column order joined by ";". splitDeckLine() gives the quartet back when no
// field holds a ";" or a line end.
QString deckLine(const Quartet &quartet);

// Why a text cannot stand in a deck field as it is, empty when it can: a ";"
// would split the field, a line end or Ctrl+Z would end the line or the file.
// Characters windows-1250 lacks are formats::codepage::unencodable()'s business.
QString deckFieldProblem(const QString &text);

// The bytes of a deck file holding the quartets in order, one line each,
// ended by CR LF, in windows-1250. Throws Error when a field cannot stand in
// the file as it is (deckFieldProblem(), naming the quartet and the column)
// or holds a character windows-1250 lacks (naming the characters).
QByteArray deckFileBytes(std::span<const Quartet> quartets);

// Writes deckFileBytes(quartets) to path. The file is replaced only once
// the new one is written whole; on any failure the old file stays as it was
// and Error says why.
void saveDeck(const QString &path, std::span<const Quartet> quartets);

} // namespace mapovnik
