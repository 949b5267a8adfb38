/*
 * Checks a content folder (deck, pictures, sounds, help pages) and lists what is wrong as Problems
 * with file, line and column. ContentChecker is a thin front: each of its checks calls the Checker
 * behind it, which gathers problems in m_problems, and then takes them out, so a call returns its
 * own findings. Deck checks go from bytes to lines to the fields of one quartet, and from there to
 * the picture and sound files it names. Picture results stay cached between calls, so
 * forgetFiles() has to be called before files changed on disk are looked at again.
 */
#include "content/ContentCheck.h"

#include "content/ContentRoot.h"

#include "base/ContentRead.h"
#include "base/Plural.h"
#include "content/Fonts.h"
#include "formats/Codepage.h"
#include "formats/HtmlBounds.h"
#include "formats/Wav.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>
#include <QSize>

#include <algorithm>
#include <memory>
#include <optional>

namespace mapovnik::check {

// Gives "file:line:column: message" and leaves out a line or column that is 0, so a problem of a
// whole file reads "file: message".
QString Problem::toString() const
{
    QString where = file;
    if (line > 0)
        where += u':' + QString::number(line);
    if (column > 0)
        where += u':' + QString::number(column);
    // A control character (a NUL in a picture name, say) is shown as \xNN,
    // so the line is printed whole and reads the same in any terminal.
    const QString whole = where + QStringLiteral(": ") + message;
    // From here on this text hides the member of the same name, the line number used above.
    QString line;
    for (const QChar c : whole) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            line += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            line += c;
    }
    return line;
}

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';
// The deck is cut at the first of these bytes; nothing after it is checked.
constexpr char CtrlZ = '\x1a';
// Five pairs of picture and caption. Columns count from 1, so odd ones hold picture names and even
// ones captions.
constexpr int DeckColumns = 10;

QString sizeText(QSize s)
{
    return QStringLiteral("%1 × %2 bodů").arg(s.width()).arg(s.height());
}

// The first byte of a line that is no character of the deck's code page:
// one windows-1250 leaves undefined, or a control character other than tab.
qsizetype firstBadByte(QByteArrayView line)
{
    // Both searches run over the whole line and the smaller offset wins. The result is an offset
    // from 0, or -1 when neither finds anything.
    const qsizetype undefined = formats::codepage::firstUndefinedByte(line);
    // Without the uchar cast, bytes from 0x80 up would be negative where char is signed and pass
    // for control characters.
    const auto control = std::find_if(line.begin(), line.end(), [](char c) { return uchar(c) < 0x20 && c != '\t'; });
    const qsizetype controlAt = control == line.end() ? -1 : control - line.begin();
    if (undefined < 0)
        return controlAt;
    return controlAt < 0 ? undefined : std::min(undefined, controlAt);
}

// Measuring text needs the fonts of a QGuiApplication. Without one, or with no application object
// at all, checkQuartetFields() skips the width and fit checks and still does the others.
bool haveGuiApplication()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

// What a picture file turned out to be.
struct PictureInfo
{
    // Also true for a file that is there but could not be read; unusable then holds the reason.
    bool exists = false;
    bool decodes = false;
    QByteArray format;  // "jpeg", "bmp", ...
    // Taken from the decoded image, so it stays unset when the file was refused or did not decode.
    QSize size;
    QString otherCase;  // a file of the same name in other letter case
    QString unusable;   // why a file that is there cannot be used
};

} // namespace

// Does the checking for ContentChecker. Its methods append to m_problems and return nothing;
// take() hands the list over and leaves it empty. m_pictures lives on across checks, which spares
// decoding a picture again when several quartets name it.
class Checker
{
public:
    explicit Checker(const content::ContentRoot &content)
        : m_content(content)
    {
    }

    // The problems found since the last call.
    QList<Problem> take() { return std::exchange(m_problems, {}); }

