#pragma once

#include "base/ContentRead.h"
#include "content/DeckArchive.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace mapovnik::content {

// Where the content files come from. A root is a list of content folders
// searched file by file in order: a deck's own folder first, then the
// content shipped with the game, so a deck brings only what it changes. A
// deck file (.kvarteto) is checked whole when it is opened and unpacked into
// a fresh private folder that lives as long as the last copy of the root:
// each file when it is first asked for, or all at once for the editor.
//
// Content file names are relative and "/" separated ("img/logo.bmp",
// "obj/data.csv"); messages name a file by that name.
class ContentRoot
{
public:
    // No folder at all: every file is missing.
    ContentRoot();
    ~ContentRoot();
    ContentRoot(const ContentRoot &);
    ContentRoot &operator=(const ContentRoot &);

    // Exactly the content folder at path.
    static ContentRoot folder(const QString &path);
    // The game's own content, shippedFolder().
    static ContentRoot shipped();
    // The deck at path, a content folder or a deck file, over the folders of
    // `under`. Throws Error, in Czech and naming path, when it is neither or
    // cannot be read; nothing is left behind then.
    static ContentRoot openDeck(const QString &path, const ContentRoot &under = shipped());
    // The same, with a deck file unpacked whole at once, so that deckFolder()
    // holds the entire deck.
    static ContentRoot unpackDeck(const QString &path, const ContentRoot &under = shipped());

    // The folder of the content that came with the game: the program's own
    // folder when it holds obj/data.csv (a build, a copy to carry around),
    // otherwise the first "games/mapovnik" in the system's data folders
    // (/usr/share/games/mapovnik when installed). Empty when there is none.
    static QString shippedFolder();

    // The path of content file `name` in the first folder that has it. The
    // deck file itself (obj/data.csv) is only ever the deck's own. When no
    // folder has the file, its path in the deck's own folder, where reading
    // it reports it missing.
    QString filePath(const QString &name) const;
    // The folder that filePath(name) lies in, ending in "/".
    QString folderOf(const QString &name) const;
    // Reads content file `name` as readRegularFile() reads a path.
    base::ReadResult read(const QString &name, qint64 maxBytes) const;

    // The deck's own folder, the first of the list; empty for no folder.
    QString deckFolder() const;
    // The deck file or folder the root was opened from (deckFolder() for a
    // folder root).
    QString source() const { return m_source; }
    // Why the first member of the deck file that could not be unpacked so
    // far was not (a full disk, a damaged member), in Czech; empty when all
    // were, or for a folder. Such a member reads as missing.
    QString unpackProblem() const;
    // What the deck's own deck.ini says (empty fields without one).
    DeckInfo info() const;
    // Whether the deck's own folder holds any teaser (obj/vNN.jpg). A deck
    // without teasers shows its own big pictures in their place.
    bool hasOwnTeasers() const;

private:
    enum class Unpacking { OnDemand, Whole };
    static ContentRoot open(const QString &path, const ContentRoot &under, Unpacking unpacking);
    // Whether the deck's own folder has `name`; unpacks it first when the
    // deck file holds it.
    bool deckHas(const QString &name) const;

    struct Unpacked;
    QStringList m_folders;
    QString m_source;
    std::shared_ptr<Unpacked> m_unpacked;
};

// Removes from `temporaryFolder` the private folders of deck files that this
// user's programs left behind when they ended without removing them (killed,
// or their display gone): those no program holds, a minute after their last
// change. Opening a deck file does it.
void removeAbandonedDeckFolders(const QString &temporaryFolder);

} // namespace mapovnik::content
