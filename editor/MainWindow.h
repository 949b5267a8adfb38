#pragma once

#include "editor/Background.h"
#include "editor/Chooser.h"
#include "editor/DeckDocument.h"
#include "editor/EditLock.h"
#include "editor/Problems.h"

#include "content/ContentRoot.h"
#include "content/DeckArchive.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QSplitter;
class QTimer;

namespace mapovnik::editor {

class QuartetPreview;

// Editor kvartet: the list of the deck's quartets on the left, the quartet
// chosen in a preview like the game screen, its problems below.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Opens a deck, a content folder or a deck file (.kvarteto), asking
    // first about unsaved changes. The program's own content is never edited
    // in place: the teacher is offered a copy instead. A deck file is edited
    // unpacked in a private folder, and every save writes the deck file
    // again. False when nothing was opened.
    bool openFolder(const QString &folder);
    // The deck file every save writes, or empty for a content folder.
    QString deckFile() const { return editedDeckFile(); }
    // Another editor has the deck open: this one only shows it.
    bool isReadOnly() const { return m_readOnly; }
    void showQuartet(int k);
    int currentQuartet() const;

    // Replaces the file dialogs (tests).
    void setChooser(std::unique_ptr<Chooser> chooser) { m_chooser = std::move(chooser); }
    // Replaces how the game is started (tests): gets the program and the
    // deck folder it is to play, says whether it started.
    void setGameStarter(std::function<bool(const QString &, const QString &)> starter) { m_startGame = std::move(starter); }

    // How long long work (an import, fitting a photo, saving a deck file)
    // runs before its progress dialog shows (tests show it at once).
    void setProgressDelay(int ms) { m_progressDelay = ms; }

    DeckDocument *document() { return m_document; }
    QuartetPreview *preview() const { return m_preview; }
    QListWidget *quartetList() const { return m_list; }
    QListWidget *problemList() const { return m_problems; }
    QLabel *doneLabel() const { return m_done; }
    QLabel *messageLabel() const { return m_message; }
    QLabel *warningLabel() const { return m_warnings; }

    // The actions of the tool bar.
    QAction *newAction() const { return m_newAction; }
    QAction *sampleAction() const { return m_sampleAction; }
    QAction *addQuartetAction() const { return m_addAction; }
    QAction *removeQuartetAction() const { return m_removeAction; }
    QAction *duplicateQuartetAction() const { return m_duplicateAction; }
    // Shows only the quartets one of whose captions holds its text.
    QLineEdit *filterField() const { return m_filter; }
    QAction *moveUpAction() const { return m_upAction; }
    QAction *moveDownAction() const { return m_downAction; }
    QAction *openAction() const { return m_openAction; }
    QAction *saveAction() const { return m_saveAction; }
    QAction *saveAsAction() const { return m_saveAsAction; }
    QAction *undoAction() const { return m_undoAction; }
    QAction *redoAction() const { return m_redoAction; }
    QAction *importAction() const { return m_importAction; }
    QAction *unusedAction() const { return m_unusedAction; }
    QAction *playAction() const { return m_playAction; }
    QAction *shareAction() const { return m_shareAction; }

