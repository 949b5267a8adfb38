#pragma once

#include "editor/Pictures.h"
#include "content/ContentCheck.h"
#include "content/Deck.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QUndoStack>

#include <memory>
#include <optional>

namespace mapovnik::editor {

// Quartet k of the deck's quartets 1..count, with each wrong candidate it
// leaves to the deck (picture and caption both empty) taken from the
// correct partners of the other quartets: those after k first, then from
// the top. A partner is never the quartet's own picture or answer and never
// offered twice. Only a quartet with its pair (big picture and partner) is
// filled. The same deck always gives the same candidates.
Quartet withDeckCandidates(const Deck &deck, int count, int k);

// The editor's window onto one content folder: the 89 quartets of its deck
// file, the pictures made for it and not yet saved, and the history of
// changes. Every change goes through the undo stack; nothing touches the
// folder before save().
class DeckDocument : public QObject
{
    Q_OBJECT

public:
    explicit DeckDocument(QObject *parent = nullptr);

    // Opens the deck file obj/data.csv of a content folder. Throws Error with
    // a Czech message when there is no readable deck file; the document then
    // stays as it was. Notes about the file (UTF-8, too few or too many
    // lines) are kept in openNotes().
    // The new files of a save that never finished are removed, unless
    // tidy is false (another editor may be saving).
    void open(const QString &folder, bool tidy = true);
    QStringList openNotes() const { return m_notes; }
    // Starts a new deck with no quartets for a folder that has none yet
    // (missing or empty). Nothing is written before save().
    void create(const QString &folder);
    QString folder() const { return m_folder; }
    bool isOpen() const { return !m_folder.isEmpty(); }
    bool isModified() const { return !m_undo.isClean(); }
    QUndoStack *undoStack() { return &m_undo; }

    // Quartet k as the game gets it: wrong candidates left empty are filled
    // from the deck (withDeckCandidates()).
    Quartet quartet(int k) const { return withDeckCandidates(m_deck, m_count, k); }
    // Quartet k as the teacher set it.
    const Quartet &ownQuartet(int k) const { return m_deck[k]; }
    // The candidate in slot of quartet k is filled from the deck.
    bool isFromDeck(int k, int slot) const;
    // The quartets of the deck are 1..count(); the records after them are
    // empty.
    int count() const { return m_count; }
    const Deck &deck() const { return m_deck; }

    // Why a caption cannot be saved (a character windows-1250 cannot hold, a
    // ";" or a line break), naming the character; empty when it can.
    static QString captionProblem(const QString &text);

    // The edits; each is one step of the undo history. setCaption throws
    // Error (the captionProblem) and changes nothing for a caption that
    // cannot be saved; setPicture throws Error for a picture it cannot read.
    void setCaption(int k, int slot, const QString &text);
    void setPicture(int k, int slot, const QString &sourcePath, Fit fit);
    // The same with a picture fitted already (fittedPicture()).
    void setPicture(int k, int slot, const FittedPicture &picture);
    // Refits a picture made in this session from its source.
    void setFit(int k, int slot, Fit fit);
    // Makes the card a card of words ("jen text": its caption in the
    // picture's place, the picture name "*"), or a card waiting for a
    // picture again.
    void setTextCard(int k, int slot, bool textOnly);
    // The same with the picture refitted already (fittedPicture() of
    // sourceOf()).
    void setFit(int k, int slot, const FittedPicture &picture);
    // Replaces the whole deck (a bulk import) as one step; the deck then
    // ends with the last quartet that is not empty.
    void replaceDeck(const Deck &deck, const QString &what);
    // Adds the quartets of deck (up to its last one) after the deck's last
    // quartet, as one step. Throws Error, changing nothing, when the deck
    // would grow past DeckSize.
    void appendDeck(const Deck &deck, const QString &what);
    // A new empty quartet after the last one; throws Error when the deck
    // already holds DeckSize quartets. Returns its number.
    int addQuartet();
    // A copy of quartet k right after it; the ones after it move down by
    // one. Throws Error when the deck already holds DeckSize quartets.
    // Returns the copy's number.
    int duplicateQuartet(int k);
    // Deletes quartet k; the ones after it move up by one.
    void removeQuartet(int k);
    // Swaps quartet k with quartet k + by (by is -1 or 1); nothing happens
    // at either end.
    void moveQuartet(int k, int by);

