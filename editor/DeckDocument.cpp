/*
 * Holds the deck of one content folder in memory, turns its deck file into quartets and back, and
 * keeps newly made pictures until they are saved. open() and create() both end in startOn(), which
 * replaces the whole state. Edits build new records and hand them to pushChange(), which pushes a
 * ChangeQuartets; its redo() calls apply(), which alters m_deck and m_count and emits a signal.
 * quartet() fills empty candidates for display, checks and saving, while edits start from the
 * stored records. save() writes pictures before the deck file, then makes the written state the
 * new m_saved, from which deckBytes() reuses unchanged lines.
 */
#include "editor/DeckDocument.h"

#include "base/ContentRead.h"
#include "base/Error.h"
#include "base/FileWrite.h"
#include "base/Plural.h"
#include "base/SystemError.h"
#include "content/ContentFiles.h"
#include "formats/Codepage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

#include <cerrno>
#include <unistd.h>

namespace mapovnik::editor {

namespace {

constexpr qint64 MaxDeckFileBytes = 16 * 1024 * 1024;
const QSize MaxContentPicture(4000, 4000);

// Reads a picture of the content folder into bytes and points reader at it,
// when it is a regular file of picture size whose size the reader can tell
// and that is no larger than a content picture may be.
bool openContentPicture(const QString &path, QBuffer &bytes, QImageReader &reader)
{
    // The file is read whole and decoded from memory, so the checks below and the later decoding
    // see the same bytes even if the file changes in between.
    base::ReadResult read = base::readRegularFile(path, base::MaxPictureBytes);
    if (read.status != base::ReadStatus::Ok)
        return false;
    bytes.setData(std::move(read.bytes));
    bytes.open(QIODevice::ReadOnly);
    // The reader keeps a bare pointer to the buffer, so bytes must outlive reader; callers declare
    // bytes before reader, which destroys them in the right order.
    reader.setDevice(&bytes);
    // Only what the game reads: an SVG named .jpg would be drawn with the
    // files it names.
    if (reader.format() != "jpeg" && reader.format() != "bmp")
        return false;
    // The size comes from the picture's header, so an oversized picture is refused before its
    // pixels are decoded. Both limits are inclusive: 4000 x 4000 passes, 4001 x 10 does not. A
    // size the reader cannot tell is invalid and refused too.
    const QSize size = reader.size();
    return size.isValid() && size.width() <= MaxContentPicture.width()
        && size.height() <= MaxContentPicture.height();
}

// A picture file the game can open: a regular file (a link to one counts).
bool isRegularPicture(const QString &path)
{
    return QFileInfo(path).isFile();
}
// Removes the new files of a save that never finished (the editor was
// killed while saving): obj/data.csv.mapovnik-XXXXXX and
// obj/NAME.jpg.mapovnik-XXXXXX, as content::FileWriter names them, and
// only regular files; a teacher's own data.csv.backup stays.
void removeLeftovers(const QString &folder)
{
    const QDir obj(QDir(folder).filePath(QStringLiteral("obj")));
    // Anchored at both ends, with exactly six letters or digits at the end:
    // ryba_v.jpg.mapovnik-a1B2c3 matches, while ryba_v.jpg and ryba_v.jpg.mapovnik-a1B2 do not.
    static const QRegularExpression leftover(QStringLiteral("^(data\\.csv|[A-Za-z0-9_-]+\\.jpg)\\.mapovnik-[A-Za-z0-9]{6}$"));
    for (const QFileInfo &info : obj.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (leftover.match(info.fileName()).hasMatch())
            QFile::remove(info.filePath());
    }
}
} // namespace

// One step of the history: some quartets before and after.
class ChangeQuartets : public QUndoCommand
{
public:
    // before and after must hold the same quartet numbers, as pushChange() builds them; otherwise
    // undo() would leave records that redo() had changed.
    ChangeQuartets(DeckDocument *document, QMap<int, Quartet> before, QMap<int, Quartet> after, int countBefore,
                   int countAfter, const QString &text, int mergeKey)
        : QUndoCommand(text)
        , m_document(document)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_countBefore(countBefore)
        , m_countAfter(countAfter)
        , m_mergeKey(mergeKey)
    {
    }

    // QUndoStack::push() calls redo() at once, so this is also how an edit takes effect the first
    // time.
    void redo() override { m_document->apply(m_after, m_countAfter); }
    void undo() override { m_document->apply(m_before, m_countBefore); }
    // Typing into one caption is one step.
    int id() const override { return m_mergeKey < 0 ? -1 : 1; }
    // The stack offers a command here when both ids are equal and not -1. All typing commands
    // share id 1, so the merge key has to tell one caption from another. The cast relies on no
    // other command class on this stack returning 1.
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = static_cast<const ChangeQuartets *>(other);
        if (next->m_mergeKey != m_mergeKey || next->m_countAfter != m_countAfter)
            return false;
        // m_before stays that of the first keystroke, so after typing "r", "ry", "ryb" a single
        // undo brings back the caption from before the "r".
        m_after = next->m_after;
        return true;
    }

private:
    // Not owned: the document owns the stack, and the stack owns this command.
    DeckDocument *m_document;
    QMap<int, Quartet> m_before;
    QMap<int, Quartet> m_after;
    int m_countBefore;
    int m_countAfter;
    int m_mergeKey;
};