    // Drops the entries set by assumePicture() too, so those pictures are looked up on disk again.
    void forgetFiles() { m_pictures.clear(); }
    // Enters a picture as present and decoded without touching the disk, replacing what was cached
    // for it. The path must be spelt just as checkPicture() gets it, since it is the key of the
    // cache. Format and size are still compared with what the deck asks for.
    void assumePicture(const QString &relative, const QByteArray &format, QSize size)
    {
        m_pictures.insert(relative, PictureInfo{true, true, format, size, {}, {}});
    }

    void run()
    {
        for (const content::ContentFile &file : content::contentFiles())
            checkFile(file);
    }

    void checkFile(const content::ContentFile &file)
    {
        // An invalid size in the list means that no size is required, and checkPicture() then
        // skips that comparison.
        const std::optional<QSize> size = file.size.isValid() ? std::optional(file.size) : std::nullopt;
        switch (file.kind) {
        // The deck is read from content::DeckFile, whatever path the entry carries.
        case content::FileKind::Deck: checkDeck(); break;
        case content::FileKind::Jpeg: checkPicture(file.path, "jpeg", size, {}); break;
        case content::FileKind::Bitmap: checkPicture(file.path, "bmp", size, {}); break;
        case content::FileKind::Wav: checkSound(file.path); break;
        case content::FileKind::HelpPage: checkHelpPage(file.path); break;
        }
    }

    // One line of the deck file as bytes: the bytes, the columns, the quartet.
    void checkLine(int k, QByteArrayView raw)
    {
        // A bad byte does not end the check: the line is still decoded and its fields are checked
        // below, so one call can report both.
        if (const qsizetype i = firstBadByte(raw); i >= 0)
            report({content::DeckFile, k, columnOf(raw, i)},
                   QStringLiteral("je tu znak, který hra nezná (kód 0x%1)").arg(uchar(raw[i]), 2, 16, QLatin1Char('0')));
        checkDeckLine(k, raw, splitDeckLine(formats::codepage::decode(raw)));
    }

    // One quartet as an editor holds it: the rules of a deck line, plus the
    // texts a deck file could not hold as they are.
    void checkQuartet(int k, const Quartet &record)
    {
        // These rules look at the picture files and captions; the loop below adds what concerns
        // only the text of the ten fields.
        checkQuartetFields(k, record);
        for (int column = 1; column <= DeckColumns; ++column) {
            // Column 5 gives c = 2 and, being odd, the picture; column 6 gives c = 2 and the
            // caption.
            const std::size_t c = std::size_t(column - 1) / 2;
            const QString &text = column % 2 == 1 ? record.Pictures[c] : record.Captions[c];
            const Where at{content::DeckFile, k, column};
            const QString why = deckFieldProblem(text);
            if (!why.isEmpty())
                report(at, QStringLiteral("text „%1“ %2").arg(text, why));
            QStringList missing;
            for (char32_t character : formats::codepage::unencodable(text))
                missing << formats::codepage::describeCharacter(character);
            if (!missing.isEmpty())
                report(at, (missing.size() == 1 ? QStringLiteral("znak %1 hra neumí zobrazit")
                                                : QStringLiteral("znaky %1 hra neumí zobrazit"))
                               .arg(missing.join(QStringLiteral(", "))));
        }
    }

    // With bytes given, those are checked in place of the deck file, but the pictures and
    // recordings they name are still looked up in the content folder. A missing or unreadable deck
    // file gives one problem and ends the check.
    void checkDeck(const QByteArray *given = nullptr)
    {
        const QString deckName = content::DeckFile;
        QByteArray bytes;
        if (given) {
            bytes = *given;
        } else {
            base::ReadResult deck = base::readRegularFile(path(deckName), base::MaxDeckBytes);
            if (deck.status == base::ReadStatus::Missing) {
                report({deckName}, QStringLiteral("soubor kvartet chybí"));
                return;
            }
            if (deck.status != base::ReadStatus::Ok) {
                report({deckName}, QStringLiteral("soubor kvartet nejde přečíst: ") + deck.reason);
                return;
            }
            bytes = std::move(deck.bytes);
        }
        checkDeckBytes(bytes);
    }

private:
    // A line or column left at 0 means that the problem belongs to the whole file or the whole
    // line.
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

