/*
 * Goes through a folder of game content and returns the problems found, with texts in Czech,
 * without changing the folder. A Checker lives for one call of checkContentFolder: run() starts
 * with the deck file and then takes the fixed pictures, sounds and help pages. Deck lines lead to
 * the pictures they name, so deck cells and fixed files share checkPicture and its cache of
 * decoded results. Findings go through report() into one list, and a failed check doesn't stop the
 * later files. wavProblem needs no folder and judges the bytes of a sound by itself.
 */
#include "ContentCheck.h"

#include "content/Codepage.h"
#include "content/ContentFiles.h"
#include "game/Deck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>
#include <QSize>
#include <QtEndian>

#include <optional>

namespace mapovnik::check {

QString Problem::toString() const
{
    QString where = file;
    if (line > 0)
        where += u':' + QString::number(line);
    if (column > 0)
        where += u':' + QString::number(column);
    return where + QStringLiteral(": ") + message;
}

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr char CtrlZ = '\x1a';
// Five pairs of picture and caption. checkDeckLine walks the pairs by this layout, and columnOf
// never returns a higher column.
constexpr int DeckColumns = 10;

const QSize BigPictureSize(400, 300);
const QSize CandidateSize(200, 200);
const QSize ButtonSize(65, 65);
const QSize PipSize(20, 40);
const QSize LogoSize(630, 100);

QString sizeText(QSize s)
{
    return QStringLiteral("%1 × %2 px").arg(s.width()).arg(s.height());
}

// What a picture file turned out to be.
struct PictureInfo
{
    // The defaults describe a missing file. Then only otherCase may be filled; for a file that
    // exists it stays empty.
    bool exists = false;
    bool decodes = false;
    QByteArray format;  // "jpeg", "bmp", ...
    QSize size;
    QString otherCase;  // a file of the same name in other letter case
};

class Checker
{
public:
    explicit Checker(const QString &folder)
        : m_dir(folder)
    {
    }

    // The order of the calls is the order of the returned list. The list isn't cleared here, so a
    // second run() on the same object would add the same problems again.
    QList<Problem> run()
    {
        checkDeck();
        for (int n = 1; n <= content::TeaserCount; ++n)
            checkPicture(content::teaserFile(n), "jpeg", BigPictureSize, {});
        for (int n = 1; n <= content::ResultPictureCount; ++n)
            checkPicture(content::resultPictureFile(n), "jpeg", std::nullopt, {});
        checkPicture(content::LogoPicture, "bmp", LogoSize, {});
        for (const QString &button : {content::StartButton, content::InfoButton, content::CloseButton,
                                      content::HelpButton, content::NextButton, content::FiftyFiftyButton,
                                      content::PrintButton})
            checkPicture(button, "bmp", ButtonSize, {});
        checkPicture(content::PipNotEarned, "bmp", PipSize, {});
        checkPicture(content::PipEarned, "bmp", PipSize, {});
        for (const QString &sound : {content::RightSound, content::WrongSound, content::HighScoreSong,
                                     content::LowScoreSong, content::SilenceSound})
            checkSound(sound);
        checkHelpPage(content::HelpPage);
        checkHelpPage(content::InfoPage);
        return m_problems;
    }

private:
    struct Where
    {
        QString file;
        int line = 0;
        int column = 0;
    };

    void report(const Where &where, const QString &message)
    {
        m_problems.append({where.file, where.line, where.column, message});
    }

    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    // Looks at each relative path once, since several deck cells may name the same picture and
    // decoding is slow. Missing files are remembered too. The reference points into the hash, so
    // it must not be kept across a call that may insert another picture.
    const PictureInfo &pictureInfo(const QString &relative)
    {
        auto it = m_pictures.find(relative);
        if (it != m_pictures.end())
            return *it;
        PictureInfo info;
        const QFileInfo fi(path(relative));
        info.exists = fi.isFile();
        if (info.exists) {
            QImageReader reader(fi.filePath());
            // Must be asked before read(): once the image has been read, QImageReader may return
            // an empty format.
            info.format = reader.format();
            const QImage image = reader.read();
            info.decodes = !image.isNull();
            info.size = image.size();
        } else {
            // Name the file a teacher probably meant: same name, other case.
            const QDir folder = fi.dir();
            // Matters on file systems that tell letter case apart; elsewhere the file would have
            // been found above. A missing folder gives no entries and so no hint.
            for (const QString &entry : folder.entryList(QDir::Files))
                if (entry.compare(fi.fileName(), Qt::CaseInsensitive) == 0)
                    info.otherCase = QFileInfo(relative).path() + u'/' + entry;
        }
        return *m_pictures.insert(relative, info);
    }

