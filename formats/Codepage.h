#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Texts on disk are windows-1250; these convert at the edge.
namespace mapovnik::formats::codepage {

// Decodes windows-1250 bytes. Every byte is one character.
QString decode(QByteArrayView bytes);

// Encodes text as windows-1250. A character the code page cannot hold is
// written as an HTML numeric character reference ("&#NNNN;"), so nothing is
// lost when the bytes go into a web page.
QByteArray encodeForHtml(QStringView text);

// Encodes text as windows-1250 for a file the program reads back. Throws
// Error naming every character the code page cannot hold (for instance
// "Znaky „ñ“, „☃“ nelze uložit: hra je neumí zobrazit."),
// so nothing is written with a character silently replaced.
QByteArray encode(QStringView text);

// The characters of text that windows-1250 cannot hold, each once, in the
// order they first appear.
QList<char32_t> unencodable(QStringView text);

// "„ñ“ (U+00F1)": a character as a message names it.
QString describeCharacter(char32_t character);

// True when the bytes are valid UTF-8 with at least one multi-byte sequence:
// a text saved as UTF-8 rather than windows-1250.
bool looksLikeUtf8(QByteArrayView bytes);

// The offset of the first byte that windows-1250 gives no character, or -1
// when every byte is one.
qsizetype firstUndefinedByte(QByteArrayView bytes);

} // namespace mapovnik::formats::codepage
