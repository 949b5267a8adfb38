#pragma once

#include "content/Deck.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace contentgen {

// One country that the deck names, from countries.txt.
struct CountryRow
{
    QString alpha3;       // ISO 3166 alpha-3, Kosovo "XKX"
    QString alpha2;       // lower case, "xk" Kosovo
    QString name;         // Czech name as schoolbooks write it
    QString replacedName; // the data package's name when ours replaces it
    QString mapCaption;   // caption of the country's map (capital), answers only
    // Optional map frame in degrees: x = west longitude, y = south latitude,
    // width and height eastwards and northwards.
    std::optional<QRectF> frame;
    // Continents (continents()) the state lies on: one, or two for the few
    // states that countries.txt counts on both.
    QStringList continents;
    // Regions of its continent (regions.txt), one or two.
    QStringList regions;
};

// One quartet: the country whose map is the big picture and three countries
// whose flags are the wrong candidates.
struct QuartetPlan
{
    QString answer;
    std::array<QString, 3> wrong;
    int sourceLine = 0;
};

struct DeckPlan
{
    QMap<QString, CountryRow> countries;
    QList<QuartetPlan> quartets;
};

// Reads countries.txt, regions.txt and deck.txt from dir. Throws
// std::runtime_error naming the file and line of the first malformed entry.
DeckPlan loadDeckPlan(const QString &dir);

// Whether two captions begin with the same four letters, diacritics, case
// and spelling variants (s or z, c or k, i or y, v or w) aside ("Lucemburk"
// and "Lucembursko", "Brasília" and "Brazílie"): a map caption that does
// gives the answer away.
bool captionsShareOpening(const QString &a, const QString &b);

// Czech typesetting keeps a one-letter preposition or conjunction (k, s, v,
// z, o, u, a, i) on the line of the word after it: the space after such a
// word becomes a non-breaking one (U+00A0). Tags of an HTML text and its
// style sheet are left as they are.
QString bindOneLetterWords(const QString &text);

// Whether the code names a territory that is no state (Puerto Rico,
// Greenland, Hong Kong …): the deck offers states only.
bool isTerritory(const QString &alpha3);

QString mapPictureName(const CountryRow &c);
QString flagPictureName(const CountryRow &c);

// Groups of flags that look alike (see the table for what counts); a quartet
// never offers one flag of a group as a wrong candidate for another.
const QList<QStringList> &lookAlikeFlags();
bool flagsLookAlike(const QString &a, const QString &b);

// The continents of countries.txt: EU, AS, AF, NA, SA, OC.
const QStringList &continents();

// Every rule the deck plan must keep; empty when it keeps them all.
QStringList checkDeckPlan(const DeckPlan &plan);

class Atlas;
// The rule that needs the outlines: every wrong candidate lies in a region of
// the answer's or borders it (or comes close to it across a strait); empty
// when the plan keeps it.
QStringList checkCandidatesNearby(const DeckPlan &plan, const Atlas &atlas);

// Caption widths in pixels as the game screen measures them, in the fonts
// the game bundles. Needs a QGuiApplication.
QStringList checkCaptionWidths(const DeckPlan &plan);

// Loads the fonts the generator draws with.
void loadFonts();

// The quartets of the deck, in the order of deck.txt.
QList<mapovnik::Quartet> deckQuartets(const DeckPlan &plan);

// The deck file (mapovnik::deckFileBytes()): windows-1250, one quartet a
// line, CR LF.
QByteArray deckFileBytes(const DeckPlan &plan);

} // namespace contentgen