    // Checks one picture file. `where` is the deck cell that names it, or
    // empty for the fixed files (the problem is then the file's own).
    void checkPicture(const QString &relative, const QByteArray &format, std::optional<QSize> size,
                      std::optional<Where> where, const QString &role = {})
    {
        // Without a deck cell the problem is placed on the picture file itself, and the message
        // needn't name the picture first.
        const Where at = where.value_or(Where{relative});
        const QString subject = where ? QStringLiteral("obrázek %1: ").arg(relative) : QString();
        const PictureInfo &info = pictureInfo(relative);
        // A missing or undecodable file ends the check, because format and size mean nothing then.
        // A wrong format doesn't: a BMP of the wrong size in place of a JPEG gets two reports.
        if (!info.exists) {
            QString message = where ? subject + QStringLiteral("soubor %1 chybí").arg(relative) : QStringLiteral("soubor chybí");
            if (!info.otherCase.isEmpty())
                message += QStringLiteral(" (je tu %1 – záleží na velkých a malých písmenech)").arg(info.otherCase);
            report(at, message);
            return;
        }
        if (!info.decodes) {
            report(at, subject + QStringLiteral("soubor %1 nejde přečíst jako obrázek").arg(relative));
            return;
        }
        if (info.format != format) {
            report(at, subject + QStringLiteral("soubor %1 má být %2, je to %3")
                               .arg(relative, QString::fromLatin1(format).toUpper(),
                                    QString::fromLatin1(info.format).toUpper()));
        }
        // The size must match exactly. Result pictures pass nullopt and may have any size.
        if (size && info.size != *size) {
            report(at, subject + QStringLiteral("%1 má %2, %3 musí mít %4")
                               .arg(relative, sizeText(info.size),
                                    role.isEmpty() ? QStringLiteral("obrázek") : role, sizeText(*size)));
        }
    }

    void checkSound(const QString &relative)
    {
        QFile f(path(relative));
        if (!f.exists()) {
            report({relative}, QStringLiteral("zvuk chybí"));
            return;
        }
        if (!f.open(QIODevice::ReadOnly)) {
            report({relative}, QStringLiteral("zvuk nejde otevřít: ") + f.errorString());
            return;
        }
        // An empty answer from wavProblem means the sound passed.
        const QString why = wavProblem(f.readAll());
        if (!why.isEmpty())
            report({relative}, QStringLiteral("není přehratelný soubor WAV: ") + why);
    }

