#pragma once

#include <QByteArray>
#include <QString>

// Texts on disk are windows-1250; these convert at the edge.
namespace mapovnik::codepage {

// Decodes windows-1250 bytes. Throws Error when the converter is missing.
QString decode(QByteArrayView bytes);

// Encodes text as windows-1250. A character the code page cannot hold is
// written as an HTML numeric character reference ("&#NNNN;"), so nothing is
// lost when the bytes go into a web page.
QByteArray encodeForHtml(QStringView text);

} // namespace mapovnik::codepage
