#include "content/Deck.h"

#include "content/ContentRead.h"

#include "content/Codepage.h"
#include "content/Error.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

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
    // A Ctrl+Z ends the file. Line ends and ";" are the same bytes in
    // windows-1250 as in Unicode, so the text is decoded once and cut after.
    QByteArrayView contents(bytes);
    if (const qsizetype end = contents.indexOf(CtrlZ); end >= 0)
        contents = contents.first(end);
    const QString text = codepage::decode(contents);
    const QList<QStringView> lines = deckLines(text);
    for (int k = 1; k <= DeckSize; ++k)
        deck[k] = splitDeckLine(k <= lines.size() ? lines[k - 1].toString() : QString());
}

void loadDeck(const QString &path, Deck &deck)
{
    // The 89 lines of a deck come nowhere near the bound; a FIFO, a device
    // or a huge file is refused rather than waited for or read whole.
    content::ReadResult file = content::readRegularFile(path, content::MaxDeckBytes);
    if (file.status == content::ReadStatus::Missing)
        throw Error(QStringLiteral("Soubor \u201E%1\u201C nelze otevřít: %2.").arg(path, file.reason));
    if (file.status != content::ReadStatus::Ok)
        throw Error(QStringLiteral("Soubor \u201E%1\u201C nelze přečíst: %2.").arg(path, file.reason));
    parseDeck(file.bytes, deck);
}

QString deckLine(const TKvar &quartet)
{
    QStringList fields;
    for (std::size_t c = 0; c < quartet.Pictures.size(); ++c)
        fields << quartet.Pictures[c] << quartet.Captions[c];
    return fields.join(QLatin1Char(';'));
}

QString deckFieldProblem(const QString &text)
{
    if (text.contains(QLatin1Char(';')))
        return QStringLiteral("obsahuje „;“, který v souboru kvartet odděluje sloupce");
    if (text.contains(QChar(CR)) || text.contains(QChar(LF)))
        return QStringLiteral("obsahuje konec řádku");
    if (text.contains(QChar(char16_t(CtrlZ))))
        return QStringLiteral("obsahuje znak Ctrl+Z, který ukončuje soubor");
    return {};
}

QByteArray deckFileBytes(std::span<const TKvar> quartets)
{
    QString text;
    for (std::size_t k = 0; k < quartets.size(); ++k) {
        const TKvar &quartet = quartets[k];
        for (int column = 1; column <= 10; ++column) {
            const std::size_t c = std::size_t(column - 1) / 2;
            const QString &field = column % 2 == 1 ? quartet.Pictures[c] : quartet.Captions[c];
            QString why = deckFieldProblem(field);
            if (why.isEmpty()) {
                QStringList missing;
                for (char32_t character : codepage::unencodable(field))
                    missing << codepage::describeCharacter(character);
                if (!missing.isEmpty())
                    why = (missing.size() == 1 ? QStringLiteral("obsahuje znak %1, který kódování windows-1250 nemá")
                                               : QStringLiteral("obsahuje znaky %1, které kódování windows-1250 nemá"))
                              .arg(missing.join(QStringLiteral(", ")));
            }
            if (!why.isEmpty())
                throw Error(QStringLiteral("Kvarteto %1, sloupec %2: text \u201E%3\u201C %4.")
                                .arg(k + 1).arg(column).arg(field, why));
        }
        text += deckLine(quartet) + QStringLiteral("\r\n");
    }
    return codepage::encode(text);
}

void saveDeck(const QString &path, std::span<const TKvar> quartets)
{
    const QByteArray bytes = deckFileBytes(quartets);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Soubor \u201E%1\u201C nelze uložit: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Soubor \u201E%1\u201C nelze uložit: %2").arg(path, file.errorString()));
}

} // namespace mapovnik