// Works on a copy, so the stored deck keeps its gaps and the filling follows later edits. Slot 0
// is the big picture, slot 1 the correct partner, and slots 2 to 4 are the wrong candidates that
// may be filled.
Quartet withDeckCandidates(const Deck &deck, int count, int k)
{
    Quartet q = deck[k];
    // Both parts must be empty: a slot with just a picture or just a caption counts as the
    // teacher's work in progress and is left alone.
    const auto isEmpty = [&q](int c) { return q.Pictures[c].isEmpty() && q.Captions[c].trimmed().isEmpty(); };
    if (q.Pictures[0].isEmpty() || q.Pictures[1].isEmpty() || q.Captions[1].trimmed().isEmpty())
        return q;
    int slot = 2;
    // Moves slot to the next empty candidate, or to 5 when none is left, which ends the loop
    // below.
    const auto nextEmpty = [&] {
        while (slot <= 4 && !isEmpty(slot))
            ++slot;
    };
    nextEmpty();
    // A count of 0 or 1 gives no step at all, so the remainder below never divides by zero.
    for (int step = 1; step < count && slot <= 4; ++step) {
        // Walks round the deck from k + 1 without reaching k itself. With count 5 and k 4, steps 1
        // to 4 give quartets 5, 1, 2 and 3.
        const Quartet &other = deck[(k - 1 + step) % count + 1];
        const QString &picture = other.Pictures[1];
        const QString caption = other.Captions[1].trimmed();
        if (picture.isEmpty() || caption.isEmpty())
            continue;
        // Compared with the slots filled so far as well as the teacher's own, including own
        // candidates in later slots. An equal picture or an equal caption is enough to refuse the
        // partner.
        bool taken = picture == q.Pictures[0];
        for (int c = 1; c <= 4 && !taken; ++c)
            taken = picture == q.Pictures[c] || caption == q.Captions[c].trimmed();
        if (taken)
            continue;
        q.Pictures[slot] = picture;
        q.Captions[slot] = caption;
        ++slot;
        nextEmpty();
    }
    return q;
}

DeckDocument::DeckDocument(QObject *parent)
    : QObject(parent)
{
}

QString DeckDocument::objPath(const QString &name) const
{
    return QDir(m_folder).filePath(content::pictureFile(name));
}

