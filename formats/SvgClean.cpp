/*
 * Copies an SVG document token by token into a fresh one, or throws at the first thing it does not
 * accept. cleanSvg checks the size and the compression, then drives a QXmlStreamReader and appends
 * start tags, end tags and text to one string; a token that is not appended is thereby dropped.
 * checkReference judges href values, appendEscaped turns the reader's decoded text back into XML,
 * and refused builds the error to throw. The string is returned only after the whole input has
 * been read, so a document broken near its end gives no partial copy.
 */
#include "formats/SvgClean.h"

#include "base/Error.h"

#include <QString>
#include <QXmlStreamReader>

namespace mapovnik::formats {

namespace {

base::Error refused(const QString &why)
{
    return base::Error(QStringLiteral("Obrázek SVG nejde použít: %1").arg(why));
}

// The start of a reference as the message may show it.
QString shortened(QStringView text)
{
    // Control characters such as line breaks become spaces, so the quoted reference stays on one
    // line of the message.
    QString shown = text.left(60).toString();
    for (QChar &c : shown)
        if (c.unicode() < 0x20)
            c = u' ';
    return text.size() > 60 ? shown + u'…' : shown;
}

// A picture a data: URI may hold: one of the raster formats, recognised by
// its first bytes.
bool isRasterPicture(const QByteArray &bytes)
{
    // RIFF is also the container of WAV and AVI, so the four letters at offset 8, after the length
    // field, decide whether it is WebP.
    return bytes.startsWith("\x89PNG\r\n\x1a\n") || bytes.startsWith("\xff\xd8\xff") || bytes.startsWith("GIF87a")
        || bytes.startsWith("GIF89a") || bytes.startsWith("BM")
        || (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP");
}

// Whether a reference stays within the document.
void checkReference(QStringView value)
{
    // An empty reference is neither a fragment nor data, so it falls through to the last refusal.
    const QStringView trimmed = value.trimmed();
    if (trimmed.startsWith(u'#'))
        return;
    if (trimmed.startsWith(u"data:", Qt::CaseInsensitive)) {
        // Qt reads only base64 data, and finds the format by the bytes.
        const qsizetype comma = trimmed.indexOf(u',');
        const QStringView header = comma < 0 ? trimmed : trimmed.first(comma);
        // The media type before ";base64" is not compared with the contents. For
        // "data:image/png;base64,AAAA" the payload decodes to three zero bytes, which match no
        // signature, so it is refused although it claims to be a PNG.
        if (comma >= 0 && header.endsWith(u";base64", Qt::CaseInsensitive)) {
            const QByteArray payload = QByteArray::fromBase64(trimmed.sliced(comma + 1).toLatin1());
            if (isRasterPicture(payload))
                return;
        }
        throw refused(QStringLiteral("obsahuje vložený obrázek, který není PNG, JPEG, GIF, BMP ani WebP."));
    }
    throw refused(QStringLiteral("odkazuje na jiný soubor („%1“). Editor bere jen SVG, které má všechno "
                                 "v sobě; uložte ho prosím jako PNG.")
                      .arg(shortened(trimmed)));
}

// The reader hands over text with its entities already decoded, so a less-than sign written as an
// entity arrives bare and would become markup in the copy if it were not escaped again. The
// attribute flag adds what only a quoted value needs: the quote itself, and line feeds and tabs,
// which a parser would otherwise normalise to spaces.
void appendEscaped(QString &out, QStringView text, bool attribute)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'"':
            if (attribute) {
                out += QStringLiteral("&quot;");
                break;
            }
            out += c;
            break;
        case u'\r':
            // A reader turns a raw CR into a line end; only this keeps it.
            out += QStringLiteral("&#13;");
            break;
        case u'\n':
        case u'\t':
            if (attribute) {
                out += QStringLiteral("&#%1;").arg(c.unicode());
                break;
            }
            out += c;
            break;
        default:
            out += c;
        }
    }
}

} // namespace

