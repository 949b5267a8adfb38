#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The class list a teacher keeps beside the results: class and name of each
// pupil, one a line, as a plain UTF-8 text (the two separated by a tab or
// ";", or a name alone), a CSV table or the first sheet of a LibreOffice
// (.ods) or Excel (.xlsx) file, two columns: class, name. A first row that
// names the columns ("třída", "jméno") is passed over.
namespace mapovnik {

struct Pupil
{
    QString className;
    QString name;

    bool operator==(const Pupil &) const = default;
};

class ClassList
{
public:
    ClassList() = default;
    explicit ClassList(QList<Pupil> pupils);

    // Reads the class list at path. Throws Error with a Czech message when
    // it cannot be read or is no table.
    static ClassList read(const QString &path);
    // The list in the bytes of a file named path (its suffix tells the
    // kind).
    static ClassList parse(const QByteArray &bytes, const QString &path);

    const QList<Pupil> &pupils() const { return m_pupils; }
    bool isEmpty() const { return m_pupils.isEmpty(); }

    // What the name field offers: each name, and a name that two classes
    // have as "name (class)".
    QStringList choices() const;
    // The pupil a typed or chosen text stands for: a choice, or a name
    // (case and spaces aside) that only one class has. Empty class when
    // the list does not know it; the name as typed then.
    Pupil pupilOf(const QString &text) const;

private:
    QList<Pupil> m_pupils;
};

} // namespace mapovnik