// Everything is parsed into local variables and handed over by startOn() at the very end, so an
// exception on the way leaves the document untouched.
void DeckDocument::open(const QString &folder, bool tidy)
{
    const QString path = QDir(folder).filePath(content::DeckFile);
    // Only a regular file of deck size is read: a FIFO or a device as
    // data.csv would never end.
    const QString shown = QDir::toNativeSeparators(path);
    base::ReadResult read = base::readRegularFile(path, MaxDeckFileBytes);
    switch (read.status) {
    case base::ReadStatus::Ok:
        break;
    case base::ReadStatus::Missing:
        throw base::Error(QStringLiteral("Ve složce %1 není soubor kvartet obj/data.csv.")
                        .arg(QDir::toNativeSeparators(folder)));
    case base::ReadStatus::NotRegular:
        throw base::Error(QStringLiteral("%1 není obyčejný soubor.").arg(shown));
    case base::ReadStatus::TooLarge:
        throw base::Error(QStringLiteral("Soubor kvartet %1 nejde otevřít: %2.").arg(shown, read.reason));
    case base::ReadStatus::Failed:
        throw base::Error(QStringLiteral("Soubor kvartet %1 nejde přečíst: %2.").arg(shown, read.reason));
    }
    const QByteArray bytes = std::move(read.bytes);

    QStringList notes;
    // The game stops at a Ctrl+Z; what follows it is kept for the save.
    const qsizetype ctrlZ = bytes.indexOf('\x1a');
    // A view into bytes, not a copy, so bytes must stay alive and unchanged while head is used.
    const QByteArrayView head = ctrlZ < 0 ? QByteArrayView(bytes) : QByteArrayView(bytes).first(ctrlZ);
    QList<QByteArray> lines;
    qsizetype pos = 0;
    // Splits at CR LF, a lone LF or a lone CR, up to DeckSize lines. A line break at the very end
    // adds no empty line: "a\r\nb\r\n" gives "a" and "b".
    while (pos < head.size() && lines.size() < DeckSize) {
        qsizetype end = pos;
        while (end < head.size() && head[end] != '\r' && head[end] != '\n')
            ++end;
        lines.append(head.sliced(pos, end - pos).toByteArray());
        pos = end;
        if (pos < head.size())
            pos += (head[pos] == '\r' && pos + 1 < head.size() && head[pos + 1] == '\n') ? 2 : 1;
    }
    // Taken from bytes and not from head, so when the lines ran out at a Ctrl+Z the tail begins
    // with that Ctrl+Z.
    QByteArray tail = bytes.mid(pos);

    Deck deck;
    const bool utf8 = formats::codepage::looksLikeUtf8(head);
    if (utf8) {
        // Read as the teacher wrote it; saving writes windows-1250.
        notes << QStringLiteral("Soubor kvartet byl uložen v jiném kódování znaků, než jaké hra čte. "
                                "Editor ho při uložení převede.");
        QByteArrayView text = head;
        if (text.startsWith("\xef\xbb\xbf"))
            text = text.sliced(3);
        // The deck has all DeckSize records even when the file is shorter; numbers past the last
        // line are split from an empty line.
        for (int k = 1; k <= DeckSize; ++k) {
            QByteArray line = k <= lines.size() ? lines[k - 1] : QByteArray();
            // The byte order mark would otherwise become part of the first field of quartet 1.
            if (k == 1 && line.startsWith("\xef\xbb\xbf"))
                line.remove(0, 3);
            deck[k] = splitDeckLine(QString::fromUtf8(line));
        }
        lines.clear(); // no line is written back as it was
    } else {
        for (int k = 1; k <= DeckSize; ++k)
            deck[k] = splitDeckLine(k <= lines.size() ? formats::codepage::decode(lines[k - 1]) : QString());
    }
    // Works on a copy because replace() changes the array in place. A tail of nothing but Ctrl+Z
    // and white space gives no note, though it is still kept for the save.
    if (!QByteArray(tail).replace('\x1a', "").trimmed().isEmpty())
        notes << QStringLiteral("Soubor kvartet má víc než %1 řádků. Hra čte jen prvních %1; "
                                "další řádky editor nechá, jak jsou.").arg(DeckSize);

    // Done only after the deck file has been read, so a folder that fails to open is not changed.
    if (tidy)
        removeLeftovers(folder);
    startOn(folder, deck, lines, tail, notes);
}

void DeckDocument::create(const QString &folder)
{
    startOn(folder, Deck{}, {}, {}, {});
}

namespace {

// The number of the last quartet that is not empty, 0 for none.
int lastQuartet(const Deck &deck)
{
    // Counts down from the end, so gaps keep their numbers: with quartets 1, 2 and 5 filled the
    // result is 5, not 3.
    int last = DeckSize;
    while (last > 0 && deck[last] == Quartet{})
        --last;
    return last;
}

} // namespace

void DeckDocument::startOn(const QString &folder, const Deck &deck, const QList<QByteArray> &lines,
                           const QByteArray &tail, const QStringList &notes)
{
    // The old commands hold records of the previous deck, and undoing one would write them into
    // the new one.
    m_undo.clear();
    m_folder = folder;
    m_deck = deck;
    // Something after the last line read is kept: the deck then has all
    // its lines.
    m_count = tail.isEmpty() ? lastQuartet(deck) : DeckSize;
    // m_saved and m_savedLines describe the same file and must change together: deckBytes()
    // compares a quartet with m_saved[k] and then writes m_savedLines[k - 1]. An empty line list
    // makes it encode all quartets anew.
    m_saved = deck;
    m_savedLines = lines;
    m_tail = tail;
    m_notes = notes;
    m_made.clear();
    m_madeKeys.clear();
    m_removed.clear();
    // Thumbnails are keyed by picture name alone, and the same name in another folder may be
    // another picture.
    m_thumbnails.clear();
    m_checker = std::make_unique<check::ContentChecker>(folder);
    m_undo.setClean();
    // Emitted last, so a listener that reads the document at once finds the whole new state.
    Q_EMIT deckReset();
}

QString DeckDocument::captionProblem(const QString &text)
{
    if (text.contains(u';'))
        return QStringLiteral("Znak „;“ nejde použít: v souboru kvartet odděluje sloupce.");
    // Line breaks and tabs fall below 0x20 (LF is 0x0a, tab 0x09), so this one test covers them;
    // 0x7f is DEL.
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QStringLiteral("Popisek musí být na jednom řádku, bez tabulátorů a řídicích znaků.");
    if (const QString problem = deckFieldProblem(text); !problem.isEmpty())
        return QStringLiteral("Popisek %1.").arg(problem);
    QStringList missing;
    // Collects all the characters before reporting, so the teacher sees them in one message.
    for (const char32_t character : formats::codepage::unencodable(text))
        missing << formats::codepage::describeCharacter(character);
    if (!missing.isEmpty())
        return QStringLiteral("Znak %1 nejde v balíčku uložit, hra ho neumí ukázat. Napište ho jinak.")
            .arg(missing.join(QStringLiteral(", ")));
    return {};
}