    void checkHelpPage(const QString &relative)
    {
        QFile f(path(relative));
        if (!f.exists()) {
            report({relative}, QStringLiteral("stránka chybí"));
            return;
        }
        if (!f.open(QIODevice::ReadOnly)) {
            report({relative}, QStringLiteral("stránka nejde otevřít: ") + f.errorString());
            return;
        }
        const QByteArray bytes = f.readAll();
        static const QRegularExpression charsetPattern(QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_-]+)"),
                                                        QRegularExpression::CaseInsensitiveOption);
        // Latin-1 turns each byte into one character, so the search works whatever the page's
        // encoding is. Only the first 4096 bytes are searched, and a later declaration counts as
        // none.
        const auto match = charsetPattern.match(QString::fromLatin1(bytes.left(4096)));
        const QString charset = match.hasMatch() ? match.captured(1).toLower() : QString();
        // Pure ASCII reads the same in UTF-8 and windows-1250, so such a page passes with either
        // declaration or with none.
        const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
        if (charset.isEmpty()) {
            if (!ascii)
                report({relative}, QStringLiteral("neuvádí kódování (meta charset); prohlížeč může české znaky zkomolit"));
            return;
        }
        if (ascii)
            return;
        // The page holds a byte above 0x7f here, so false means broken UTF-8 and not merely plain
        // ASCII. Declarations other than these two encodings are not compared with the bytes.
        const bool utf8 = isUtf8(bytes);
        if ((charset == u"utf-8" || charset == u"utf8") && !utf8)
            report({relative}, QStringLiteral("uvádí kódování %1, ale není v něm uložená").arg(charset));
        else if ((charset == u"windows-1250" || charset == u"cp1250") && utf8)
            report({relative}, QStringLiteral("uvádí kódování %1, ale je uložená v UTF-8").arg(charset));
    }

    static bool isUtf8(const QByteArray &bytes)
    {
        // Valid UTF-8 holding at least one multi-byte sequence.
        bool multiByte = false;
        for (qsizetype i = 0; i < bytes.size();) {
            const uchar c = uchar(bytes[i]);
            // The lead byte tells how many continuation bytes follow, and -1 marks a byte that
            // can't start a sequence. "č" in UTF-8 is c4 8d, so extra is 1 and i moves by 2. In
            // windows-1250 it is the single byte e8, which asks for two continuation bytes and
            // fails before an ordinary letter.
            int extra = c < 0x80 ? 0 : (c >= 0xc2 && c <= 0xdf) ? 1 : (c >= 0xe0 && c <= 0xef) ? 2
                                                                       : (c >= 0xf0 && c <= 0xf4) ? 3 : -1;
            // A sequence cut off by the end of the data is refused, which also keeps the reads
            // below inside the array.
            if (extra < 0 || i + extra >= bytes.size())
                return false;
            for (int k = 1; k <= extra; ++k)
                if ((uchar(bytes[i + k]) & 0xc0) != 0x80)
                    return false;
            multiByte |= extra > 0;
            i += extra + 1;
        }
        return multiByte;
    }

    // Column (1-based, ";"-separated) of the byte at offset in a line.
    static int columnOf(QByteArrayView line, qsizetype offset)
    {
        // Counts the separators before the offset: a byte after the third ";" is in column 4. The
        // result is capped at DeckColumns for lines with too many separators.
        int column = 1;
        for (qsizetype i = 0; i < offset && i < line.size(); ++i)
            if (line[i] == ';')
                ++column;
        return std::min(column, DeckColumns);
    }

    void checkDeck()
    {
        const QString deckName = content::DeckFile;
        QFile f(path(deckName));
        if (!f.exists()) {
            report({deckName}, QStringLiteral("soubor kvartet chybí"));
            return;
        }
        if (!f.open(QIODevice::ReadOnly)) {
            report({deckName}, QStringLiteral("soubor kvartet nejde otevřít: ") + f.errorString());
            return;
        }
        QByteArray bytes = f.readAll();
        // Ctrl-Z ends the text, so whatever follows it is neither counted as lines nor parsed.
        if (const qsizetype end = bytes.indexOf(CtrlZ); end >= 0)
            bytes.truncate(end);

        // The lines, cut as the game cuts them: CR LF, a lone CR or a lone LF.
        QList<QByteArrayView> lines;
        // The views point into bytes, which must stay unchanged while lines is in use. An ending
        // after the last line adds no empty line: "a", CR LF, "b", CR LF gives two lines, while
        // two endings in a row give an empty one between them.
        for (qsizetype pos = 0; pos < bytes.size();) {
            qsizetype end = pos;
            while (end < bytes.size() && bytes[end] != CR && bytes[end] != LF)
                ++end;
            lines.append(QByteArrayView(bytes).sliced(pos, end - pos));
            pos = end;
            if (pos < bytes.size())
                pos += (bytes[pos] == CR && pos + 1 < bytes.size() && bytes[pos + 1] == LF) ? 2 : 1;
        }

        // Encoding: the game reads windows-1250. A deck saved as UTF-8 shows
        // its Czech letters garbled.
        const bool bom = bytes.startsWith("\xef\xbb\xbf");
        // One report covers the whole file. Checking single bytes as well would flood the list,
        // since UTF-8 continuation bytes such as the 81 in "Á" (c3 81) are unassigned in
        // windows-1250.
        if (bom || isUtf8(bytes)) {
            Where at{deckName, 1, 1};
            for (int k = 0; k < lines.size(); ++k) {
                const QByteArrayView line = lines[k];
                const qsizetype i = std::find_if(line.begin(), line.end(), [](char c) { return uchar(c) >= 0x80; })
                    - line.begin();
                if (i < line.size()) {
                    at = {deckName, k + 1, columnOf(line, i)};
                    break;
                }
            }
            report(at, QStringLiteral("soubor je uložen v kódování UTF-8, hra čte windows-1250 – uložte ho "
                                      "v kódování windows-1250 (v Poznámkovém bloku „ANSI“)"));
        } else {
            for (int k = 0; k < lines.size() && k < DeckSize; ++k) {
                const QByteArrayView line = lines[k];
                for (qsizetype i = 0; i < line.size(); ++i) {
                    const uchar c = uchar(line[i]);
                    // The five values windows-1250 leaves unassigned, and control characters other
                    // than tab. Only the first one in a line is reported.
                    if (c == 0x81 || c == 0x83 || c == 0x88 || c == 0x90 || c == 0x98 || (c < 0x20 && c != '\t')) {
                        report({deckName, k + 1, columnOf(line, i)},
                               QStringLiteral("bajt 0x%1 není znak kódování windows-1250")
                                   .arg(c, 2, 16, QLatin1Char('0')));
                        break;
                    }
                }
            }
        }

        if (lines.size() < DeckSize) {
            report({deckName, int(lines.size()) + 1},
                   QStringLiteral("soubor má jen %1 řádků, hra čte %2 kvartet").arg(lines.size()).arg(DeckSize));
        }
        // Blank lines after the deck are accepted. The first one with text is reported and stands
        // for the rest.
        for (qsizetype k = DeckSize; k < lines.size(); ++k) {
            if (!lines[k].trimmed().isEmpty()) {
                report({deckName, int(k) + 1},
                       QStringLiteral("hra čte jen prvních %1 řádků, tento a další se nepoužijí").arg(DeckSize));
                break;
            }
        }

        Deck deck;
        parseDeck(bytes, deck);
        // Records count from 1 and lines from 0. Stopping at lines.size() keeps a short file from
        // being reported again for each absent line.
        for (int k = 1; k <= DeckSize && k <= lines.size(); ++k)
            checkDeckLine(k, lines[k - 1], deck[k]);
    }

    void checkDeckLine(int k, QByteArrayView raw, const TKvar &record)
    {
        const QString deckName = content::DeckFile;
        // Counted in the raw line: nine separators make ten columns. The empty line is handled
        // first, as it would otherwise be reported as having one column.
        const int fields = int(raw.count(';')) + 1;
        if (raw.isEmpty()) {
            report({deckName, k}, QStringLiteral("prázdný řádek – kvarteto chybí"));
            return;
        }
        if (fields != DeckColumns) {
            // Points at the last column present, so 7 columns give column 7 and 12 give 10. The
            // Czech noun has one form for 2 to 4 and another for the other counts.
            report({deckName, k, std::min(fields, DeckColumns)},
                   QStringLiteral("řádek má %1 %2 oddělených „;“, kvarteto jich potřebuje %3")
                       .arg(fields)
                       .arg(fields >= 2 && fields <= 4 ? QStringLiteral("sloupce") : QStringLiteral("sloupců"))
                       .arg(DeckColumns));
            // With a wrong count the cells may have shifted, and reports about single cells would
            // name the wrong columns.
            return;
        }
        for (int c = 0; c < 5; ++c) {
            // Pair 0 takes columns 1 and 2, pair 4 takes columns 9 and 10.
            const int pictureColumn = 2 * c + 1;
            const QString &name = record.Pictures[c];
            const Where at{deckName, k, pictureColumn};
            if (name.isEmpty()) {
                report(at, QStringLiteral("chybí název obrázku"));
            } else if (!content::isSafePictureName(name)) {
                report(at, QStringLiteral("název obrázku „%1“ nesmí obsahovat „/“ ani být „.“ nebo „..“").arg(name));
            } else {
                // Reached only with a name that isSafePictureName accepted, so a refused name is
                // never turned into a path and looked up. Pair 0 is the big picture, the others
                // are candidates.
                checkPicture(content::pictureFile(name), "jpeg", c == 0 ? BigPictureSize : CandidateSize, at,
                             c == 0 ? QStringLiteral("velký obrázek") : QStringLiteral("obrázek kandidáta"));
            }
            if (record.Captions[c].trimmed().isEmpty())
                report({deckName, k, pictureColumn + 1}, QStringLiteral("chybí popisek"));
        }
        // Pictures[1], in column 3, is the right answer; the wrong ones are in columns 5, 7 and 9.
        // The same picture there would leave the player two equal candidates. Empty names were
        // reported above.
        for (int c = 2; c < 5; ++c) {
            if (!record.Pictures[c].isEmpty() && record.Pictures[c] == record.Pictures[1])
                report({deckName, k, 2 * c + 1},
                       QStringLiteral("špatný kandidát „%1“ je týž obrázek jako správná dvojice ve sloupci 3")
                           .arg(record.Pictures[c]));
        }
    }

    QDir m_dir;
    QList<Problem> m_problems;
    QHash<QString, PictureInfo> m_pictures;
};

} // namespace

