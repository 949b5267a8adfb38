#pragma once

#include "content/ContentFiles.h"
#include "content/ContentRoot.h"
#include "content/Deck.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

#include <memory>

namespace mapovnik::check {

// One fault of a content folder and where it is. line and column are 1-based
// and 0 when they do not apply; column counts the ";"-separated columns of
// the deck file.
struct Problem
{
    QString file;  // relative to the content folder, "/" separated
    int line = 0;
    int column = 0;
    QString message;  // Czech, for the teacher

    // "obj/data.csv:12:3: message"
    QString toString() const;
    bool operator==(const Problem &) const = default;
};

class Checker;

// The rules a content folder keeps so that the game shows it as meant, each
// usable on its own: for the whole folder, the deck file, one deck line, one
// quartet as an editor holds it, or one of the fixed files. Every call
// returns the problems it found, in file order; none when all is well.
//
// The checker remembers what it read of each picture; forgetFiles() makes it
// read them again after they changed. Caption widths are measured only when
// a QGuiApplication exists (fonts need one).
class ContentChecker
{
public:
    // Checks the content folder at `folder`.
    explicit ContentChecker(const QString &folder);
    // Checks the files of `content`, each where the game would take it from.
    explicit ContentChecker(const content::ContentRoot &content);

    // Everything, in the order: deck, deck pictures, teasers, result
    // pictures, logo, buttons, pips, sounds, help pages.
    QList<Problem> checkFolder();

    // The deck file of the folder, with every line and the pictures it names.
    QList<Problem> checkDeckFile();
    // The same for the bytes of a deck file (for instance before saving).
    QList<Problem> checkDeckBytes(const QByteArray &bytes);
    // One line of a deck file (bytes without the line end), numbered from 1.
    QList<Problem> checkDeckLine(int line, QByteArrayView raw);
    // One quartet reported as deck line `line`: picture names and files
    // (present, JPEG, of the size of their place), captions present and
    // fitting their labels, texts windows-1250 can hold, and the correct
    // partner not offered again as a wrong candidate.
    QList<Problem> checkQuartet(int line, const Quartet &quartet);

    // One of the files of content::contentFiles().
    QList<Problem> checkFile(const content::ContentFile &file);

    void forgetFiles();
    // Takes the picture file at relative as a picture of this format and
    // size without reading it: an editor's picture that is not written yet.
    void assumePicture(const QString &relative, const QByteArray &format, QSize size);

    ContentChecker(const ContentChecker &) = delete;
    ContentChecker &operator=(const ContentChecker &) = delete;
    ~ContentChecker();

private:
    std::unique_ptr<Checker> m_checker;
};

// Quartet k of deck (1..count) asks the same as another one: its big
// picture's caption is that of another quartet (letter case and spaces
// aside), so that a player cannot tell which answer is meant. One problem
// (deck file, line k, column 2) for each such other quartet.
QList<Problem> duplicateProblems(const Deck &deck, int count, int k);

// Checks the whole content folder (ContentChecker::checkFolder()).
QList<Problem> checkContentFolder(const QString &folder);
// Checks every file of `content` where the game would take it from.
QList<Problem> checkContent(const content::ContentRoot &content);

} // namespace mapovnik::check