    // The menu-less steps the actions run; each reports failures in a box.
    bool save();
    bool newDeck();
    bool openSample();
    bool chooseAndOpen();
    bool importSpreadsheet(const QString &path = {});
    void showUnusedPictures();
    bool play();
    // Saves the deck as one deck file to share, asking where and for the
    // deck's title (drawn as the intro's logo), subtitle, author and licence.
    bool saveAsDeckFile();
    // Saves the whole deck into a new folder and goes on editing it there.
    bool saveAsFolder();
    // The whole deck on paper, through the print preview.
    void printOverview();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool keepOrDropChanges();
    // Writes the deck as the deck file target off the window's thread, with
    // deck.ini (and the logo drawn from its title) from info when given;
    // false when the teacher cancelled, and then nothing was written.
    bool writeDeckFile(const QString &target, const content::DeckInfo *info);
    // The deck file the document is the unpacked folder of; empty for a
    // deck edited in its own folder.
    QString editedDeckFile() const;
    // What the open folder's deck.ini says (the defaults when it has none),
    // and why its deck cannot be played yet: a game's length it cannot have,
    // or too few complete quartets for it; empty when it can.
    content::DeckInfo folderInfo() const;
    QString playProblem() const;
    void forgetDeckFile();
    // After a failed save of a deck file: its changes are not saved yet,
    // even where its unpacked folder holds them already.
    void keepUnsaved(bool wasModified);
    // The lock of a deck about to be opened; nothing new when this window
    // holds it already.
    EditLock lockOf(const QString &deck) const;
    // Keeps the lock of the deck just opened (unless nothing new); a deck
    // whose lock another editor holds is only looked at.
    void adoptLock(EditLock lock);
    QString readOnlyText() const;
    // Says so when another editor holds lock (of path): true then.
    bool refuseBusy(const EditLock &lock, const QString &path);
    // A folder for a new deck asked of the teacher, its lock taken into
    // lock; empty when she cancels or another editor has it.
    QString newLockedFolder(EditLock &lock);
    // The file a save writes last (the deck file, or the folder's
    // obj/data.csv), remembered as it is on disk after each open and save:
    // a save over one that another program changed since asks first.
    QString savedFile() const;
    void rememberDisk();
    bool overwriteAllowed();
    void choosePicture(int slot);
    void setPicture(int slot, const QString &path);
    void refreshAll();
    void updateItem(int k, bool withThumbnail = true);
    // Its text and problems; its picture.
    void updateItemText(int k);
    void updateItemIcon(int k, bool withThumbnail);
    bool matchesFilter(int k) const;
    void applyFilter();
    void loadSomeThumbnails();
    void refreshQuartet(int k);
    void refreshProblems();
    void refreshTitle();
    void showMessage(const QString &text, bool error);
    void refreshNotes();
    void placePreview();
    void error(const QString &text);

    DeckDocument *m_document;
    std::unique_ptr<Chooser> m_chooser;
    std::function<bool(const QString &, const QString &)> m_startGame;
    QListWidget *m_list = nullptr;
    QLabel *m_done = nullptr;
    QuartetPreview *m_preview = nullptr;
    QSplitter *m_previewSplitter = nullptr;
    QWidget *m_notes = nullptr;
    bool m_messageIsError = false;
    bool m_previewPlaced = false;
    QLabel *m_message = nullptr;
    QLabel *m_warnings = nullptr;
    QListWidget *m_problems = nullptr;
    QList<QList<QuartetProblem>> m_quartetProblems;
    QList<int> m_thumbnailsToLoad;
    QTimer *m_thumbnailTimer = nullptr;
    QAction *m_newAction = nullptr;
    QAction *m_sampleAction = nullptr;
    QAction *m_addAction = nullptr;
    QAction *m_removeAction = nullptr;
    QAction *m_duplicateAction = nullptr;
    QLineEdit *m_filter = nullptr;
    QAction *m_upAction = nullptr;
    QAction *m_downAction = nullptr;
    QAction *m_openAction = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_saveAsAction = nullptr;
    QAction *m_overviewAction = nullptr;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    QAction *m_importAction = nullptr;
    QAction *m_unusedAction = nullptr;
    QAction *m_playAction = nullptr;
    QAction *m_shareAction = nullptr;
    // The deck file being edited, the folder whose saves write it (its
    // unpacked folder, or the folder it was shared from) and, keeping an
    // unpacked folder alive, its content.
    QString m_deckFile;
    QString m_deckFileFolder;
    content::ContentRoot m_unpacked;
    int m_progressDelay = ProgressDelayMs;
    // The lock of the deck opened, and of a deck file it was shared as.
    EditLock m_lock;
    EditLock m_fileLock;
    bool m_readOnly = false;
    // The step of the history the import's note is about; -1 for none.
    int m_importNoteStep = -1;
    QString m_diskFile;
    std::pair<qint64, qint64> m_diskStamp{-1, -1};
};

} // namespace mapovnik::editor
