#pragma once

#include "content/DeckArchive.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

// The shelf: every deck the game can offer, from the places a school keeps
// them. Window-free; the intro draws it.
namespace mapovnik::content {

// Where a deck on the shelf comes from.
enum class ShelfPlace {
    // The content the game came with, and the decks installed beside it
    // (its decks/ folder).
    Shipped,
    // The user's own decks folder, where the editor saves by default.
    Own,
    // The machine-wide decks folder (a local folder or a share), set by the
    // school's technician as "decks/folder".
    School,
};

// One folder the shelf lists.
struct ShelfFolder
{
    QString path;
    ShelfPlace place = ShelfPlace::Own;
};

// What the shelf shows of one deck.
struct ShelfDeck
{
    // The deck file or content folder, as found.
    QString path;
    ShelfPlace place = ShelfPlace::Own;
    DeckInfo info;
    // Its complete quartets.
    int quartets = 0;
    // The deck's own logo (LogoSize); null when it brings none. Read as
    // logoBytes in the background, decoded on the shelf's thread.
    QImage logo;
    QByteArray logoBytes;
    // Why it cannot be played, in Czech; empty when it can.
    QString problem;

    // The deck's file or folder with every link resolved, to tell the same
    // deck found twice; empty when it is not there.
    QString identity;

    bool isPlayable() const { return problem.isEmpty(); }
    // The title to show: deck.ini's, or the file or folder name ("Mapovník"
    // for the content the game came with).
    QString shownTitle() const;
};

// The user's own decks folder: "Kvarteta" in the user's documents. It need
// not exist yet.
QString ownDecksFolder();
// The folder of the decks installed beside the shipped content folder
// `shippedFolder` (its decks/ folder); empty when there is no shipped
// content.
QString shippedDecksFolder(const QString &shippedFolder);

// Reads what the shelf shows of the deck at path, a deck file or a content
// folder, checked as the game checks it when it opens the deck; its logo as
// logoBytes, left for DeckShelf to decode. Never throws: a deck that cannot
// be played says why in `problem`.
ShelfDeck describeDeck(const QString &path, ShelfPlace place);

// The decks a folder holds, in the order of their names: every deck file
// (*.kvarteto) and every folder holding obj/data.csv, straight inside it.
// Other files are no decks and are passed over. Sets `problem` (a short
// Czech reason) when the folder cannot be listed, also when it is not there.
QStringList decksInFolder(const QString &folder, QString *problem = nullptr);

// Lists the shelf in the background, so that a share that does not answer
// never holds the program up: each folder in a thread of its own, each deck
// reported as soon as it is read. A folder still being listed when the shelf
// is destroyed is left to its thread, which ends with the program.
class DeckShelf : public QObject
{
    Q_OBJECT

public:
    // How far the listing of one folder has come.
    struct FolderState
    {
        ShelfFolder folder;
        // The folder has been listed whole.
        bool done = false;
        // Why it could not be listed; empty when it could.
        QString problem;
    };

    // The shelf of the single decks `decks` (the content the game came
    // with, the deck it was started on), in that order, then the decks in
    // `folders`. Paths left empty are passed over; a deck found twice is
    // shown once, where it was found first.
    DeckShelf(const QList<ShelfFolder> &decks, const QList<ShelfFolder> &folders, QObject *parent = nullptr);
    ~DeckShelf() override;

    // The folders of the game's own shelf: the decks beside the shipped
    // content folder, the user's own folder and, when set, the school's
    // (the machine-wide "decks/folder").
    static QList<ShelfFolder> standardFolders(const QString &shippedFolder, const QString &schoolFolder);

    // Starts listing.
    void start();

    // The decks known so far: the single decks first, then each folder's
    // decks in the order of the folders and of their titles.
    const QList<ShelfDeck> &decks() const { return m_decks; }
    // The decks that can be played.
    int playableCount() const;
    const QList<FolderState> &folders() const { return m_folders; }
    // Every single deck has been read and every folder listed whole.
    bool isDone() const;

Q_SIGNALS:
    // A deck or a folder's state came in.
    void changed();

private:
    struct Channel;
    void addDeck(int order, ShelfDeck deck);
    void folderDone(int folder, const QString &problem);

    QList<ShelfFolder> m_singles;
    qsizetype m_singlesRead = 0;
    QList<FolderState> m_folders;
    // The decks as they came in, each with its place in the order.
    QList<QPair<int, ShelfDeck>> m_found;
    QList<ShelfDeck> m_decks;
    std::shared_ptr<Channel> m_channel;
    bool m_started = false;
};

} // namespace mapovnik::content
