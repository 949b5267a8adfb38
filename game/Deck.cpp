#include "game/Deck.h"

#include "content/Codepage.h"
#include "content/Error.h"

#include <QFile>

namespace mapovnik {

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr char CtrlZ = '\x1a';

// Cuts the raw bytes into at most DeckSize lines. A Ctrl+Z ends the file, so
// everything from it on is dropped before the lines are cut.
QList<QByteArrayView> deckLines(QByteArrayView bytes)
{
    if (const qsizetype end = bytes.indexOf(CtrlZ); end >= 0)
        bytes = bytes.first(end);

    QList<QByteArrayView> lines;
    qsizetype pos = 0;
    while (pos < bytes.size() && lines.size() < DeckSize) {
        qsizetype end = pos;
        while (end < bytes.size() && bytes[end] != CR && bytes[end] != LF)
            ++end;
        lines.append(bytes.sliced(pos, end - pos));
        pos = end;
        if (pos < bytes.size()) {
            // CR LF is one line end; a lone CR or a lone LF is one too.
            const bool crlf = bytes[pos] == CR && pos + 1 < bytes.size() && bytes[pos + 1] == LF;
            pos += crlf ? 2 : 1;
        }
    }
    return lines;
}

} // namespace

TKvar splitDeckLine(const QString &line)
{
    TKvar record;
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
    const QList<QByteArrayView> lines = deckLines(bytes);
    for (int k = 1; k <= DeckSize; ++k) {
        const QByteArrayView line = k <= lines.size() ? lines[k - 1] : QByteArrayView();
        deck[k] = splitDeckLine(codepage::decode(line));
    }
}

void loadDeck(const QString &path, Deck &deck)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Soubor \u201E%1\u201C nelze otevřít: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Soubor \u201E%1\u201C nelze přečíst: %2").arg(path, file.errorString()));
    parseDeck(bytes, deck);
}

} // namespace mapovnik
