/*
 * Turns each entry of decks.txt into a selection from the world deck's plan and packs that
 * selection as a deck file. loadExtraDecks() judges an entry by itself and throws at the first bad
 * one, while checkExtraDeck() holds a loaded entry against the plan and returns its findings as
 * text. extraDeckQuartets() alone decides which quartets belong, so the check counts the same ones
 * that extraDeckFile() writes. extraDeckFile() doesn't run the check itself.
 */
#include "ExtraDecks.h"

#include "Art.h"

#include "content/ContentFiles.h"
#include "content/DeckArchive.h"
#include "content/Rules.h"
#include "content/Rules.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>

#include <stdexcept>

namespace contentgen {

namespace {

// The reason is inserted last, so a "%1" quoted in it from the file stays as it is.
[[noreturn]] void malformed(int line, const QString &why)
{
    throw std::runtime_error(QStringLiteral("decks.txt:%1: %2").arg(line).arg(why).toStdString());
}

// One shared continent is enough, so a state on two passes for either. An empty list lets every
// country through.
bool onContinents(const CountryRow &country, const QStringList &continents)
{
    if (continents.isEmpty())
        return true;
    for (const QString &continent : country.continents)
        if (continents.contains(continent))
            return true;
    return false;
}

QByteArray bmpBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // RGB32 has no alpha channel, so the encoder gets opaque pixels whatever format the picture
    // came in.
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP"))
        throw std::runtime_error("cannot encode a logo");
    return bytes;
}

} // namespace

QList<ExtraDeckPlan> loadExtraDecks(const QString &dir)
{
    QFile file(dir + QStringLiteral("/decks.txt"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QString(QStringLiteral("cannot read ") + file.fileName()).toStdString());
    QList<ExtraDeckPlan> decks;
    int number = 0;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        // Counted before blank lines and comments are skipped, so that messages give the line an
        // editor shows.
        ++number;
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList f = line.split(u'|');
        // The split keeps empty fields: "a|B||*|always|15 50|20" has seven with an empty subtitle,
        // but leaving out its bar would make six.
        if (f.size() != 7)
            malformed(number, QStringLiteral("%1 fields, a deck has 7").arg(f.size()));
        ExtraDeckPlan deck;
        deck.sourceLine = number;
        deck.name = f[0].trimmed();
        if (!QRegularExpression(QStringLiteral("^[a-z0-9-]+$")).match(deck.name).hasMatch())
            malformed(number, QStringLiteral("name \"%1\" is not lower-case letters, digits and \"-\"").arg(deck.name));
        deck.title = f[1].trimmed();
        deck.subtitle = f[2].trimmed();
        if (deck.title.isEmpty())
            malformed(number, QStringLiteral("no title"));
        if (f[3].trimmed() != u"*") {
            deck.continents = f[3].split(u' ', Qt::SkipEmptyParts);
            for (const QString &continent : deck.continents)
                if (!continents().contains(continent))
                    malformed(number, QStringLiteral("unknown continent %1").arg(continent));
        }
        const QString captions = f[4].trimmed();
        if (captions != u"always" && captions != u"after-answer")
            malformed(number, QStringLiteral("captions are \"always\" or \"after-answer\", not \"%1\"").arg(captions));
        deck.captionsAfterAnswer = captions == u"after-answer";
        const QStringList centre = f[5].split(u' ', Qt::SkipEmptyParts);
        bool lonOk = false, latOk = false;
        // With more or fewer than two parts both flags stay false, so the check below catches a
        // wrong count as well as an unreadable number.
        if (centre.size() == 2)
            deck.globeCentre = {centre[0].toDouble(&lonOk), centre[1].toDouble(&latOk)};
        if (!lonOk || !latOk)
            malformed(number, QStringLiteral("the globe's centre is two numbers, longitude and latitude"));
        bool lengthOk = false;
        // Only the syntax is settled here; checkExtraDeck() decides whether the length is one the
        // game plays.
        deck.gameLength = f[6].trimmed().toInt(&lengthOk);
        if (!lengthOk)
            malformed(number, QStringLiteral("the game's length is a number of quartets"));
        decks.append(deck);
    }
    return decks;
}

QList<QuartetPlan> extraDeckQuartets(const DeckPlan &plan, const ExtraDeckPlan &deck)
{
    QList<QuartetPlan> quartets;
    for (const QuartetPlan &q : plan.quartets) {
        // A state on two continents comes with the candidates of one of
        // them: its quartet belongs to that continent's deck alone.
        bool taken = onContinents(plan.countries[q.answer], deck.continents);
        // A single candidate from elsewhere drops the whole quartet: in a deck of EU, candidates
        // on EU, EU and AS, and AS alone fail at the third.
        for (const QString &wrong : q.wrong)
            taken = taken && onContinents(plan.countries[wrong], deck.continents);
        if (taken)
            quartets.append(q);
    }
    return quartets;
}

QStringList checkExtraDeck(const DeckPlan &plan, const ExtraDeckPlan &deck)
{
    QStringList problems;
    const auto report = [&](const QString &why) {
        problems.append(QStringLiteral("decks.txt:%1: %2: %3").arg(deck.sourceLine).arg(deck.name, why));
    };
    const QList<QuartetPlan> quartets = extraDeckQuartets(plan, deck);
    // The quartets are counted only against a length the game knows, so a deck gets one report at
    // most.
    if (!mapovnik::rules::isGameLength(deck.gameLength))
        report(QStringLiteral("a game of %1 quartets is none the game plays").arg(deck.gameLength));
    else if (quartets.size() < deck.gameLength)
        report(QStringLiteral("%1 quartets, a game of it needs %2").arg(quartets.size()).arg(deck.gameLength));
    return problems;
}

QByteArray extraDeckFile(const DeckPlan &plan, const ExtraDeckPlan &deck, const Atlas &atlas)
{
    // deckFileBytes() takes a whole plan, so it gets a copy with the quartets narrowed; the
    // countries stay complete and the caller's plan unchanged.
    DeckPlan own = plan;
    own.quartets = extraDeckQuartets(plan, deck);
    mapovnik::content::DeckInfo info;
    info.title = deck.title;
    info.subtitle = deck.subtitle;
    info.author = QStringLiteral("Mapovník");
    info.captionsAfterAnswer = deck.captionsAfterAnswer;
    info.quartets = deck.gameLength;
    return mapovnik::content::deckArchiveBytes({
        {mapovnik::content::DeckInfoFile, {}, mapovnik::content::deckInfoBytes(info)},
        {mapovnik::content::DeckFile, {}, deckFileBytes(own)},
        {mapovnik::content::LogoPicture, {}, bmpBytes(logoPicture(atlas, deck.title, deck.subtitle, deck.globeCentre))},
    });
}

} // namespace contentgen
