// Feeds arbitrary bytes to the deck reader. Besides crashes and sanitizer
// reports it checks what must hold for any input: no field holds a line end
// or the end-of-file byte, and a line with nine or more ";" comes back whole
// when its fields are joined again.

#include "content/Deck.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

using namespace mapovnik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    Deck deck;
    parseDeck(bytes, deck);

    for (int k = 1; k <= DeckSize; ++k) {
        const Quartet &record = deck[k];
        QStringList fields;
        for (int i = 0; i < 5; ++i)
            fields << record.Pictures[i] << record.Captions[i];
        for (const QString &field : std::as_const(fields)) {
            if (field.contains(QLatin1Char('\r')) || field.contains(QLatin1Char('\n'))
                || field.contains(QChar(0x1a)))
                std::abort();
        }
    }

    // A single line with at least nine separators splits and joins back.
    const QString line = QString::fromLatin1(bytes).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    if (line.count(QLatin1Char(';')) >= 9) {
        const Quartet record = splitDeckLine(line);
        QStringList fields;
        for (int i = 0; i < 5; ++i)
            fields << record.Pictures[i] << record.Captions[i];
        if (fields.join(QLatin1Char(';')) != line)
            std::abort();
    }
    return 0;
}