// Undo, redo and new edits all change the deck here. The records and the count are both set before
// a signal goes out, so a listener never sees one without the other.
void DeckDocument::apply(const QMap<int, Quartet> &quartets, int count)
{
    for (auto it = quartets.begin(); it != quartets.end(); ++it)
        m_deck[it.key()] = it.value();
    const bool counted = count != m_count;
    m_count = count;
    // Several records or a new count may shift the numbering, so listeners are told to reread the
    // deck; a change within one quartet names just that quartet.
    if (quartets.size() > 1 || counted) {
        Q_EMIT deckReset();
    } else {
        for (auto it = quartets.begin(); it != quartets.end(); ++it)
            Q_EMIT quartetChanged(it.key());
    }
}

// The common end of the edits. A negative countAfter means the count stays as it is, and a
// negative mergeKey makes a step that is never merged.
void DeckDocument::pushChange(QMap<int, Quartet> after, const QString &what, int mergeKey, int countAfter)
{
    if (countAfter < 0)
        countAfter = m_count;
    QMap<int, Quartet> before;
    for (auto it = after.begin(); it != after.end(); ++it)
        before.insert(it.key(), m_deck[it.key()]);
    // An edit that changes nothing adds no step, so it neither marks the document as modified nor
    // drops the steps that could be redone.
    if (before == after && countAfter == m_count)
        return;
    m_undo.push(new ChangeQuartets(this, std::move(before), std::move(after), m_count, countAfter, what, mergeKey));
}

bool DeckDocument::isFromDeck(int k, int slot) const
{
    const Quartet &own = m_deck[k];
    // Slots 0 and 1 are never filled from the deck. For the others the stored slot must be empty
    // while the filled quartet has a picture there.
    return slot >= 2 && own.Pictures[slot].isEmpty() && own.Captions[slot].trimmed().isEmpty()
        && !quartet(k).Pictures[slot].isEmpty();
}

// A candidate filled from the deck becomes the quartet's own once the
// teacher changes its picture or caption.
static Quartet ownedForEdit(const DeckDocument &document, int k, int slot)
{
    Quartet q = document.ownQuartet(k);
    if (document.isFromDeck(k, slot)) {
        // Both halves are taken over even when just one is being edited. Were only a new caption
        // stored, the slot would no longer count as empty, the filling would skip it and its
        // picture would vanish.
        const Quartet filled = document.quartet(k);
        q.Pictures[slot] = filled.Pictures[slot];
        q.Captions[slot] = filled.Captions[slot];
    }
    return q;
}

void DeckDocument::setCaption(int k, int slot, const QString &text)
{
    // Checked before anything is pushed, so a refused caption leaves no step in the history.
    const QString problem = captionProblem(text);
    if (!problem.isEmpty())
        throw base::Error(problem);
    Quartet q = ownedForEdit(*this, k, slot);
    q.Captions[slot] = text;
    // The merge key is unique for each caption because slots stay below 10: quartet 12, slot 3
    // gives 123. Typing on in the same slot can merge; moving to another slot starts a new step.
    pushChange({{k, q}}, QStringLiteral("popisek v kvartetu %1").arg(k), k * 10 + slot);
}

void DeckDocument::setPicture(int k, int slot, const QString &sourcePath, Fit fit)
{
    // Comes first because it can throw; the quartet is then unchanged.
    const QString name = makePicture(sourcePath, slotSize(slot), fit);
    Quartet q = ownedForEdit(*this, k, slot);
    q.Pictures[slot] = name;
    pushChange({{k, q}}, QStringLiteral("obrázek v kvartetu %1").arg(k));
}

void DeckDocument::setTextCard(int k, int slot, bool textOnly)
{
    Quartet q = ownedForEdit(*this, k, slot);
    // Already in the wanted state, so a picture that is there is not cleared by switching off a
    // text card that never was.
    if (content::isTextCard(q.Pictures[slot]) == textOnly)
        return;
    // Switching back clears the picture name but keeps the caption, and with a caption left the
    // slot is not filled from the deck again.
    q.Pictures[slot] = textOnly ? QString::fromUtf16(content::TextCardName) : QString();
    pushChange({{k, q}}, textOnly ? QStringLiteral("jen text v kvartetu %1").arg(k)
                                  : QStringLiteral("obrázek místo textu v kvartetu %1").arg(k));
}