    QString path(const QString &relative) const { return m_content.filePath(relative); }

    // Looks a picture up once and answers from the cache afterwards, also for a missing file. The
    // reference points into m_pictures, so it must not be used after another lookup,
    // assumePicture() or forgetFiles().
    const PictureInfo &pictureInfo(const QString &relative)
    {
        auto it = m_pictures.find(relative);
        if (it != m_pictures.end())
            return *it;
        PictureInfo info;
        const QFileInfo fi(path(relative));
        // Read as the game reads it: only a regular file of sane size, never
        // more than MaxPictureSide a side decoded.
        const base::ReadResult file = base::readRegularFile(fi.filePath(), base::MaxPictureBytes);
        // Anything but Missing counts as existing, so that a file which is there but cannot be
        // read is reported with its reason and not as absent.
        info.exists = file.status != base::ReadStatus::Missing;
        if (file.status == base::ReadStatus::Ok) {
            QBuffer buffer;
            buffer.setData(file.bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            info.format = reader.format();
            // The size the file claims is tested before read(), so a picture over the limit is
            // refused without being decoded.
            const QSize claimed = reader.size();
            if (claimed.width() > base::MaxPictureSide || claimed.height() > base::MaxPictureSide) {
                info.unusable = QStringLiteral("obrázek je příliš velký (%1, nejvýš %2 bodů na stranu)")
                                    .arg(sizeText(claimed)).arg(base::MaxPictureSide);
            } else {
                const QImage image = reader.read();
                info.decodes = !image.isNull();
                info.size = image.size();
            }
        } else if (info.exists) {
            info.unusable = file.reason;
        } else {
            // Name the file a teacher probably meant: same name, other case.
            const QDir folder = fi.dir();
            // An absent folder lists no entries and gives no hint. If several names differ only in
            // case, the last one listed is kept.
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
        // A problem with a deck picture is placed at the cell that names it, and the message then
        // has to say which picture is meant; a fixed file is its own place.
        const Where at = where.value_or(Where{relative});
        const QString subject = where ? QStringLiteral("obrázek %1: ").arg(relative) : QString();
        const PictureInfo &info = pictureInfo(relative);
        if (!info.exists) {
            QString message = where ? subject + QStringLiteral("soubor %1 chybí").arg(relative) : QStringLiteral("soubor chybí");
            if (!info.otherCase.isEmpty())
                message += QStringLiteral(" (je tu %1 – záleží na velkých a malých písmenech)").arg(info.otherCase);
            report(at, message);
            return;
        }
        if (!info.unusable.isEmpty()) {
            report(at, subject + QStringLiteral("soubor %1 nejde použít: %2").arg(relative, info.unusable));
            return;
        }
        if (!info.decodes) {
            report(at, subject + QStringLiteral("soubor %1 nejde přečíst jako obrázek").arg(relative));
            return;
        }
        // No return here: a picture of the wrong format can have the wrong size as well, and both
        // are reported. The earlier cases return because nothing is known to compare.
        if (info.format != format) {
            report(at, subject + QStringLiteral("soubor %1 má být %2, je to %3")
                               .arg(relative, QString::fromLatin1(format).toUpper(),
                                    QString::fromLatin1(info.format).toUpper()));
        }
        if (size && info.size != *size) {
            report(at, subject + QStringLiteral("%1 má %2, %3 musí mít %4")
                               .arg(relative, sizeText(info.size),
                                    role.isEmpty() ? QStringLiteral("obrázek") : role, sizeText(*size)));
        }
    }

    void checkSound(const QString &relative)
    {
        // The game's own reader: a FIFO, a device or a file over the size the
        // game plays is reported with what is wrong.
        // Only the chunks before the samples are read.
        const formats::WavStream wav = formats::openWavFile(path(relative));
        // Tested before playable(), so that an absent sound gets its own message and not the one
        // for an unplayable file.
        if (wav.missing)
            report({relative}, QStringLiteral("zvuk chybí"));
        else if (!wav.playable())
            report({relative}, QStringLiteral("není přehratelný soubor WAV: ") + wav.problem);
    }

    void checkHelpPage(const QString &relative)
    {
        const base::ReadResult page = base::readRegularFile(path(relative), base::MaxHelpPageBytes);
        if (page.status == base::ReadStatus::Missing) {
            report({relative}, QStringLiteral("stránka chybí"));
            return;
        }
        if (page.status != base::ReadStatus::Ok) {
            report({relative}, QStringLiteral("stránka nejde přečíst: ") + page.reason);
            return;
        }
        const QByteArray &bytes = page.bytes;
        // The game's own page viewer shows no page it would take too long to
        // lay out.
        if (const QString problem = formats::htmlLayoutProblem(formats::codepage::decode(bytes)); !problem.isEmpty())
            report({relative}, QStringLiteral("stránka %1; hra ji ve vlastním okně neukáže").arg(problem));
        static const QRegularExpression charsetPattern(QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_-]+)"),
                                                        QRegularExpression::CaseInsensitiveOption);
        // Latin-1 turns each byte into one character, so the ASCII declaration is found whatever
        // the page is saved in. Only the first 4096 bytes are searched; a declaration after them
        // counts as none.
        const auto match = charsetPattern.match(QString::fromLatin1(bytes.left(4096)));
        const QString charset = match.hasMatch() ? match.captured(1).toLower() : QString();
        const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
        if (charset.isEmpty()) {
            // A page of plain ASCII reads the same in the encodings compared here, so it needs no
            // declaration.
            if (!ascii)
                report({relative}, QStringLiteral("neuvádí kódování (meta charset); prohlížeč může české znaky zkomolit"));
            return;
        }
        if (ascii)
            return;
        // At least one byte is above ASCII at this point, so false means that the bytes are not
        // valid UTF-8. Charsets other than the four names below are accepted without a comparison.
        const bool utf8 = formats::codepage::looksLikeUtf8(bytes);
        if ((charset == u"utf-8" || charset == u"utf8") && !utf8)
            report({relative}, QStringLiteral("uvádí kódování %1, ale není v něm uložená").arg(charset));
        else if ((charset == u"windows-1250" || charset == u"cp1250") && utf8)
            report({relative}, QStringLiteral("uvádí kódování %1, ale je uložená v UTF-8").arg(charset));
    }

