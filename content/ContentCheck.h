#pragma once

#include "content/ContentFiles.h"
#include "content/Deck.h"

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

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
    explicit ContentChecker(const QString &folder);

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
    QList<Problem> checkQuartet(int line, const TKvar &quartet);

    // One of the files of content::contentFiles().
    QList<Problem> checkFile(const content::ContentFile &file);

    void forgetFiles() { m_pictures.clear(); }

private:
    struct Where
    {
        QString file;
        int line = 0;
        int column = 0;
    };
    // What a picture file turned out to be.
    struct PictureInfo
    {
        bool exists = false;
        bool decodes = false;
        QByteArray format;  // "jpeg", "bmp", ...
        QSize size;
        QString otherCase;  // a file of the same name in other letter case
        QString unusable;   // why a file that is there cannot be used
    };

    void report(const Where &where, const QString &message);
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    const PictureInfo &pictureInfo(const QString &relative);
    void checkPicture(const QString &relative, const QByteArray &format, std::optional<QSize> size,
                      std::optional<Where> where, const QString &role = {});
    void checkSound(const QString &relative);
    void checkHelpPage(const QString &relative);
    void checkDeck(const QByteArray *bytes);
    bool checkLineShape(int k, QByteArrayView raw);
    void checkQuartetInto(int k, const TKvar &record, bool fromFile);
    void checkFileInto(const content::ContentFile &file);
    QList<Problem> take();

    QDir m_dir;
    QList<Problem> m_problems;
    QHash<QString, PictureInfo> m_pictures;
};

// Checks the whole content folder (ContentChecker::checkFolder()).
QList<Problem> checkContentFolder(const QString &folder);

} // namespace mapovnik::check