void DeckDocument::setPicture(int k, int slot, const FittedPicture &picture)
{
    const QString name = adoptPicture(picture);
    Quartet q = ownedForEdit(*this, k, slot);
    q.Pictures[slot] = name;
    pushChange({{k, q}}, QStringLiteral("obrázek v kvartetu %1").arg(k));
}

void DeckDocument::setFit(int k, int slot, Fit fit)
{
    // Looks at the stored record, so a candidate filled from the deck is not refitted. A picture
    // that came with the folder has no entry in m_made, hence no known source, and nothing
    // happens.
    const auto made = m_made.constFind(m_deck[k].Pictures[slot]);
    if (made == m_made.cend() || made->fit == fit)
        return;
    // made points into m_made and must not be used after this call: adoptPicture() may insert a
    // new entry and rehash the table. The old picture keeps its own entry, so undo still finds it.
    const QString name = makePicture(made->source, made->size, fit);
    Quartet q = m_deck[k];
    q.Pictures[slot] = name;
    pushChange({{k, q}}, QStringLiteral("přizpůsobení obrázku v kvartetu %1").arg(k));
}

void DeckDocument::setFit(int k, int slot, const FittedPicture &picture)
{
    const QString name = adoptPicture(picture);
    Quartet q = m_deck[k];
    q.Pictures[slot] = name;
    pushChange({{k, q}}, QStringLiteral("přizpůsobení obrázku v kvartetu %1").arg(k));
}

void DeckDocument::replaceDeck(const Deck &deck, const QString &what)
{
    QMap<int, Quartet> after;
    // All DeckSize records go into the step, empty ones too. When 12 quartets replace 30, records
    // 13 to 30 are thereby emptied, and undo restores them.
    for (int k = 1; k <= DeckSize; ++k)
        after.insert(k, deck[k]);
    pushChange(after, what, -1, lastQuartet(deck));
}

void DeckDocument::appendDeck(const Deck &deck, const QString &what)
{
    const int added = lastQuartet(deck);
    // The limit is checked before the step is built: with DeckSize 89, a deck of 80 takes 9 more
    // but not 10. A deck with nothing to add passes, and pushChange() then drops the empty step.
    if (m_count + added > DeckSize)
        throw base::Error(QStringLiteral("Balíček má %1 a tabulka %2; dohromady by to bylo víc, než hra přečte (nejvýš %3). "
                                   "Balíček zůstal beze změny.")
                        .arg(base::quartetCount(m_count), base::quartetCount(added))
                        .arg(DeckSize));
    QMap<int, Quartet> after;
    for (int k = 1; k <= added; ++k)
        after.insert(m_count + k, deck[k]);
    pushChange(after, what, -1, m_count + added);
}

int DeckDocument::addQuartet()
{
    if (m_count >= DeckSize)
        throw base::Error(QStringLiteral("Balíček už má %1, víc jich hra nepřečte.").arg(base::quartetCount(DeckSize)));
    const int k = m_count + 1;
    // Record k is empty already, so the new count is the only difference; without it pushChange()
    // would see no change and add no step.
    pushChange({{k, Quartet{}}}, QStringLiteral("nové kvarteto %1").arg(k), -1, k);
    return k;
}

int DeckDocument::duplicateQuartet(int k)
{
    if (k < 1 || k > m_count)
        return 0;
    if (m_count >= DeckSize)
        throw base::Error(QStringLiteral("Balíček už má %1, víc jich hra nepřečte.").arg(base::quartetCount(DeckSize)));
    QMap<int, Quartet> after;
    after.insert(k + 1, m_deck[k]);
    // Reads from m_deck and writes to after, so no record is overwritten before it is copied. For
    // k 2 of 4, records 3, 4 and 5 receive the old 2, 3 and 4.
    for (int i = k + 1; i <= m_count; ++i)
        after.insert(i + 1, m_deck[i]);
    pushChange(after, QStringLiteral("kopie kvarteta %1").arg(k), -1, m_count + 1);
    return k + 1;
}

void DeckDocument::removeQuartet(int k)
{
    if (k < 1 || k > m_count)
        return;
    QMap<int, Quartet> after;
    for (int i = k; i < m_count; ++i)
        after.insert(i, m_deck[i + 1]);
    // The last record has moved up, so its old place is cleared to keep the records after count()
    // empty. For k 2 of 4, records 2 and 3 receive the old 3 and 4, and record 4 becomes empty.
    after.insert(m_count, Quartet{});
    pushChange(after, QStringLiteral("smazání kvarteta %1").arg(k), -1, m_count - 1);
}

void DeckDocument::moveQuartet(int k, int by)
{
    const int to = k + by;
    if (k < 1 || k > m_count || to < 1 || to > m_count || (by != 1 && by != -1))
        return;
    // Both sides are copied from m_deck before the step is applied, so the swap needs no
    // temporary.
    pushChange({{k, m_deck[to]}, {to, m_deck[k]}}, QStringLiteral("přesun kvarteta %1").arg(k));
}