    // Column (1-based, ";"-separated) of the byte at offset in a line.
    static int columnOf(QByteArrayView line, qsizetype offset)
    {
        // In "a.jpg;Praha" offset 6, the P, has one semicolon before it and gives column 2. The
        // semicolon itself, at offset 5, still belongs to column 1.
        int column = 1;
        for (qsizetype i = 0; i < offset && i < line.size(); ++i)
            if (line[i] == ';')
                ++column;
        // A line with too many semicolons would otherwise point past the last column a deck has.
        return std::min(column, DeckColumns);
    }

    // The bytes come by value because they are cut at the Ctrl-Z below. The lines are views into
    // them, so the bytes must not change once the lines are made.
    void checkDeckBytes(QByteArray bytes)
    {
        const QString deckName = content::DeckFile;
        if (const qsizetype end = bytes.indexOf(CtrlZ); end >= 0)
            bytes.truncate(end);

        // The lines, cut as the game cuts them: CR LF, a lone CR or a lone LF.
        QList<QByteArrayView> lines;
        // A line break at the very end opens no further line: "a" CR LF is one line. An empty line
        // in between is kept, so the line numbers stay those of the file.
        for (qsizetype pos = 0; pos < bytes.size();) {
            qsizetype end = pos;
            while (end < bytes.size() && bytes[end] != CR && bytes[end] != LF)
                ++end;
            lines.append(QByteArrayView(bytes).sliced(pos, end - pos));
            pos = end;
            // CR LF is skipped as one break; taken as two it would add an empty line after every
            // line and shift the numbers.
            if (pos < bytes.size())
                pos += (bytes[pos] == CR && pos + 1 < bytes.size() && bytes[pos + 1] == LF) ? 2 : 1;
        }

        // Encoding: the game reads windows-1250. A deck saved as UTF-8 shows
        // its Czech letters garbled.
        const bool bom = bytes.startsWith("\xef\xbb\xbf");
        // A UTF-8 deck gets one report at its first byte above ASCII. The search for bad bytes is
        // left out then, as it could complain on line after line about the same cause.
        if (bom || formats::codepage::looksLikeUtf8(bytes)) {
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
            report(at, QStringLiteral("soubor je uložen v kódování UTF-8, které hra neumí číst – uložte ho "
                                      "v Poznámkovém bloku s kódováním „ANSI“"));
        } else {
            // Lines past DeckSize are left out here; the next loop deals with them.
            for (int k = 0; k < lines.size() && k < DeckSize; ++k) {
                const QByteArrayView line = lines[k];
                if (const qsizetype i = firstBadByte(line); i >= 0) {
                    report({deckName, k + 1, columnOf(line, i)},
                           QStringLiteral("je tu znak, který hra nezná (kód 0x%1)")
                               .arg(uchar(line[i]), 2, 16, QLatin1Char('0')));
                }
            }
        }

        // Index DeckSize is the first line past the limit. Blank lines there are accepted, and the
        // first one with text is reported for all that follow.
        for (qsizetype k = DeckSize; k < lines.size(); ++k) {
            if (!lines[k].trimmed().isEmpty()) {
                report({deckName, int(k) + 1},
                       QStringLiteral("hra čte jen prvních %1 řádků, tento a další se nepoužijí").arg(DeckSize));
                break;
            }
        }

        auto deck = std::make_unique<Deck>();
        parseDeck(bytes, *deck);
        // A short deck is checked only as far as it has lines, so the unused rest of the Deck
        // gives no reports.
        const int count = int(std::min<qsizetype>(DeckSize, lines.size()));
        for (int k = 1; k <= count; ++k) {
            // Quartets are numbered from 1 and the views from 0, hence lines[k - 1] beside
            // (*deck)[k]. The two belong together only while parseDeck() cuts lines the same way
            // as the loop above.
            checkDeckLine(k, lines[k - 1], (*deck)[k]);
            // Each quartet of a pair names the other, so three with the same caption give six
            // problems.
            m_problems.append(duplicateProblems(*deck, count, k));
        }
        // A game deals only complete quartets and needs a game's worth, of
        // a length it can have.
        const int quartets = m_content.info().quartets;
        // The number of complete quartets is compared with the game's length only if that length
        // is acceptable itself; otherwise the second message would rest on a wrong number.
        if (const QString problem = gameLengthProblem(quartets); !problem.isEmpty())
            report({content::DeckInfoFile}, problem);
        else if (const QString problem = deckTooSmallProblem(int(completeQuartets(*deck).size()), quartets);
                 !problem.isEmpty())
            report({deckName}, problem);
    }

