#pragma once

#include "content/Rules.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QString>

#include <memory>

// Deck files (".kvarteto"): one ZIP archive holding a deck, to share it as
// one file. Inside, the content folder's own layout:
//
//   deck.ini        optional; UTF-8, a [deck] group with title, subtitle,
//                   author, licence, date, candidatecaptions, quartets,
//                   description and readaloud, every key optional
//   obj/data.csv    the deck
//   obj/*.jpg       its pictures, and the teasers obj/vNN.jpg when it has own
//   img/ snd/ help/ any other content file the deck brings itself
//
// A deck file comes from anyone, so it is read as hostile: only a regular
// file of a bounded size is opened, every member's name, kind, size and
// packing ratio is checked before a byte of it is unpacked, and members go
// only into the folder they are unpacked into.
namespace mapovnik::content {

inline const QString DeckFileSuffix = QStringLiteral("kvarteto");
inline const QString DeckInfoFile = QStringLiteral("deck.ini");

// Bounds on a deck file and what it unpacks to.
inline constexpr qint64 MaxDeckArchiveBytes = qint64(256) << 20;
inline constexpr int MaxDeckArchiveMembers = 2000;
inline constexpr qint64 MaxDeckUnpackedBytes = qint64(512) << 20;
inline constexpr qint64 MaxDeckInfoBytes = 64 << 10;

// What deck.ini says about a deck; every field may be empty.
struct DeckInfo
{
    QString title;
    QString subtitle;
    QString author;
    QString licence;
    QString date;
    // The candidates' captions stay hidden until the answer
    // ("candidatecaptions=after-answer"), so that the player has to know the
    // pictures; by default they show with the candidates.
    bool captionsAfterAnswer = false;
    // The deck asks for its captions to be read aloud ("readaloud=yes"); the
    // player's and the machine's setting speech/enabled win over it.
    bool readAloud = false;
    // How many quartets a game of this deck deals ("quartets=10"): one of
    // rules::GameLengths for a sound deck; a value the file gives that is
    // none of them (or no number, 0) is kept as read, for the checks to name.
    int quartets = rules::DefaultQuartets;
    // What the deck is about, for the pupils ("Popis pro žáky"): the text of
    // the deck's own help page. Paragraphs are separated by line breaks,
    // written "\n" in deck.ini.
    QString description = {};

    bool operator==(const DeckInfo &) const = default;
};

// Reads deck.ini text: lines "key=value" in a "[deck]" group; comments (";"
// or "#"), other groups and unknown keys are skipped.
DeckInfo parseDeckInfo(const QByteArray &bytes);
// The deck.ini text of info (empty fields left out), UTF-8, LF line ends.
QByteArray deckInfoBytes(const DeckInfo &info);

// True when path names a deck file by its suffix.
bool isDeckFileName(const QString &path);

// A deck file, checked when it is opened: every member's name, kind, size
// and packing. Its members are then unpacked one by one, when they are first
// wanted, so that opening a deck to play it reads and writes only what is
// shown; each is checked against its check sum as it is unpacked. The file
// stays open as long as this does.
class OpenedDeckFile
{
public:
    // Opens and checks the deck file at archivePath. Throws Error, in Czech
    // and naming the deck file, when the file cannot be read, is not a deck
    // file or holds anything unsafe.
    explicit OpenedDeckFile(const QString &archivePath);
    // The same for the bytes of a deck file; messages name it archivePath.
    OpenedDeckFile(const QByteArray &bytes, const QString &archivePath);
    ~OpenedDeckFile();
    OpenedDeckFile(const OpenedDeckFile &) = delete;
    OpenedDeckFile &operator=(const OpenedDeckFile &) = delete;

    // Whether the deck file holds the content file `name` (deck.ini, or a
    // file straight inside img, obj, snd or help; members of other names
    // are never unpacked).
    bool contains(const QString &name) const;
    // The content files it holds.
    QStringList names() const;
    // Writes member `name` as a new file of that relative name under folder,
    // readable and writable by this user alone. Throws Error when it is
    // broken, cannot be written or the deck file does not hold it.
    void unpack(const QString &name, const QString &folder) const;
    // Unpacks every member into folder.
    void unpackAll(const QString &folder) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Unpacks the deck file at archivePath into folder, which must exist and be
// empty (a fresh private folder). Throws Error as OpenedDeckFile does, and
// when a member is broken or cannot be written; what was unpacked before
// then stays in folder.
void unpackDeckFile(const QString &archivePath, const QString &folder);
// The same for the bytes of a deck file; messages name it archivePath.
void unpackDeckBytes(const QByteArray &bytes, const QString &archivePath, const QString &folder);

// One member of a deck file to write: its name inside the archive and the
// file whose bytes it holds, or, without a file, the bytes themselves.
struct DeckMember
{
    QString name;
    QString sourceFile;
    QByteArray bytes = {};
};

// The bytes of a deck file holding members, in the order given, each stamped
// with the same fixed time so that the same deck always gives the same
// bytes. Throws Error when a source file cannot be read.
QByteArray deckArchiveBytes(const QList<DeckMember> &members);

// Puts members in the order of a deck file: deck.ini, the deck, then the
// rest by name.
void orderDeckMembers(QList<DeckMember> &members);

// What a deck file of the content folder `folder` holds: its deck.ini, its
// obj/data.csv, every picture the deck names, its teasers, and each other
// content file of the folder that differs from the one in shippedFolder (or
// that the shipped content lacks). A folder without a logo of its own whose
// deck.ini names a title gets the logo drawn from it (deckLogo()).
// In the order of a deck file (orderDeckMembers()). Throws Error when the
// folder has no deck or the deck names a picture that is not there.
QList<DeckMember> deckFileMembers(const QString &folder, const QString &shippedFolder);

// Writes the deck file of the content folder `folder` (deckFileMembers()) as
// deckFile. The file is replaced only once the new one is written whole: a
// failed save leaves the old file as it was. Throws Error.
void saveDeckFile(const QString &folder, const QString &deckFile, const QString &shippedFolder);

} // namespace mapovnik::content