QString DeckDocument::makePicture(const QString &sourcePath, QSize size, Fit fit)
{
    const QByteArray source = readSourceBytes(sourcePath);
    // The key is made from the contents of the source and not its path, so a renamed copy finds
    // the picture already made and is not fitted again.
    if (const auto known = m_madeKeys.constFind(pictureKey(source, size, fit)); known != m_madeKeys.cend())
        return *known;
    return adoptPicture(fittedPicture(source, sourcePath, size, fit));
}

QString DeckDocument::adoptPicture(const FittedPicture &picture)
{
    if (const auto known = m_madeKeys.constFind(picture.key); known != m_madeKeys.cend())
        return *known;
    // A name of its own: neither in obj/ nor made nor used by the deck.
    QSet<QString> used;
    // Names in the deck count even when their file is missing; otherwise a new picture would
    // silently appear in the quartets that name the missing one.
    for (int k = 1; k <= DeckSize; ++k)
        for (const QString &name : m_deck[k].Pictures)
            used.insert(name.toLower());
    const QString base =
        baseNameFor(picture.source) + (picture.size == BigPictureSize ? QStringLiteral("_v") : QString());
    QString name = base;
    // The first repeat gets 2: from the base ryba come ryba, ryba2, ryba3; from ryba_v come
    // ryba_v, ryba_v2.
    for (int n = 2;; ++n) {
        const bool taken = used.contains(name.toLower()) || m_made.contains(name)
            || QFileInfo::exists(objPath(name));
        if (!taken)
            break;
        name = base + QString::number(n);
    }
    // Entries stay until another deck is opened or created, even when undo takes the name out of
    // the deck, so a redo still has its picture. The last value says that the file is not in obj/
    // yet.
    m_made.insert(name, Made{picture.source, picture.size, picture.fit, picture.jpeg, false});
    m_madeKeys.insert(picture.key, name);
    return name;
}

QImage DeckDocument::picture(int k, int slot) const
{
    const QString name = quartet(k).Pictures[slot];
    if (name.isEmpty())
        return {};
    // Looked up before the disk, because a picture made in this session may not have been written.
    if (const auto made = m_made.constFind(name); made != m_made.cend())
        return QImage::fromData(made->jpeg, "jpeg");
    // A name may come straight from the deck file, so it is checked before a path is built from
    // it.
    if (!content::isSafePictureName(name))
        return {};
    QBuffer bytes;
    QImageReader reader;
    if (!openContentPicture(objPath(name), bytes, reader))
        return {};
    return reader.read();
}

QImage DeckDocument::thumbnail(int k) const
{
    // The stored record is enough here, since the big picture is never filled from the deck.
    const QString &name = m_deck[k].Pictures[0];
    if (name.isEmpty())
        return {};
    if (const auto made = m_made.constFind(name); made != m_made.cend()) {
        // Scaled while it is decoded, as the pictures on disk below.
        QBuffer bytes;
        bytes.setData(made->jpeg);
        bytes.open(QIODevice::ReadOnly);
        QImageReader reader(&bytes, "jpeg");
        // The picture fits within 80 x 60 with its proportions kept: 640 x 480 becomes 80 x 60,
        // and 400 x 800 becomes 30 x 60.
        reader.setScaledSize(reader.size().scaled(80, 60, Qt::KeepAspectRatio));
        return reader.read();
    }
    if (const auto known = m_thumbnails.constFind(name); known != m_thumbnails.cend())
        return *known;
    QImage thumb;
    QBuffer bytes;
    QImageReader reader;
    if (content::isSafePictureName(name) && openContentPicture(objPath(name), bytes, reader)) {
        // The JPEG reader scales while it decodes.
        reader.setScaledSize(reader.size().scaled(80, 60, Qt::KeepAspectRatio));
        thumb = reader.read();
    }
    // A failed read is remembered too, as a null image, so a missing file is not tried again each
    // time the list is drawn.
    m_thumbnails.insert(name, thumb);
    return thumb;
}

QList<check::Problem> DeckDocument::checkQuartet(int k) const
{
    if (!m_checker)
        return {};
    const Quartet q = quartet(k);
    for (const QString &name : q.Pictures) {
        const auto made = m_made.constFind(name);
        // Pictures not yet written are announced to the checker with their format and size, as it
        // cannot find them in obj/. Those already written are left for it to examine as files.
        if (made != m_made.cend() && !made->written)
            m_checker->assumePicture(content::pictureFile(name), "jpeg", made->size);
    }
    return m_checker->checkQuartet(k, q);
}

std::optional<Fit> DeckDocument::fitOf(int k, int slot) const
{
    const auto made = m_made.constFind(m_deck[k].Pictures[slot]);
    if (made == m_made.cend())
        return std::nullopt;
    return made->fit;
}