    void checkDeckLine(int k, QByteArrayView raw, const Quartet &record)
    {
        const QString deckName = content::DeckFile;
        // Counted in the raw bytes, since the parsed record always has five pairs and cannot show
        // a missing or extra column. Nine semicolons make ten fields.
        const int fields = int(raw.count(';')) + 1;
        // An empty line holds no quartet and the game passes it over.
        if (raw.isEmpty())
            return;
        // With a wrong count the texts may sit in the wrong fields, so the line gets this one
        // problem and its fields are not checked. Four fields point at column 4, twelve at column
        // 10.
        if (fields != DeckColumns) {
            report({deckName, k, std::min(fields, DeckColumns)},
                   QStringLiteral("řádek má %1, kvarteto jich potřebuje %2 oddělených „;“")
                       .arg(base::czechCount(fields, QStringLiteral("sloupec"), QStringLiteral("sloupce"),
                                       QStringLiteral("sloupců")))
                       .arg(DeckColumns));
            return;
        }
        checkQuartetFields(k, record);
    }

    // The picture names and files, the captions and the candidates of one quartet.
    void checkQuartetFields(int k, const Quartet &record)
    {
        const QString deckName = content::DeckFile;
        const bool measure = haveGuiApplication();
        // Pair 0 is the big picture, pair 1 the right answer and pairs 2 to 4 the wrong ones.
        for (int c = 0; c < 5; ++c) {
            // The caption of the pair is in the next column: c = 2 gives picture column 5 and
            // caption column 6.
            const int pictureColumn = 2 * c + 1;
            const QString &name = record.Pictures[c];
            const Where at{deckName, k, pictureColumn};
            const bool textCard = content::isTextCard(name);
            if (name.isEmpty()) {
                report(at, QStringLiteral("chybí název obrázku"));
            } else if (textCard) {
                // A card of words: its caption is its picture.
            } else if (!content::isSafePictureName(name)) {
                // Such a name is never turned into a path for checkPicture(), so it cannot lead to
                // a file outside the picture folder.
                report(at, QStringLiteral("název obrázku „%1“ nesmí obsahovat „/“ ani být „.“ nebo „..“").arg(name));
            } else if (deckFieldProblem(name).isEmpty()) {
                // Reached only by a name without a field problem, so a text that cannot be a deck
                // field is not also reported as a missing file.
                checkPicture(content::pictureFile(name), "jpeg", content::deckPictureSize(c), at,
                             c == 0 ? QStringLiteral("velký obrázek") : QStringLiteral("obrázek k výběru"));
            }
            // A caption's recording, when the deck has one, plays as any sound.
            if (const QString recording = content::captionRecordingFile(name);
                !recording.isEmpty() && QFileInfo(path(recording)).exists())
                checkSound(recording);
            const QString &caption = record.Captions[c];
            // A caption of nothing but spaces counts as missing, and its width is not measured.
            if (caption.trimmed().isEmpty()) {
                report({deckName, k, pictureColumn + 1}, QStringLiteral("chybí popisek"));
            } else if (measure && textCard) {
                // As the game screen draws the card, in the fonts it bundles.
                const QSize picture = content::deckPictureSize(c);
                // A text card is laid out over the whole picture area, while other captions are
                // measured against the width of their label below.
                const content::TextCardLayout fit = content::textCardLayout(picture, caption);
                if (!fit.fits)
                    report({deckName, k, pictureColumn + 1},
                           QStringLiteral("text karty „%1“ se na kartu %2 × %3 bodů nevejde ani písmem %4 bodů; "
                                          "zkraťte ho nebo rozdělte dlouhá slova")
                               .arg(caption).arg(picture.width()).arg(picture.height()).arg(content::TextCardSmallest));
            } else if (measure) {
                // As the game screen draws it, in the fonts it bundles.
                const int width = content::captionWidth(c, caption);
                const int room = content::captionLabel(c).width;
                // A caption exactly as wide as the label still fits.
                if (width > room)
                    report({deckName, k, pictureColumn + 1},
                           QStringLiteral("popisek „%1“ je na obrazovce široký %2 bodů, vejde se jen %3")
                               .arg(caption).arg(width).arg(room));
            }
        }
        // Only the wrong answers are compared, each with the right one in column 3; two wrong
        // answers with the same picture are not reported. Text cards are exempt because their
        // caption is what the player sees. The names are compared exactly, letter case included.
        for (int c = 2; c < 5; ++c) {
            if (!record.Pictures[c].isEmpty() && record.Pictures[c] == record.Pictures[1]
                && !content::isTextCard(record.Pictures[c]))
                report({deckName, k, 2 * c + 1},
                       QStringLiteral("špatná odpověď „%1“ je týž obrázek jako správná dvojice ve sloupci 3")
                           .arg(record.Pictures[c]));
        }
    }

