#pragma once

#include <QByteArray>
#include <QString>

#include <array>

namespace mapovnik {

inline constexpr int DeckSize = 89;

// One quartet: the big picture (0), its correct partner (1) and three wrong
// candidates (2..4), each a picture name and a caption.
struct TKvar
{
    std::array<QString, 5> Pictures;
    std::array<QString, 5> Captions;

    bool operator==(const TKvar &) const = default;
};

// Records 1..DeckSize; index 0 is never used.
using Deck = std::array<TKvar, DeckSize + 1>;

// Splits one decoded line into a record: nine fields in column order, each
// ended by the first ";" left; Captions[4] takes the rest of the line.
TKvar splitDeckLine(const QString &line);

// Reads the deck from the bytes of a deck file (windows-1250). Lines end at
// CR LF, a lone CR or a lone LF; a Ctrl+Z byte ends the file; lines after
// the 89th are ignored and missing lines give empty records.
void parseDeck(const QByteArray &bytes, Deck &deck);

// Loads the deck file at path into deck. Throws Error when the file cannot be
// opened or read; deck is then left as it was.
void loadDeck(const QString &path, Deck &deck);

} // namespace mapovnik
