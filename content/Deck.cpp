#include "content/Deck.h"

#include "base/ContentRead.h"
#include "base/Error.h"
#include "base/Plural.h"
#include "base/SystemError.h"
#include "content/ContentFiles.h"
#include "content/ContentRoot.h"
#include "content/Rules.h"
#include "formats/Codepage.h"

#include <QFile>

namespace mapovnik {

namespace {

constexpr char16_t CR = u'\r';
constexpr char16_t LF = u'\n';
constexpr char CtrlZ = '\x1a';

// Cuts the text into at most DeckSize lines.
QList<QStringView> deckLines(QStringView text)
{
    QList<QStringView> lines;
    qsizetype pos = 0;
    while (pos < text.size() && lines.size() < DeckSize) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != CR && text[end] != LF)
            ++end;
        lines.append(text.sliced(pos, end - pos));
        pos = end;
        if (pos < text.size()) {
            // CR LF is one line end; a lone CR or a lone LF is one too.
            const bool crlf = text[pos] == CR && pos + 1 < text.size() && text[pos + 1] == LF;
            pos += crlf ? 2 : 1;
        }
    }
    return lines;
}

} // namespace

bool isComplete(const Quartet &quartet)
{
    for (int c = 0; c < 5; ++c)
        if (quartet.Pictures[c].isEmpty() || quartet.Captions[c].trimmed().isEmpty())
            return false;
    return true;
}

QList<int> completeQuartets(const Deck &deck)
{
    QList<int> complete;
    for (int k = 1; k <= DeckSize; ++k)
        if (isComplete(deck[k]))
            complete.append(k);
    return complete;
}

QString deckTooSmallProblem(int complete, int quartets)
{
    if (complete >= quartets)
        return {};
    return QStringLiteral("Balíček má jen %1 se všemi obrázky a popisky, hra jich potřebuje aspoň %2.")
        .arg(base::quartetCount(complete))
        .arg(quartets);
}

QString gameLengthProblem(int quartets)
{
    if (rules::isGameLength(quartets))
        return {};
    QStringList lengths;
    for (int length : rules::GameLengths)
        lengths.append(QString::number(length));
    const QString last = lengths.takeLast();
    return QStringLiteral("Hra balíčku nemůže mít %1 (deck.ini, quartets), jen %2 nebo %3 kvartet.")
        .arg(base::quartetCount(quartets), lengths.join(QStringLiteral(", ")), last);
}

QString gamePlayProblem(int complete, int quartets)
{
    if (const QString problem = gameLengthProblem(quartets); !problem.isEmpty())
        return problem;
    return deckTooSmallProblem(complete, quartets);
}

Quartet splitDeckLine(const QString &line)
{
    Quartet record;
    QStringView rest(line);
    for (int field = 0; field < 9; ++field) {
        QString &target = field % 2 == 0 ? record.Pictures[field / 2] : record.Captions[field / 2];
        const qsizetype semicolon = rest.indexOf(QLatin1Char(';'));
        if (semicolon < 0) {
            target.clear();
            continue;
        }
        target = rest.first(semicolon).toString();
        rest = rest.sliced(semicolon + 1);
    }
    record.Captions[4] = rest.toString();
    return record;
}

void parseDeck(const QByteArray &bytes, Deck &deck)
{
    // A Ctrl+Z ends the file. Line ends and ";" are the same bytes in
    // windows-1250 as in Unicode, so the text is decoded once and cut after.
    QByteArrayView contents(bytes);
    if (const qsizetype end = contents.indexOf(CtrlZ); end >= 0)
        contents = contents.first(end);
    const QString text = formats::codepage::decode(contents);
    const QList<QStringView> lines = deckLines(text);
    for (int k = 1; k <= DeckSize; ++k)
        deck[k] = splitDeckLine(k <= lines.size() ? lines[k - 1].toString() : QString());
}

namespace {

void loadDeckFrom(const base::ReadResult &file, const QString &path, Deck &deck)
{
    if (file.status == base::ReadStatus::Missing)
        throw base::Error(QStringLiteral("Soubor %1 nelze otevřít: %2.").arg(base::quotedPath(path), file.reason));
    if (file.status != base::ReadStatus::Ok)
        throw base::Error(QStringLiteral("Soubor %1 nelze přečíst: %2.").arg(base::quotedPath(path), file.reason));
    parseDeck(file.bytes, deck);
}

} // namespace

void loadDeck(const QString &path, Deck &deck)
{
    // The 89 lines of a deck come nowhere near the bound; a FIFO, a device
    // or a huge file is refused rather than waited for or read whole.
    loadDeckFrom(base::readRegularFile(path, base::MaxDeckBytes), path, deck);
}

void loadDeck(const content::ContentRoot &content, Deck &deck)
{
    loadDeckFrom(content.read(content::DeckFile, base::MaxDeckBytes), content::DeckFile, deck);
}

} // namespace mapovnik
