/*
 * Turns a spreadsheet, a CSV table or plain text into one ordered list of pupils and matches names
 * against it. read() loads the file under a size limit and hands the bytes to parse(), which picks
 * the format by the file name. Rows of either kind go through add(), so cleaning, heading test and
 * pupil limit are the same for both. choices() and pupilOf() build the same "name (class)" text,
 * which is how a chosen entry finds its pupil again.
 */
#include "results/ClassList.h"

#include "base/ContentRead.h"
#include "formats/CsvTable.h"
#include "base/Error.h"
#include "formats/Spreadsheet.h"
#include "base/SystemError.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>

namespace mapovnik {

namespace {

// A whole school fits.
constexpr int MaxPupils = 5000;
constexpr qint64 MaxTextBytes = 1 << 20;

// A key for comparing only, not for storing: " Jan  NOVÁK " becomes "jan novák".
QString folded(const QString &text)
{
    return text.simplified().toCaseFolded();
}

bool isHeading(const QString &className, const QString &name)
{
    const QString first = folded(className);
    const QString second = folded(name);
    return (first == u"třída" || first == u"trida" || first == u"class") &&
           (second.startsWith(u"jméno") || second.startsWith(u"jmeno") || second == u"žák" ||
            second == u"name");
}

void add(QList<Pupil> &pupils, const QString &className, const QString &name)
{
    const QString cleanName = name.simplified();
    if (cleanName.isEmpty() || pupils.size() >= MaxPupils)
        return;
    // Blank rows are not appended, so a heading below them is still recognised. Once the list
    // holds a pupil, a row that reads like a heading is kept as one.
    if (pupils.isEmpty() && isHeading(className, cleanName))
        return;
    pupils.append({className.simplified(), cleanName});
}

} // namespace

ClassList::ClassList(QList<Pupil> pupils)
    : m_pupils(std::move(pupils))
{
}

ClassList ClassList::read(const QString &path)
{
    const qint64 limit = formats::isSpreadsheetFile(path) ? formats::MaxSpreadsheetBytes : MaxTextBytes;
    const base::ReadResult file = base::readRegularFile(path, limit);
    if (file.status != base::ReadStatus::Ok)
        throw base::Error(QStringLiteral("Seznam třídy %1 nejde přečíst: %2.").arg(base::quotedPath(path), file.reason));
    try {
        return parse(file.bytes, path);
    } catch (const base::Error &error) {
        // Errors thrown by parse() itself do not name the file, so the path is added here.
        throw base::Error(QStringLiteral("Seznam třídy %1 nejde přečíst: %2").arg(base::quotedPath(path), error.message()));
    }
}

ClassList ClassList::parse(const QByteArray &bytes, const QString &path)
{
    QList<Pupil> pupils;
    const QString suffix = path.section(u'.', -1).toLower();
    if (formats::isSpreadsheetFile(path) || suffix == u"csv") {
        const formats::Table table =
            formats::isSpreadsheetFile(path) ? formats::readSpreadsheet(bytes) : formats::readTable(bytes);
        for (const formats::TableRow &row : table.rows) {
            if (row.cells.size() >= 2)
                add(pupils, row.cells.at(0), row.cells.at(1));
            else if (row.cells.size() == 1)
                add(pupils, QString(), row.cells.at(0));
        }
        return ClassList(std::move(pupils));
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (utf8.hasError())
        throw base::Error(QStringLiteral("Seznam není uložen v kódování UTF-8."));
    for (const QStringView line : QStringView(text).split(u'\n')) {
        // A tab wins over ";", so a semicolon after a tab stays in the name. "6.A;Jan Novák" has
        // no tab and splits at index 3. The carriage return of a Windows line ending is trimmed in
        // add().
        qsizetype split = line.indexOf(u'\t');
        if (split < 0)
            split = line.indexOf(u';');
        if (split < 0)
            add(pupils, QString(), line.toString());
        else
            add(pupils, line.left(split).toString(), line.mid(split + 1).toString());
    }
    return ClassList(std::move(pupils));
}

QStringList ClassList::choices() const
{
    QHash<QString, int> classesOfName;
    for (const Pupil &pupil : m_pupils)
        ++classesOfName[folded(pupil.name)];
    QStringList choices;
    QSet<QString> seen;
    for (const Pupil &pupil : m_pupils) {
        // Jan Novák in 6.A and in 7.B gives "Jan Novák (6.A)" and "Jan Novák (7.B)"; an entry
        // without a class keeps the bare name even then.
        const bool shared = classesOfName.value(folded(pupil.name)) > 1 && !pupil.className.isEmpty();
        const QString choice = shared ? QStringLiteral("%1 (%2)").arg(pupil.name, pupil.className) : pupil.name;
        if (!seen.contains(choice)) {
            seen.insert(choice);
            choices.append(choice);
        }
    }
    return choices;
}

Pupil ClassList::pupilOf(const QString &text) const
{
    const QString typed = folded(text);
    const Pupil *only = nullptr;
    int matches = 0;
    for (const Pupil &pupil : m_pupils) {
        if (!pupil.className.isEmpty() &&
            folded(QStringLiteral("%1 (%2)").arg(pupil.name, pupil.className)) == typed)
            return pupil;
        if (folded(pupil.name) == typed) {
            only = &pupil;
            ++matches;
        }
    }
    // With several matches the class would be a guess, so it stays empty, as for an unknown name.
    if (matches == 1)
        return {only->className, text};
    return {QString(), text};
}

} // namespace mapovnik