QByteArray cleanSvg(const QByteArray &bytes)
{
    if (bytes.size() > MaxSvgBytes)
        throw refused(QStringLiteral("soubor je příliš velký (nejvýš %1 MB).").arg(MaxSvgBytes >> 20));
    // The two bytes that begin a gzip stream. Caught before parsing, they give the teacher advice
    // instead of a complaint about broken XML.
    if (bytes.startsWith("\x1f\x8b"))
        throw refused(QStringLiteral("je komprimovaný (SVGZ); uložte ho prosím jako obyčejné SVG."));

    QXmlStreamReader reader(bytes);
    QString out;
    out.reserve(bytes.size());
    // The input may declare another encoding, which the reader decodes; the copy is encoded by
    // toUtf8 at the end, so it needs this declaration of its own.
    out += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    int elements = 0;
    int depth = 0;
    bool inStyle = false;
    bool root = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // Entities declared here would be expanded into the text.
            if (!reader.entityDeclarations().isEmpty() || !reader.notationDeclarations().isEmpty())
                throw refused(QStringLiteral("deklaruje vlastní entity (DOCTYPE)."));
            break;
        case QXmlStreamReader::StartElement: {
            // Both limits are inclusive: 64 nested levels pass and the 65th start tag throws.
            if (++elements > MaxSvgElements)
                throw refused(QStringLiteral("má víc než %1 prvků; zjednodušte ho nebo ho uložte jako PNG.")
                                  .arg(MaxSvgElements));
            if (++depth > MaxSvgDepth)
                throw refused(QStringLiteral("je vnořený hlouběji než do %1 úrovní.").arg(MaxSvgDepth));
            if (!root) {
                root = true;
                if (reader.name() != u"svg")
                    throw refused(QStringLiteral("není to dokument SVG."));
            }
            inStyle = reader.name() == u"style";
            out += u'<';
            out += reader.qualifiedName();
            for (const QXmlStreamNamespaceDeclaration &ns : reader.namespaceDeclarations()) {
                out += ns.prefix().isEmpty() ? QStringLiteral(" xmlns=\"") : QStringLiteral(" xmlns:") + ns.prefix() + QStringLiteral("=\"");
                appendEscaped(out, ns.namespaceUri(), true);
                out += u'"';
            }
            for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                // name() comes without its prefix, so this matches href and xlink:href alike,
                // whatever prefix the document binds.
                if (attribute.name().compare(u"href", Qt::CaseInsensitive) == 0)
                    checkReference(attribute.value());
                out += u' ';
                out += attribute.qualifiedName();
                out += QStringLiteral("=\"");
                appendEscaped(out, attribute.value(), true);
                out += u'"';
            }
            out += u'>';
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            inStyle = false;
            out += QStringLiteral("</");
            out += reader.qualifiedName();
            out += u'>';
            break;
        case QXmlStreamReader::Characters:
            if (inStyle && reader.text().contains(u"@import", Qt::CaseInsensitive))
                throw refused(QStringLiteral("jeho styl načítá jiný soubor (@import)."));
            // CDATA sections arrive here as plain text too and are written escaped, which reads
            // back as the same characters.
            appendEscaped(out, reader.text(), false);
            break;
        case QXmlStreamReader::EntityReference:
            throw refused(QStringLiteral("používá neznámou entitu „&%1;“.").arg(reader.name()));
        default:
            // Comments and processing instructions (a style sheet to load)
            // are left out.
            break;
        }
    }
    // A parse error also makes atEnd() true and ends the loop quietly, so without this check a
    // document cut off in the middle would be returned as if complete.
    if (reader.hasError())
        throw refused(QStringLiteral("soubor je poškozený (chyba na řádku %1).").arg(reader.lineNumber()));
    if (!root)
        throw refused(QStringLiteral("není to dokument SVG."));
    return out.toUtf8();
}

} // namespace mapovnik::formats
