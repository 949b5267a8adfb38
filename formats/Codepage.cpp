#include "formats/Codepage.h"

#include "base/Error.h"

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>

namespace mapovnik::formats::codepage {

namespace {

// The characters of the bytes 0x80 to 0xFF; the bytes below are ASCII. The
// five bytes the code page leaves undefined (0x81, 0x83, 0x88, 0x90, 0x98)
// stand for the C1 controls of the same number, as the common converters
// (ICU, Windows) read them, so any file comes back byte for byte.
constexpr std::array<char16_t, 128> High = {
    u'\u20ac', u'\u0081', u'\u201a', u'\u0083', u'\u201e', u'\u2026', u'\u2020', u'\u2021',  // 80
    u'\u0088', u'\u2030', u'\u0160', u'\u2039', u'\u015a', u'\u0164', u'\u017d', u'\u0179',  // 88
    u'\u0090', u'\u2018', u'\u2019', u'\u201c', u'\u201d', u'\u2022', u'\u2013', u'\u2014',  // 90
    u'\u0098', u'\u2122', u'\u0161', u'\u203a', u'\u015b', u'\u0165', u'\u017e', u'\u017a',  // 98
    u'\u00a0', u'\u02c7', u'\u02d8', u'\u0141', u'\u00a4', u'\u0104', u'\u00a6', u'\u00a7',  // A0
    u'\u00a8', u'\u00a9', u'\u015e', u'\u00ab', u'\u00ac', u'\u00ad', u'\u00ae', u'\u017b',  // A8
    u'\u00b0', u'\u00b1', u'\u02db', u'\u0142', u'\u00b4', u'\u00b5', u'\u00b6', u'\u00b7',  // B0
    u'\u00b8', u'\u0105', u'\u015f', u'\u00bb', u'\u013d', u'\u02dd', u'\u013e', u'\u017c',  // B8
    u'\u0154', u'\u00c1', u'\u00c2', u'\u0102', u'\u00c4', u'\u0139', u'\u0106', u'\u00c7',  // C0
    u'\u010c', u'\u00c9', u'\u0118', u'\u00cb', u'\u011a', u'\u00cd', u'\u00ce', u'\u010e',  // C8
    u'\u0110', u'\u0143', u'\u0147', u'\u00d3', u'\u00d4', u'\u0150', u'\u00d6', u'\u00d7',  // D0
    u'\u0158', u'\u016e', u'\u00da', u'\u0170', u'\u00dc', u'\u00dd', u'\u0162', u'\u00df',  // D8
    u'\u0155', u'\u00e1', u'\u00e2', u'\u0103', u'\u00e4', u'\u013a', u'\u0107', u'\u00e7',  // E0
    u'\u010d', u'\u00e9', u'\u0119', u'\u00eb', u'\u011b', u'\u00ed', u'\u00ee', u'\u010f',  // E8
    u'\u0111', u'\u0144', u'\u0148', u'\u00f3', u'\u00f4', u'\u0151', u'\u00f6', u'\u00f7',  // F0
    u'\u0159', u'\u016f', u'\u00fa', u'\u0171', u'\u00fc', u'\u00fd', u'\u0163', u'\u02d9',  // F8
};

// The code page's bytes from 0x80 up, ordered by their characters, for
// finding the byte of a character.
struct Entry
{
    char16_t character;
    uchar byte;
};
const std::array<Entry, 128> &byCharacter()
{
    static const std::array<Entry, 128> entries = [] {
        std::array<Entry, 128> table{};
        for (std::size_t i = 0; i < High.size(); ++i)
            table[i] = {High[i], uchar(0x80 + i)};
        std::sort(table.begin(), table.end(),
                  [](const Entry &a, const Entry &b) { return a.character < b.character; });
        return table;
    }();
    return entries;
}

// The byte of a code point, or nothing when the code page cannot hold it.
std::optional<uchar> byteOf(char32_t codePoint)
{
    if (codePoint < 0x80)
        return uchar(codePoint);
    if (codePoint > 0xffff)
        return std::nullopt;
    const auto &table = byCharacter();
    const auto found = std::lower_bound(table.begin(), table.end(), char16_t(codePoint),
                                        [](const Entry &entry, char16_t c) { return entry.character < c; });
    if (found == table.end() || found->character != codePoint)
        return std::nullopt;
    return found->byte;
}

} // namespace

QString decode(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        const uchar b = uchar(byte);
        *out++ = QChar(b < 0x80 ? char16_t(b) : High[b - 0x80]);
    }
    return text;
}

namespace {

// Encodes text one code point at a time: a character the code page holds is
// appended to `out`, any other goes to `missing`.
template<typename Missing>
void encodeEach(QStringView text, QByteArray &out, Missing missing)
{
    out.reserve(out.size() + text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t codePoint = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : char32_t(text[i].unicode());
        // A lone surrogate is no character at all.
        const std::optional<uchar> byte = QChar::isSurrogate(codePoint) ? std::nullopt : byteOf(codePoint);
        if (byte)
            out += char(*byte);
        else
            missing(codePoint);
        i += pair ? 2 : 1;
    }
}

} // namespace

QByteArray encodeForHtml(QStringView text)
{
    QByteArray out;
    encodeEach(text, out, [&out](char32_t codePoint) {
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
    if (!missing.isEmpty()) {
        QStringList names;
        for (char32_t c : std::as_const(missing))
            names << describeCharacter(c);
        throw base::Error((missing.size() == 1 ? QStringLiteral("Znak %1 nelze uložit: hra ho neumí zobrazit.")
                                         : QStringLiteral("Znaky %1 nelze uložit: hra je neumí zobrazit."))
                        .arg(names.join(QStringLiteral(", "))));
    }
    return out;
}

bool looksLikeUtf8(QByteArrayView bytes)
{
    const bool multiByte = std::any_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) >= 0x80; });
    if (!multiByte)
        return false;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return !utf8.hasError();
}

qsizetype firstUndefinedByte(QByteArrayView bytes)
{
    // Each byte is one character in this code page: a byte it leaves
    // undefined stands for a C1 control.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes[i]);
        if (b >= 0x80 && High[b - 0x80] >= 0x80 && High[b - 0x80] <= 0x9f)
            return i;
    }
    return -1;
}

} // namespace mapovnik::formats::codepage
