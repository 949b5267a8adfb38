/*
 * Converts text between QString and windows-1250 bytes and finds the characters or bytes that the
 * code page has no place for. encodeForHtml(), encode() and unencodable() all run through
 * encodeEach() and differ in what they do with a character that does not fit: write a numeric
 * reference, throw an Error or list it. looksLikeUtf8() and firstUndefinedByte() judge raw bytes
 * instead. The one thing kept between calls is the byte table of firstUndefinedByte().
 */
#include "content/Codepage.h"

#include "content/Error.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

#include <algorithm>
#include <array>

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

namespace {

// Encodes text one code point at a time: a character that does not come
// back the same after a round trip is not in the code page and goes to
// `missing` instead; the rest is appended to `out`.
template<typename Missing>
void encodeEach(QStringView text, QByteArray &out, Missing missing)
{
    QStringEncoder encoder(Name, QStringConverter::Flag::Stateless);
    QStringDecoder decoder(Name, QStringConverter::Flag::Stateless);
    if (!encoder.isValid() || !decoder.isValid())
        missingConverter();

    out.reserve(out.size() + text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        // A surrogate pair is taken as one character of two units. A surrogate standing alone
        // counts as one unit, so it is tested like any other character and the loop still moves
        // on.
        const qsizetype length = (text[i].isHighSurrogate() && i + 1 < text.size()
                                  && text[i + 1].isLowSurrogate()) ? 2 : 1;
        const QStringView character = text.sliced(i, length);
        const QByteArray bytes = encoder.encode(character);
        // The round trip is compared, not the encoder's error state: a substitute such as a
        // question mark decodes to something other than the character, which then counts as
        // missing.
        if (QString(decoder.decode(bytes)) == character) {
            out += bytes;
        } else {
            const char32_t codePoint = length == 2
                ? QChar::surrogateToUcs4(character[0], character[1])
                : char32_t(character[0].unicode());
            missing(codePoint);
        }
        i += length;
    }
}

} // namespace

QByteArray encodeForHtml(QStringView text)
{
    QByteArray out;
    encodeEach(text, out, [&out](char32_t codePoint) {
        // The number is decimal: Ω (U+03A9) is written with the number 937. An ampersand already
        // in the text is left as it is.
        out += "&#" + QByteArray::number(quint32(codePoint)) + ';';
    });
    return out;
}

QList<char32_t> unencodable(QStringView text)
{
    QByteArray out;
    QList<char32_t> missing;
    encodeEach(text, out, [&missing](char32_t codePoint) {
        if (!missing.contains(codePoint))
            missing.append(codePoint);
    });
    return missing;
}

QString describeCharacter(char32_t character)
{
    // As a teacher sees it; a character that shows nothing is called so.
    if (!QChar::isPrint(character))
        return QStringLiteral("neviditelný");
    return QStringLiteral("„") + QString::fromUcs4(&character, 1) + QStringLiteral("“");
}

QByteArray encode(QStringView text)
{
    QByteArray out;
    QList<char32_t> missing;
    encodeEach(text, out, [&missing](char32_t codePoint) {
        if (!missing.contains(codePoint))
            missing.append(codePoint);
    });
    // The error comes after the whole text was scanned, so the message names each missing
    // character once. The bytes gathered in out are then dropped.
    if (!missing.isEmpty()) {
        QStringList names;
        for (char32_t c : std::as_const(missing))
            names << describeCharacter(c);
        throw Error((missing.size() == 1 ? QStringLiteral("Znak %1 nelze uložit: hra ho neumí zobrazit.")
                                         : QStringLiteral("Znaky %1 nelze uložit: hra je neumí zobrazit."))
                        .arg(names.join(QStringLiteral(", "))));
    }
    return out;
}

bool looksLikeUtf8(QByteArrayView bytes)
{
    const bool multiByte = std::any_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) >= 0x80; });
    // Plain ASCII reads the same in both encodings and does not count as UTF-8. A lone 0xE9 (é in
    // windows-1250) before a space gives false, the pair 0xC3 0xA9 gives true.
    if (!multiByte)
        return false;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return !utf8.hasError();
}

qsizetype firstUndefinedByte(QByteArrayView bytes)
{
    // Each byte is one character in this code page: a byte it leaves
    // undefined decodes to the replacement character or a C1 control.
    static const std::array<bool, 256> defined = [] {
        QStringDecoder decoder(Name, QStringConverter::Flag::Stateless);
        if (!decoder.isValid())
            missingConverter();
        // Filled on the first call and reused after that. If the converter is missing, the throw
        // leaves the table unset and the next call tries again.
        std::array<bool, 256> table{};
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString c = decoder.decode(QByteArrayView(&byte, 1));
            table[std::size_t(b)] = c.size() == 1 && c[0] != QChar::ReplacementCharacter
                && !(c[0].unicode() >= 0x80 && c[0].unicode() <= 0x9f);
        }
        return table;
    }();
    // The uchar cast in the lookup keeps bytes from 0x80 up from becoming negative indexes where
    // char is signed.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (!defined[uchar(bytes[i])])
            return i;
    return -1;
}

} // namespace mapovnik::codepage