// Walks the RIFF chunks up to the first "data" and returns the reason the sound can't be played,
// or an empty string when it can.
QString wavProblem(const QByteArray &bytes)
{
    // The same rules as the game's sound player: PCM of 8, 16 or 32 bits or
    // 32-bit float (also inside WAVE_FORMAT_EXTENSIBLE), 1 to 8 channels, and
    // a data chunk with at least one whole frame; a data chunk cut short by
    // the end of the file plays what it holds.
    constexpr quint16 FormatPcm = 1;
    constexpr quint16 FormatFloat = 3;
    constexpr quint16 FormatExtensible = 0xFFFE;
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return QStringLiteral("chybí hlavička RIFF/WAVE");
    // Neither reader checks its bounds; the size tests before each call do that.
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    int frameBytes = 0;
    for (qsizetype pos = 12; pos + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(pos, 4);
        const quint32 size = u32(pos + 4);
        const qsizetype body = pos + 8;
        const qsizetype available = bytes.size() - body;
        if (id == "fmt ") {
            // Both the declared size and the bytes really present must cover the 16 bytes read
            // below.
            if (size < 16 || available < 16)
                return QStringLiteral("blok „fmt “ je příliš krátký");
            quint16 tag = u16(body);
            const quint16 channels = u16(body + 2), bits = u16(body + 14);
            const quint32 rate = u32(body + 4);
            // In the extensible form the real format tag is the first two bytes of the sub-format
            // at offset 24, hence the 26 bytes. A shorter block keeps the extensible tag and is
            // refused by the next test.
            if (tag == FormatExtensible && size >= 26 && available >= 26)
                tag = u16(body + 24);
            if (tag != FormatPcm && tag != FormatFloat)
                return QStringLiteral("není nekomprimované PCM (formát %1)").arg(tag);
            if (tag == FormatPcm ? (bits != 8 && bits != 16 && bits != 32) : bits != 32)
                return QStringLiteral("%1 bitů na vzorek, hra umí 8, 16 nebo 32").arg(bits);
            if (channels < 1 || channels > 8)
                return QStringLiteral("%1 kanálů, hra umí 1 až 8").arg(channels);
            if (rate < 1000 || rate > 384000)
                return QStringLiteral("vzorkovací frekvence %1 Hz").arg(rate);
            // 2 channels of 16 bits give 4 bytes. After the tests above this is at least 1, so 0
            // can stand for "no fmt block yet".
            frameBytes = channels * bits / 8;
        } else if (id == "data") {
            if (frameBytes == 0)
                return QStringLiteral("blok „data“ před blokem „fmt “");
            // Takes the smaller of declared and present: a block declaring 1000 bytes with 3 left
            // in the file has no whole 4-byte frame.
            if (std::min<qsizetype>(size, available) < frameBytes)
                return QStringLiteral("žádná data zvuku");
            return {};
        }
        // RIFF pads blocks of odd size with one byte: a block at 12 with size 5 has its body at
        // 20, and the next block starts at 26.
        pos = body + size + (size & 1);
    }
    return frameBytes ? QStringLiteral("chybí blok „data“") : QStringLiteral("chybí blok „fmt “");
}

QList<Problem> checkContentFolder(const QString &folder)
{
    return Checker(folder).run();
}

} // namespace mapovnik::check