QString DeckDocument::sourceOf(int k, int slot) const
{
    const auto made = m_made.constFind(m_deck[k].Pictures[slot]);
    return made == m_made.cend() ? QString() : made->source;
}

bool DeckDocument::isComplete(int k) const
{
    // The qualified name reaches the free function of the outer namespace; unqualified, the member
    // would hide it.
    return mapovnik::isComplete(quartet(k));
}

int DeckDocument::completeCount() const
{
    int count = 0;
    for (int k = 1; k <= m_count; ++k)
        count += isComplete(k);
    return count;
}

QStringList DeckDocument::unusedPictures() const
{
    // Neither the deck being edited nor the one on disk may lose a picture.
    QSet<QString> used;
    // The stored records suffice: a candidate filled from the deck is the partner of another
    // quartet, so its name is already among them.
    for (int k = 1; k <= DeckSize; ++k)
        for (const Quartet *q : {&m_deck[k], &m_saved[k]})
            for (const QString &name : q->Pictures)
                used.insert(name);
    // Only v followed by nothing but digits is a teaser: v12 is left out of the list, while v12a
    // can appear in it.
    static const QRegularExpression teaser(QStringLiteral("^v[0-9]+$"));
    QStringList unused;
    const QDir obj(QDir(m_folder).filePath(QStringLiteral("obj")));
    for (const QString &file : obj.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name)) {
        const QString name = file.chopped(4);
        if (!used.contains(name) && !teaser.match(name).hasMatch())
            unused << name;
    }
    return unused;
}

void DeckDocument::removePictures(const QStringList &names)
{
    for (const QString &name : names) {
        if (!content::isSafePictureName(name))
            continue;
        const QString path = objPath(name);
        // Kept in memory: an undo or a new choice of the same picture brings
        // the name back, and the save writes the picture again.
        if (auto made = m_made.find(name); made != m_made.end()) {
            made->written = false;
        } else {
            base::ReadResult read = base::readRegularFile(path, base::MaxPictureBytes);
            if (read.status == base::ReadStatus::Ok)
                m_removed.insert(name, std::move(read.bytes));
        }
        // A file already gone counts as deleted. For a symbolic link, unlink() removes the link
        // and not the file it points to.
        if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
            throw base::Error(QStringLiteral("Obrázek %1 nejde smazat: %2.")
                            .arg(base::quotedPath(path), base::systemErrorReason(errno)));
        m_thumbnails.remove(name);
    }
    if (m_checker)
        m_checker->forgetFiles();
}

int DeckDocument::fileLines() const
{
    // Uses the last quartet with content rather than m_count, so empty quartets added at the end
    // get no line. With a tail all DeckSize lines are written, which keeps the tail behind them.
    return m_tail.isEmpty() ? lastQuartet(m_deck) : DeckSize;
}

QByteArray DeckDocument::deckBytes() const
{
    QByteArray out;
    out.reserve(8192);
    const int lines = fileLines();
    for (int k = 1; k <= lines; ++k) {
        // Candidates filled from the deck are written as ordinary ones.
        const Quartet q = quartet(k);
        // q has its candidates filled in while m_saved holds the stored record, so a quartet that
        // takes candidates from the deck differs here and is encoded anew.
        if (k <= m_savedLines.size() && q == m_saved[k]) {
            // Unchanged: written back byte for byte.
            out += m_savedLines[k - 1];
        } else if (q != Quartet{}) {
            try {
                out += formats::codepage::encode(deckLine(q));
            } catch (const base::Error &error) {
                throw base::Error(QStringLiteral("Kvarteto %1: %2").arg(k).arg(error.message()));
            }
        }
        // An empty quartet before the last one still gets its line break, or the quartets after it
        // would move up by one.
        out += "\r\n";
    }
    out += m_tail;
    return out;
}

QString DeckDocument::saveAs(const QString &folder)
{
    const QString before = m_folder;
    // The written flags speak of the old folder. They are cleared so that save() writes the used
    // pictures into the new one, and remembered in case it fails.
    QHash<QString, bool> written;
    for (auto it = m_made.begin(); it != m_made.end(); ++it) {
        written.insert(it.key(), it->written);
        it->written = false;
    }
    // Must be set before save(), which takes its paths from m_folder.
    m_folder = folder;
    try {
        const QString warning = save();
        m_checker = std::make_unique<check::ContentChecker>(folder);
        m_thumbnails.clear();
        Q_EMIT deckReset();
        return warning;
    } catch (const base::Error &) {
        m_folder = before;
        // A save that failed halfway may have set some flags for the other folder; the remembered
        // values hold for the folder now current again.
        for (auto it = m_made.begin(); it != m_made.end(); ++it)
            it->written = written.value(it.key());
        throw;
    }
}

