#pragma once

#include "DeckPlan.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

namespace contentgen {

class Atlas;

// A deck made beside the shipped content from the world deck's plan, from
// decks.txt.
struct ExtraDeckPlan
{
    QString name;       // the file's base name: data/decks/NAME.kvarteto
    QString title;
    QString subtitle;
    QStringList continents; // of the answers; empty for every continent
    bool captionsAfterAnswer = false;
    QPointF globeCentre;    // of the logo's globe: longitude, latitude
    int gameLength = 20;    // quartets a game of it deals
    int sourceLine = 0;
};

// Reads decks.txt from dir. Throws std::runtime_error naming the line of the
// first malformed entry.
QList<ExtraDeckPlan> loadExtraDecks(const QString &dir);

// The quartets of the world deck's plan that `deck` takes: those whose answer
// and candidates all lie on its continents, in the plan's order. A
// continent's deck so offers only its own states: no candidate from
// elsewhere gives itself away as wrong.
QList<QuartetPlan> extraDeckQuartets(const DeckPlan &plan, const ExtraDeckPlan &deck);

// The rules each extra deck keeps beyond the world deck's: a game length the
// game knows, and quartets enough for a game of it. Empty when it keeps
// them.
QStringList checkExtraDeck(const DeckPlan &plan, const ExtraDeckPlan &deck);

// The deck file of `deck`: deck.ini, obj/data.csv and its logo; its
// pictures, sounds and help are the shipped content's. The same plan always
// gives the same bytes.
QByteArray extraDeckFile(const DeckPlan &plan, const ExtraDeckPlan &deck, const Atlas &atlas);

} // namespace contentgen