    const content::ContentRoot m_content;
    QList<Problem> m_problems;
    // Keyed by the path relative to the content root, exactly as the caller spells it.
    QHash<QString, PictureInfo> m_pictures;
};

ContentChecker::ContentChecker(const QString &folder)
    : ContentChecker(content::ContentRoot::folder(folder))
{
}

ContentChecker::ContentChecker(const content::ContentRoot &content)
    : m_checker(std::make_unique<Checker>(content))
{
}

// Defined here, where Checker is a complete type, because unique_ptr needs that to delete it.
ContentChecker::~ContentChecker() = default;

QList<Problem> ContentChecker::checkFolder()
{
    m_checker->run();
    return m_checker->take();
}

// Lists the quartets from 1 to count whose big caption equals that of quartet k. The deck is
// indexed from 1 and must reach up to both k and count.
QList<Problem> duplicateProblems(const Deck &deck, int count, int k)
{
    QList<Problem> problems;
    // Case and spacing are ignored: " Praha " and "PRAHA" both become "praha".
    const auto key = [](const QString &caption) { return caption.simplified().toCaseFolded(); };
    const QString mine = key(deck[k].Captions[0]);
    // Empty captions are not duplicates of each other; checkQuartetFields() reports them as
    // missing.
    if (mine.isEmpty())
        return problems;
    for (int other = 1; other <= count; ++other)
        if (other != k && key(deck[other].Captions[0]) == mine)
            problems.append({content::DeckFile, k, 2,
                             QStringLiteral("velký obrázek má stejný popisek „%1“ jako kvarteto %2; hráč nepozná, "
                                            "které z nich hra myslí – popisky rozlište")
                                 .arg(deck[k].Captions[0].simplified())
                                 .arg(other)});
    return problems;
}

