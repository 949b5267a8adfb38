#include "content/Codepage.h"

#include "content/Error.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace mapovnik::codepage {

namespace {

constexpr const char *Name = "windows-1250";

[[noreturn]] void missingConverter()
{
    throw Error(QStringLiteral("Převodník kódování windows-1250 chybí (Qt bez ICU)."));
}

} // namespace

QString decode(QByteArrayView bytes)
{
    QStringDecoder decoder(Name);
    if (!decoder.isValid())
        missingConverter();
    return decoder.decode(bytes);
}

QByteArray encodeForHtml(QStringView text)
{
    QStringEncoder encoder(Name, QStringConverter::Flag::Stateless);
    QStringDecoder decoder(Name, QStringConverter::Flag::Stateless);
    if (!encoder.isValid() || !decoder.isValid())
        missingConverter();

    QByteArray out;
    out.reserve(text.size());
    // One code point at a time: a character that does not come back the same
    // after a round trip is not in the code page and becomes a reference.
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype length = (text[i].isHighSurrogate() && i + 1 < text.size()
                                  && text[i + 1].isLowSurrogate()) ? 2 : 1;
        const QStringView character = text.sliced(i, length);
        const QByteArray bytes = encoder.encode(character);
        if (QString(decoder.decode(bytes)) == character) {
            out += bytes;
        } else {
            const char32_t codePoint = length == 2
                ? QChar::surrogateToUcs4(character[0], character[1])
                : char32_t(character[0].unicode());
            out += "&#" + QByteArray::number(quint32(codePoint)) + ';';
        }
        i += length;
    }
    return out;
}

} // namespace mapovnik::codepage