    // Fits a source picture to size and gives it a picture name: short
    // ASCII, unused in the folder, and the same name again when the same
    // picture comes again at the same size and fit. Throws Error.
    QString makePicture(const QString &sourcePath, QSize size, Fit fit);
    // Names a picture fitted elsewhere (on another thread) as makePicture()
    // would, and keeps it for the save.
    QString adoptPicture(const FittedPicture &picture);

    // The picture the game would show in a slot (made or on disk); null when
    // there is none or it cannot be read.
    QImage picture(int k, int slot) const;
    // A small picture of the quartet's big picture, for the list.
    QImage thumbnail(int k) const;
    // How a picture made in this session was fitted; nothing for a picture
    // that came with the folder.
    std::optional<Fit> fitOf(int k, int slot) const;
    // The source picture and the part of it kept, for a picture made in this
    // session.
    QString sourceOf(int k, int slot) const;

    // The content checker's rules for quartet k as it stands here, the
    // pictures made in this session taken as written.
    QList<check::Problem> checkQuartet(int k) const;

    // All five pictures and captions are there: the game deals it.
    bool isComplete(int k) const;
    int completeCount() const;

    // Pictures in obj/ that no quartet uses (teasers apart), by name: used
    // neither by the deck being edited nor by the deck file as saved.
    QStringList unusedPictures() const;
    // Deletes these pictures from obj/. Throws Error naming the first one
    // that could not be deleted. Their bytes are kept: when the deck uses
    // one again (undo, or the same picture chosen again), save() writes it
    // back.
    void removePictures(const QStringList &names);

    // Writes the new pictures (and pictures deleted as unused that the deck
    // uses again), then the deck file through a new file renamed over the
    // old one, each checked and flushed to the disk. Throws Error; a failed
    // save (a full disk, a change naming a picture that is not in obj/)
    // leaves the folder's previous deck whole and the document modified.
    // Returns a warning, empty when none: pictures the deck names that are
    // missing from obj/ and were missing in the saved deck already.
    QString save();

    // Saves the deck into folder, a copy of the deck's folder made by the
    // caller, and edits it there from then on: the pictures made in this
    // session are written there too. Throws Error as save() does, and then
    // stays with the folder it had.
    QString saveAs(const QString &folder);

    // The bytes save() would write as obj/data.csv. Throws Error naming the
    // quartet and character that windows-1250 cannot hold.
    QByteArray deckBytes() const;

Q_SIGNALS:
    void quartetChanged(int k);
    void deckReset();

private:
    friend class ChangeQuartets;
    void apply(const QMap<int, Quartet> &quartets, int count);
    void pushChange(QMap<int, Quartet> after, const QString &what, int mergeKey = -1, int countAfter = -1);
    QString objPath(const QString &name) const;
    void startOn(const QString &folder, const Deck &deck, const QList<QByteArray> &lines, const QByteArray &tail,
                 const QStringList &notes);
    // How many lines the deck file gets: up to the last quartet that is not
    // empty, or all of them when something follows the last one read.
    int fileLines() const;

    struct Made
    {
        QString source;
        QSize size;
        Fit fit = Fit::Crop;
        QByteArray jpeg; // as it will be written: what the preview shows is what is saved
        bool written = false;
    };

    QString m_folder;
    Deck m_deck;
    int m_count = 0;
    Deck m_saved;                   // as the deck file on disk holds it
    QList<QByteArray> m_savedLines; // raw lines of the file, reused for unchanged quartets
    QByteArray m_tail;              // what follows the 89th line, kept as it is
    QStringList m_notes;
    QUndoStack m_undo;
    QHash<QString, Made> m_made;    // picture name -> picture made in this session
    QHash<QString, QString> m_madeKeys; // source hash, size and fit -> picture name
    QHash<QString, QByteArray> m_removed; // pictures of the folder deleted as unused, by name
    mutable QHash<QString, QImage> m_thumbnails;
    mutable std::unique_ptr<check::ContentChecker> m_checker;
};

} // namespace mapovnik::editor