QString DeckDocument::save()
{
    if (!isOpen())
        return {};
    // Encoded before the folder is touched, so a character that cannot be saved stops the save
    // with nothing written.
    const QByteArray bytes = deckBytes();
    const QString where = QDir::toNativeSeparators(m_folder);
    try {
        base::createFolders(QDir(m_folder).filePath(QStringLiteral("obj")));
    } catch (const base::Error &e) {
        throw base::Error(QStringLiteral("%1\nBalíček nebyl uložen.").arg(e.message()));
    }

    // The pictures first: a deck file never names a picture not yet written.
    QSet<QString> used;
    for (int k = 1; k <= DeckSize; ++k)
        for (const QString &name : m_deck[k].Pictures)
            if (!name.isEmpty())
                used.insert(name);
    const auto writePicture = [&](const QString &name, const QByteArray &jpeg) {
        try {
            base::writeFileSafely(objPath(name), jpeg);
        } catch (const base::Error &e) {
            throw base::Error(QStringLiteral("Obrázek %1.jpg nejde uložit do složky %2. %3\n"
                                       "Balíček nebyl uložen, předchozí zůstal beze změny.")
                            .arg(name, where, e.message()));
        }
    };
    // Pictures the deck no longer names, for instance after an undo, are not written but stay in
    // memory for a redo.
    for (auto it = m_made.begin(); it != m_made.end(); ++it) {
        if (!used.contains(it.key()))
            continue;
        // Written earlier, but gone since (deleted as unused, or by hand).
        if (it->written && isRegularPicture(objPath(it.key())))
            continue;
        writePicture(it.key(), it->jpeg);
        it->written = true;
    }
    for (auto it = m_removed.begin(); it != m_removed.end();) {
        if (used.contains(it.key()) && !isRegularPicture(objPath(it.key()))) {
            writePicture(it.key(), it.value());
            // erase() returns the next entry, so the iterator moves on in just one of the two
            // branches.
            it = m_removed.erase(it);
        } else {
            ++it;
        }
    }
    // No change goes out naming a picture that is not there. A picture the
    // deck on disk already named in that place and that is missing is the
    // folder's old fault: the save goes on and says so.
    QStringList missing;
    QStringList missingBefore;
    for (int k = 1; k <= DeckSize; ++k) {
        for (int slot = 0; slot < 5; ++slot) {
            const QString &name = m_deck[k].Pictures[slot];
            if (name.isEmpty() || isRegularPicture(objPath(name)))
                continue;
            const QString shown = QStringLiteral("%1.jpg (kvarteto %2)").arg(name).arg(k);
            if (m_saved[k].Pictures[slot] == name)
                missingBefore << shown;
            else
                missing << shown;
        }
    }
    // Names at most five pictures: of seven missing ones, the first five are listed, followed by
    // an ellipsis.
    const auto someOf = [](const QStringList &list) -> QString {
        return list.mid(0, 5).join(QStringLiteral(", ")) + (list.size() > 5 ? QStringLiteral(", …") : QString());
    };
    if (!missing.isEmpty())
        throw base::Error(QStringLiteral("Ve složce obj chybí obrázky, které balíček používá: %1.\n"
                                   "Vyberte je znovu. Balíček nebyl uložen, předchozí zůstal beze změny.")
                        .arg(someOf(missing)));

    try {
        base::writeFileSafely(QDir(m_folder).filePath(content::DeckFile), bytes);
    } catch (const base::Error &e) {
        throw base::Error(QStringLiteral("Soubor kvartet nejde uložit do složky %1. %2\n"
                                   "Předchozí balíček zůstal beze změny.")
                        .arg(where, e.message()));
    }

    // Reached only when the deck file has been written, so after a failed save m_saved still
    // describes the old one.
    m_saved = m_deck;
    m_savedLines.clear();
    qsizetype pos = 0;
    // Neither the deck nor the tail has changed since deckBytes(), so this is the number of lines
    // it wrote. They are cut out of the written bytes: "a\r\n\r\nb\r\n" gives "a", an empty line
    // and "b".
    const int lines = fileLines();
    for (int k = 1; k <= lines; ++k) {
        const qsizetype end = bytes.indexOf("\r\n", pos);
        m_savedLines.append(bytes.mid(pos, end - pos));
        pos = end + 2;
    }
    // Makes isModified() false. Qt does not merge into the step at the clean state, so typing on
    // after a save starts a new step.
    m_undo.setClean();
    if (missingBefore.isEmpty())
        return {};
    return QStringLiteral("Balíček je uložený, ale ve složce obj chybí obrázky, které používá: %1. "
                          "Hra ho nespustí, dokud je nedoplníte.")
        .arg(someOf(missingBefore));
}

} // namespace mapovnik::editor