QList<Problem> ContentChecker::checkDeckFile()
{
    m_checker->checkDeck();
    return m_checker->take();
}

// Checks a deck that need not be saved yet, by the same path as the deck file from the cut at
// Ctrl-Z on.
QList<Problem> ContentChecker::checkDeckBytes(const QByteArray &bytes)
{
    m_checker->checkDeck(&bytes);
    return m_checker->take();
}

// Looks at one line alone: duplicates, the encoding of the whole file and the number of quartets
// are left to the deck checks. The line number only sets the place given in the problems.
QList<Problem> ContentChecker::checkDeckLine(int line, QByteArrayView raw)
{
    m_checker->checkLine(line, raw);
    return m_checker->take();
}

// Adds the tests for text that a deck file cannot hold, which checkDeckLine() does not make.
// Duplicates are not looked for here; duplicateProblems() does that with the whole deck.
QList<Problem> ContentChecker::checkQuartet(int line, const Quartet &quartet)
{
    m_checker->checkQuartet(line, quartet);
    return m_checker->take();
}

QList<Problem> ContentChecker::checkFile(const content::ContentFile &file)
{
    m_checker->checkFile(file);
    return m_checker->take();
}

void ContentChecker::forgetFiles()
{
    m_checker->forgetFiles();
}

void ContentChecker::assumePicture(const QString &relative, const QByteArray &format, QSize size)
{
    m_checker->assumePicture(relative, format, size);
}

// Makes a new checker for each call, so no picture result from an earlier check is reused.
QList<Problem> checkContentFolder(const QString &folder)
{
    return ContentChecker(folder).checkFolder();
}

QList<Problem> checkContent(const content::ContentRoot &content)
{
    return ContentChecker(content).checkFolder();
}

} // namespace mapovnik::check
