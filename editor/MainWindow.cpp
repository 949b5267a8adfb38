/*
 * Runs the editor's main window: it opens, creates, imports, saves, shares and plays a deck, and
 * keeps the list, the preview and the problems in step with the document. Edits go to the
 * document, whose signals lead back to refreshQuartet() or refreshAll(). Opening and saving share
 * the locks, the edited deck file and the remembered stamp of the file on disk. After a change of
 * deck the order matters: adopt the lock, set or forget the deck file, then rememberDisk(), then
 * refreshTitle(). Slow work runs through runInBackground(), which answers false when it was
 * cancelled.
 */
#include "editor/MainWindow.h"

#include "content/ContentFiles.h"
#include "base/ContentRead.h"
#include "content/DeckArchive.h"
#include "content/DeckHelp.h"
#include "content/DeckShelf.h"
#include "content/Rules.h"
#include "content/DeckLogo.h"
#include "base/Error.h"
#include "base/FileWrite.h"
#include "base/Plural.h"
#include "base/SystemError.h"
#include "editor/Background.h"
#include "editor/CsvImport.h"
#include "editor/Folders.h"
#include "editor/Overview.h"
#include "editor/Preview.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QIcon>
#include <QScreen>
#include <QDialogButtonBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace mapovnik::editor {

namespace {

const QString Title = QStringLiteral("Editor kvartet");

// A modal box with one OK button. Its text quotes names of files and
// members as they are, never read as markup.
void showPlainBox(QWidget *parent, QMessageBox::Icon icon, const QString &text)
{
    QMessageBox box(icon, Title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// The icon of the desktop's theme, or the one built into the program.
QIcon editorIcon()
{
    // The fallback carries seven sizes, so a small title bar icon and a large task switcher icon
    // each come from a picture drawn near that size.
    const QIcon fallback = [] {
        QIcon icon;
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            icon.addFile(QStringLiteral(":/editor-icons/mapovnik-editor-%1.png").arg(size), QSize(size, size));
        return icon;
    }();
    return QIcon::fromTheme(QStringLiteral("mapovnik-editor"), fallback);
}

// Files written into a deck's folder that go back to what they were (or
// away, with the folders made for them) unless the whole change is kept.
class FolderUpdate
{
public:
    explicit FolderUpdate(const QString &folder)
        : m_folder(folder)
    {
    }
    // Undoes the writes unless keep() was called, so an exception or an early return between
    // write() and keep() is enough to restore the folder. A failure to restore one file is
    // swallowed here: a destructor must not throw, and the remaining files still get their turn.
    ~FolderUpdate()
    {
        if (m_kept)
            return;
        // Newest first: a file written twice passes through its middle state and ends with the
        // bytes it had before the first write.
        for (auto it = m_before.crbegin(); it != m_before.crend(); ++it) {
            const QString path = QDir(m_folder).filePath(it->name);
            try {
                if (it->existed)
                    base::writeFileSafely(path, it->bytes);
                else
                    QFile::remove(path);
            } catch (const base::Error &) {
                // The deck file was not written either; what failed is said.
            }
        }
        // Runs after the files are gone, because rmdir() removes an empty folder only. A folder
        // that something else has put a file into therefore stays.
        for (auto it = m_madeFolders.crbegin(); it != m_madeFolders.crend(); ++it)
            QDir().rmdir(*it);
    }
    FolderUpdate(const FolderUpdate &) = delete;
    FolderUpdate &operator=(const FolderUpdate &) = delete;

    // Writes content file name (throws Error, leaving it as it was).
    void write(const QString &name, const QByteArray &bytes)
    {
        const QString path = QDir(m_folder).filePath(name);
        // The old content is read before anything is touched; it is what the destructor writes
        // back.
        const base::ReadResult old = base::readRegularFile(path, qint64(64) << 20);
        const QString parent = QFileInfo(path).path();
        if (!QFileInfo(parent).isDir()) {
            base::createFolders(parent);
            m_madeFolders << parent;
        }
        // Noted before the write, so the destructor also covers a write that throws.
        m_before.append({name, old.status == base::ReadStatus::Ok, old.bytes});
        base::writeFileSafely(path, bytes);
    }
    void keep() { m_kept = true; }

private:
    struct Before
    {
        QString name;
        bool existed = false;
        QByteArray bytes;
    };
    QString m_folder;
    QList<Before> m_before;
    QStringList m_madeFolders;
    bool m_kept = false;
};

// Shows the wait cursor for the length of a scope. Override cursors stack, so each one set must be
// restored once; the destructor does that on a return and on an exception alike.
class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace

// Builds the widgets, then connects them, then calls refreshAll(), which needs them all to exist.
// The chooser of files and the starter of the game are held as replaceable members, so the methods
// below never open a file dialog or start a process directly.
MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_document(new DeckDocument(this))
    , m_chooser(std::make_unique<DialogChooser>())
    , m_startGame([](const QString &program, const QString &deck) {
        // "--" first: a deck path never reads as an option.
        return QProcess::startDetached(program, {QStringLiteral("--"), deck});
    })
{
    // Quartets are numbered from 1, so the entry of quartet k is at index k and entry 0 stays
    // unused.
    m_quartetProblems.resize(DeckSize + 1);

    auto *toolbar = addToolBar(QStringLiteral("Balíček"));
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The lambdas drop the checked flag that triggered() sends, and the bool the methods return.
    m_newAction = toolbar->addAction(QStringLiteral("Nový balíček…"), this, [this] { newDeck(); });
    m_newAction->setToolTip(QStringLiteral("Založí prázdný balíček v nové složce"));
    m_newAction->setShortcut(QKeySequence::New);
    m_sampleAction = toolbar->addAction(QStringLiteral("Otevřít ukázkový balíček…"), this, [this] { openSample(); });
    m_sampleAction->setToolTip(QStringLiteral("Zkopíruje balíček, který přišel s hrou (zeměpis světa), do nové složky"));
    m_openAction = toolbar->addAction(QStringLiteral("Otevřít…"), this, [this] { chooseAndOpen(); });
    m_openAction->setToolTip(QStringLiteral("Otevře balíček: soubor .kvarteto, nebo složku s kvartety (její obj/data.csv)"));
    m_openAction->setShortcut(QKeySequence::Open);
    m_saveAction = toolbar->addAction(QStringLiteral("Uložit"), this, [this] { save(); });
    m_saveAction->setShortcut(QKeySequence::Save);
    m_saveAsAction = toolbar->addAction(QStringLiteral("Uložit jako…"), this, [this] { saveAsFolder(); });
    m_saveAsAction->setToolTip(QStringLiteral("Uloží celý balíček do nové složky a dál upravuje tam; "
                                              "původní zůstane, jak byl uložen"));
    m_saveAsAction->setShortcut(QKeySequence::SaveAs);
    toolbar->addSeparator();
    // Both actions belong to the undo stack's care: it enables them and words their texts itself,
    // which is why refreshTitle() does not touch them.
    m_undoAction = m_document->undoStack()->createUndoAction(this, QStringLiteral("Zpět"));
    m_undoAction->setShortcut(QKeySequence::Undo);
    m_redoAction = m_document->undoStack()->createRedoAction(this, QStringLiteral("Znovu"));
    // Ctrl+Shift+Z, and Ctrl+Y as in office programs.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    // Where the platform's own redo keys already hold Ctrl+Y it is not added a second time.
    if (const QKeySequence ctrlY(Qt::ControlModifier | Qt::Key_Y); !redoKeys.contains(ctrlY))
        redoKeys.append(ctrlY);
    m_redoAction->setShortcuts(redoKeys);
    toolbar->addAction(m_undoAction);
    toolbar->addAction(m_redoAction);
    toolbar->addSeparator();
    m_importAction = toolbar->addAction(QStringLiteral("Importovat tabulku…"), this, [this] { importSpreadsheet(); });
    m_importAction->setToolTip(QStringLiteral("Tabulka LibreOffice, Excelu nebo CSV s dvojicemi (4 sloupce: obrázek, popisek, obrázek "
                                              "dvojice, popisek) nebo s celými kvartety (10 sloupců); obrázky ve "
                                              "stejné složce jako tabulka nebo v jejích podsložkách"));
    m_unusedAction = toolbar->addAction(QStringLiteral("Nepoužité obrázky…"), this, [this] { showUnusedPictures(); });
    m_overviewAction = toolbar->addAction(QStringLiteral("Přehled k tisku…"), this, [this] { printOverview(); });
    m_overviewAction->setToolTip(QStringLiteral("Všechna kvarteta s obrázky a popisky na papír: na nástěnku nebo "
                                                "jako pracovní list"));
    toolbar->addSeparator();
    m_playAction = toolbar->addAction(QStringLiteral("▶ Hrát"), this, [this] { play(); });
    m_playAction->setToolTip(QStringLiteral("Uloží balíček a spustí na něm hru"));
    m_shareAction = toolbar->addAction(QStringLiteral("Uložit jako balíček pro sdílení…"), this, [this] { saveAsDeckFile(); });
    m_shareAction->setToolTip(QStringLiteral("Uloží celý balíček do jednoho souboru .kvarteto, který otevře hra "
                                             "i editor na každém počítači"));

    auto *left = new QWidget;
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(4, 4, 4, 4);
    m_done = new QLabel;
    m_done->setObjectName(QStringLiteral("done"));
    QFont big = m_done->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.2);
    m_done->setFont(big);
    leftLayout->addWidget(m_done);
    m_filter = new QLineEdit;
    m_filter->setObjectName(QStringLiteral("filter"));
    m_filter->setPlaceholderText(QStringLiteral("Hledat v popiscích…"));
    m_filter->setClearButtonEnabled(true);
    leftLayout->addWidget(m_filter);
    m_list = new QListWidget;
    m_list->setIconSize(QSize(80, 60));
    m_list->setUniformItemSizes(true);
    m_list->setMinimumWidth(260);
    leftLayout->addWidget(m_list);
    auto *quartetButtons = new QHBoxLayout;
    m_addAction = new QAction(QStringLiteral("Přidat"), this);
    m_addAction->setToolTip(QStringLiteral("Přidá prázdné kvarteto na konec balíčku"));
    connect(m_addAction, &QAction::triggered, this, [this] {
        try {
            // The number of the new quartet comes back from the document and is shown at once,
            // ready to be filled in.
            showQuartet(m_document->addQuartet());
        } catch (const base::Error &e) {
            error(e.message());
        }
    });
    m_removeAction = new QAction(QStringLiteral("Smazat"), this);
    m_removeAction->setToolTip(QStringLiteral("Smaže vybrané kvarteto (Zpět ho vrátí)"));
    // Nothing is selected by hand here: when the deck gets shorter, refreshAll() clamps the
    // quartet shown to the ones left.
    connect(m_removeAction, &QAction::triggered, this, [this] { m_document->removeQuartet(currentQuartet()); });
    m_upAction = new QAction(QStringLiteral("▲ Výš"), this);
    m_upAction->setToolTip(QStringLiteral("Posune vybrané kvarteto o jedno výš"));
    connect(m_upAction, &QAction::triggered, this, [this] {
        // The number is read before the move, since the selection has to follow the quartet to its
        // new place. Moving quartet 5 up shows 4; quartet 1 stays at 1.
        const int k = currentQuartet();
        m_document->moveQuartet(k, -1);
        showQuartet(std::max(1, k - 1));
    });
    m_downAction = new QAction(QStringLiteral("▼ Níž"), this);
    m_downAction->setToolTip(QStringLiteral("Posune vybrané kvarteto o jedno níž"));
    connect(m_downAction, &QAction::triggered, this, [this] {
        // The mirror of moving up: quartet 5 shows as 6 afterwards, and the last one stays at the
        // deck's count.
        const int k = currentQuartet();
        m_document->moveQuartet(k, 1);
        showQuartet(std::min(m_document->count(), k + 1));
    });
    m_duplicateAction = new QAction(QStringLiteral("Kopie"), this);
    m_duplicateAction->setToolTip(QStringLiteral("Přidá kopii vybraného kvarteta hned za něj"));
    connect(m_duplicateAction, &QAction::triggered, this, [this] {
        try {
            showQuartet(m_document->duplicateQuartet(currentQuartet()));
        } catch (const base::Error &e) {
            error(e.message());
        }
    });
    for (QAction *action : {m_addAction, m_duplicateAction, m_removeAction, m_upAction, m_downAction}) {
        auto *button = new QToolButton;
        // The button takes its text, tooltip and enabled state from the action, so enabling the
        // action in refreshTitle() is enough for both.
        button->setDefaultAction(action);
        quartetButtons->addWidget(button);
    }
    quartetButtons->addStretch();
    leftLayout->addLayout(quartetButtons);

    auto *right = new QWidget;
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(4, 4, 4, 4);
    m_preview = new QuartetPreview(m_document);
    auto *scroll = new QScrollArea;
    // The scroll area takes ownership of the preview. placePreview() later reaches this scroll
    // area as the splitter's first widget, so it has to stay the first one added.
    scroll->setWidget(m_preview);
    scroll->setAlignment(Qt::AlignCenter);
    // The preview keeps the game's pixels; on a small screen it scrolls.
    scroll->setMinimumSize(320, 240);
    // The preview first: on a laptop's screen it keeps its whole height and
    // the notes and problems below it make do with what is left (the
    // teacher can move the line between them).
    auto *below = new QWidget;
    auto *belowLayout = new QVBoxLayout(below);
    belowLayout->setContentsMargins(0, 0, 0, 0);
    // Messages may be long (an import's problems): they scroll in a few
    // lines instead of growing the window.
    auto *notes = new QWidget;
    auto *notesLayout = new QVBoxLayout(notes);
    notesLayout->setContentsMargins(0, 0, 0, 0);
    auto *notesScroll = new QScrollArea;
    notesScroll->setObjectName(QStringLiteral("notes"));
    notesScroll->setWidgetResizable(true);
    notesScroll->setFrameShape(QFrame::NoFrame);
    // The labels wrap to the width there is, so there is nothing to scroll sideways.
    notesScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for five lines of text and a small margin; longer messages scroll inside it.
    notesScroll->setMaximumHeight(fontMetrics().lineSpacing() * 5 + 8);
    notesScroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(true);
    // Messages quote file names and captions; as plain text a "<" in one of them is shown and not
    // taken for a tag.
    m_message->setTextFormat(Qt::PlainText);
    notesLayout->addWidget(m_message);
    m_warnings = new QLabel;
    m_warnings->setObjectName(QStringLiteral("warnings"));
    m_warnings->setWordWrap(true);
    m_warnings->setTextFormat(Qt::PlainText);
    m_warnings->setStyleSheet(QStringLiteral("color: #9a5a00"));
    notesLayout->addWidget(m_warnings);
    notesLayout->addStretch();
    notesScroll->setWidget(notes);
    m_notes = notesScroll;
    belowLayout->addWidget(notesScroll);
    belowLayout->addWidget(new QLabel(QStringLiteral("Problémy balíčku (kliknutím přejdete na kvarteto):")));
    m_problems = new QListWidget;
    m_problems->setObjectName(QStringLiteral("problems"));
    m_problems->setMinimumHeight(fontMetrics().lineSpacing() * 2 + 8);
    belowLayout->addWidget(m_problems, 1);
    auto *rightSplitter = new QSplitter(Qt::Vertical);
    rightSplitter->setObjectName(QStringLiteral("previewSplitter"));
    // Neither part can be dragged down to nothing, so the preview and the problems cannot get lost
    // behind the splitter's handle.
    rightSplitter->setChildrenCollapsible(false);
    rightSplitter->addWidget(scroll);
    rightSplitter->addWidget(below);
    // When the window grows, the lower part takes the added height; the preview gains nothing from
    // more room than its fixed size.
    rightSplitter->setStretchFactor(0, 0);
    rightSplitter->setStretchFactor(1, 1);
    rightLayout->addWidget(rightSplitter);
    m_previewSplitter = rightSplitter;

    auto *splitter = new QSplitter;
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    setCentralWidget(splitter);

    connect(m_filter, &QLineEdit::textChanged, this, &MainWindow::applyFilter);
    // The row is -1 when the list has no current item, as after it is cleared; the preview then
    // keeps what it shows. Rows count from 0 and quartets from 1.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            m_preview->showQuartet(row + 1);
        refreshTitle(); // moving up and down depends on the quartet shown
    });
    // The quartet and the slot were stored in the item by refreshProblems(). The quartet is shown
    // first, so that the focus lands in a caption field of the right one. A negative slot means a
    // problem without a caption field of its own.
    connect(m_problems, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const int k = item->data(Qt::UserRole).toInt();
        const int slot = item->data(Qt::UserRole + 1).toInt();
        showQuartet(k);
        if (slot >= 0)
            m_preview->captionEdit(slot)->setFocus();
    });
    connect(m_preview, &QuartetPreview::pictureRequested, this, &MainWindow::choosePicture);
    connect(m_preview, &QuartetPreview::pictureDropped, this, &MainWindow::setPicture);
    // The preview only reports a refused caption; the window shows the reason as an error in its
    // notes.
    connect(m_preview, &QuartetPreview::captionRefused, this, [this](const QString &why) { showMessage(why, true); });
    connect(m_preview, &QuartetPreview::warningsChanged, this,
            [this] {
                m_warnings->setText(m_preview->warnings().join(u'\n'));
                refreshNotes();
            });
    // One changed quartet refreshes its own row and those whose duplicates it affects; a reset
    // rebuilds the whole list. Both end in refreshTitle(), which sets the actions anew.
    connect(m_document, &DeckDocument::quartetChanged, this, &MainWindow::refreshQuartet);
    connect(m_document, &DeckDocument::deckReset, this, &MainWindow::refreshAll);
    connect(m_document->undoStack(), &QUndoStack::cleanChanged, this, &MainWindow::refreshTitle);
    // Undoing the import changes the index as well, so the import's note disappears then too. A
    // step of -1 means no import note is shown, and other messages are left alone.
    connect(m_document->undoStack(), &QUndoStack::indexChanged, this, [this](int step) {
        if (m_importNoteStep >= 0 && step != m_importNoteStep) {
            m_importNoteStep = -1;
            showMessage(QString(), false);
        }
    });

    // Thumbnails come in a few at a time once the list is shown.
    m_thumbnailTimer = new QTimer(this);
    // An interval of 0 fires whenever the event loop has nothing else waiting, so clicks and
    // painting go ahead of the thumbnails.
    m_thumbnailTimer->setInterval(0);
    connect(m_thumbnailTimer, &QTimer::timeout, this, &MainWindow::loadSomeThumbnails);

    // With no deck open this empties the lists and disables the actions that need one.
    refreshAll();
    showMessage(QStringLiteral("Založte nový balíček (Nový balíček…), otevřete složku s kvartety (Otevřít…), "
                               "nebo si prohlédněte ukázkový balíček hry."),
                false);
    setWindowIcon(editorIcon());
    // As large as fits: never larger than the screen's free area, with room
    // left for the window manager's frame and title bar.
    const QSize wanted(1300, 900);
    // On a screen with 1366 by 728 free pixels the limit is 1346 by 688, so the window becomes
    // 1300 by 688. Without a screen the wanted size is taken as it is.
    resize(screen() ? wanted.boundedTo(screen()->availableGeometry().size() - QSize(20, 40)) : wanted);
}

MainWindow::~MainWindow()
{
    // The document and the preview go after the window's own parts: what
    // they still signal is not the window's any more.
    disconnect(m_document->undoStack(), nullptr, this, nullptr);
    disconnect(m_document, nullptr, this, nullptr);
    disconnect(m_preview, nullptr, this, nullptr);
}

int MainWindow::currentQuartet() const
{
    // The preview is the one place that knows the shown quartet; the list's current row only
    // follows it.
    return m_preview->quartet();
}

// Selects quartet k in the list and the preview together. A number outside the deck is ignored, so
// callers may pass 1 for a deck that turns out empty.
void MainWindow::showQuartet(int k)
{
    if (k < 1 || k > m_document->count())
        return;
    // Changing the row shows the quartet through currentRowChanged, but a row that is already
    // current sends no signal. The direct call after it covers that case, for example when another
    // quartet has moved into the same row.
    m_list->setCurrentRow(k - 1);
    m_preview->showQuartet(k);
}

void MainWindow::error(const QString &text)
{
    showPlainBox(this, QMessageBox::Critical, text);
}

void MainWindow::refreshNotes()
{
    // Without a message the preview gets the room.
    const bool shown = !m_message->text().isEmpty() || !m_warnings->text().isEmpty();
    // isVisibleTo() asks whether the notes would show once the window does. Plain isVisible() is
    // false for everything before the window is shown, and this runs from the constructor too.
    if (shown == m_notes->isVisibleTo(this))
        return;
    m_notes->setVisible(shown);
    // Before the first show the splitter has no final height; showEvent() places the preview then.
    if (m_previewPlaced)
        placePreview();
}

void MainWindow::showMessage(const QString &text, bool isError)
{
    // Remembered for setPicture(), which clears an old error after a success but leaves other
    // messages. An empty text is never an error.
    m_messageIsError = isError && !text.isEmpty();
    m_message->setText(text);
    // Comes after the text is set, because refreshNotes() decides by the labels' texts whether the
    // notes are shown.
    refreshNotes();
    m_message->setStyleSheet(isError ? QStringLiteral("color: #b00000; font-weight: bold")
                                     : QStringLiteral("color: #9a5a00"));
}

// Answers whether the caller may leave the current deck: true when nothing is unsaved, when saving
// succeeded, or when the changes are to be dropped. A cancelled box or a save that failed gives
// false, and the caller must then stop before it replaces the document.
bool MainWindow::keepOrDropChanges()
{
    if (!m_document->isModified())
        return true;
    QMessageBox box(QMessageBox::Question, Title, QStringLiteral("Balíček má neuložené změny. Uložit je?"),
                    QMessageBox::NoButton, this);
    QPushButton *saveButton = box.addButton(QStringLiteral("Uložit"), QMessageBox::AcceptRole);
    QPushButton *dropButton = box.addButton(QStringLiteral("Neukládat"), QMessageBox::DestructiveRole);
    box.addButton(QStringLiteral("Zrušit"), QMessageBox::RejectRole);
    box.setDefaultButton(saveButton);
    box.exec();
    if (box.clickedButton() == saveButton)
        return save();
    return box.clickedButton() == dropButton;
}

// Opens a deck folder or a single deck file. The new lock stays in a local variable until the
// document has opened: if that throws, the variable's destructor lets the new lock go and the
// window keeps the lock it had.
bool MainWindow::openFolder(const QString &folder)
{
    if (!keepOrDropChanges())
        return false;
    // Editing the shipped folder in place would change the deck the samples are copied from, so
    // the request turns into making a copy.
    if (sameFolder(folder, shippedContentFolder())) {
        showPlainBox(this, QMessageBox::Information,
                     QStringLiteral("Balíček, který přišel s hrou, editor neupravuje na místě. "
                                    "Vyberte prázdnou složku: zkopíruje se do ní a upravíte kopii."));
        return openSample();
    }
    // Taken first: another editor may have the deck open already.
    EditLock lock = lockOf(folder);
    try {
        BusyCursor busy;
        // A folder is opened as a folder even when its name ends like that of a deck file.
        if (content::isDeckFileName(folder) && !QFileInfo(folder).isDir()) {
            // Edited unpacked; nothing else of the game's content is needed.
            content::ContentRoot unpacked = content::ContentRoot::unpackDeck(folder, content::ContentRoot());
            m_document->open(unpacked.deckFolder());
            // The unpacked content is held as long as the deck file is edited; forgetDeckFile()
            // puts an empty one in its place.
            m_unpacked = unpacked;
            m_deckFile = QFileInfo(folder).absoluteFilePath();
            // Taken from the document and not from the unpacked content, because editedDeckFile()
            // compares it with the document's folder as text and a different spelling would break
            // the link.
            m_deckFileFolder = m_document->folder();
        } else {
            // A save the other editor is making is not a leftover.
            m_document->open(folder, lock.state() != EditLock::State::Busy);
            forgetDeckFile();
        }
    } catch (const base::Error &e) {
        error(e.message());
        return false;
    }
    // Assigning the new lock releases the one of the deck left behind, which by now is no longer
    // open here.
    adoptLock(std::move(lock));
    // Which file is watched depends on the deck file fields set above, so the stamp cannot be
    // taken earlier.
    rememberDisk();
    // Refreshes that ran while the document was opening still saw the previous lock and deck file;
    // the title and the actions are set again with the new ones.
    refreshTitle();
    showMessage(m_readOnly ? readOnlyText() : QString(), false);
    if (m_readOnly)
        showPlainBox(this, QMessageBox::Information, readOnlyText());
    if (!m_document->openNotes().isEmpty())
        showPlainBox(this, QMessageBox::Information, m_document->openNotes().join(QStringLiteral("\n\n")));
    showQuartet(1);
    return true;
}

// Takes the lock of deck, or returns an empty one, in state None, when this window holds it
// already. Asking the system again would fail against the window's own open handle and report the
// deck as busy.
EditLock MainWindow::lockOf(const QString &deck) const
{
    // This window's own lock stays as it is.
    return m_lock.holds(deck) || m_fileLock.holds(deck) ? EditLock() : EditLock::take(deck);
}

// Makes lock the one of the open deck. State None comes from lockOf() and means the right lock is
// already held, so m_lock is left alone. Busy makes the deck read-only; Unavailable does not, and
// the deck is then edited without a lock.
void MainWindow::adoptLock(EditLock lock)
{
    if (lock.state() != EditLock::State::None)
        m_lock = std::move(lock);
    m_readOnly = m_lock.state() == EditLock::State::Busy;
}

QString MainWindow::readOnlyText() const
{
    // A lock file that could not be read leaves the holder empty, and the sentence then does
    // without the brackets.
    const QString who = m_lock.holder().describe();
    return QStringLiteral("Tento balíček má právě otevřený jiný Editor kvartet%1. Aby se vaše a jeho změny "
                          "navzájem nepřepsaly, je tu otevřený jen ke čtení. Až ho tam zavřou, otevřete ho znovu.")
        .arg(who.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(who));
}

// Tells the user and returns true when another editor holds the place chosen for writing.
// Unavailable passes, since a folder that takes no lock file is no sign of another editor; None
// passes, since the lock is this window's own.
bool MainWindow::refuseBusy(const EditLock &lock, const QString &path)
{
    if (lock.state() != EditLock::State::Busy)
        return false;
    const QString who = lock.holder().describe();
    error(QStringLiteral("%1 má právě otevřený jiný Editor kvartet%2. Vyberte jiné místo.")
              .arg(base::quotedPath(path), who.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(who)));
    return true;
}

namespace {

// What tells whether a file changed: its size and time, -1 when missing.
std::pair<qint64, qint64> diskStamp(const QString &path)
{
    const QFileInfo file(path);
    // A missing file has a stamp of its own, so a new deck that was never saved compares equal to
    // what was remembered, while a file that appears in the meantime does not.
    if (!file.exists())
        return {-1, -1};
    return {file.size(), file.lastModified().toMSecsSinceEpoch()};
}

} // namespace

// The file whose change on disk means that somebody else saved the deck: the deck file when one is
// edited, or else the table in the deck's folder.
QString MainWindow::savedFile() const
{
    const QString deckFile = editedDeckFile();
    return deckFile.isEmpty() ? QDir(m_document->folder()).filePath(content::DeckFile) : deckFile;
}

// Records the saved file as this window last knew it. It has to run after every open and every
// successful save; otherwise the next save would take the window's own writing for that of another
// program.
void MainWindow::rememberDisk()
{
    m_diskFile = savedFile();
    m_diskStamp = diskStamp(m_diskFile);
}

// Returns true when the save may go on: the file is as it was remembered, or the user agrees to
// overwrite it. It guards against programs that do not take the lock at all.
bool MainWindow::overwriteAllowed()
{
    const QString file = savedFile();
    // A stamp remembered for a different file says nothing about this one, so there is no ground
    // for a question.
    if (file != m_diskFile || diskStamp(file) == m_diskStamp)
        return true;
    QMessageBox box(QMessageBox::Warning, Title,
                    QStringLiteral("Balíček %1 mezitím uložil jiný program (nebo jiný Editor kvartet). "
                                   "Když ho teď uložíte, jeho změny se ztratí.")
                        .arg(base::quotedPath(editedDeckFile().isEmpty() ? m_document->folder() : file)),
                    QMessageBox::NoButton, this);
    box.setTextFormat(Qt::PlainText);
    QPushButton *overwrite = box.addButton(QStringLiteral("Přesto uložit"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Zrušit"), QMessageBox::RejectRole);
    // Enter and Escape both leave the other program's version alone; overwriting takes a
    // deliberate click.
    box.setDefaultButton(cancel);
    box.exec();
    if (box.clickedButton() == overwrite)
        return true;
    showMessage(QStringLiteral("Neuloženo: balíček na disku zůstal, jak ho uložil ten druhý program."), true);
    return false;
}

bool MainWindow::chooseAndOpen()
{
    if (!keepOrDropChanges())
        return false;
    const QString deck = m_chooser->deckToOpen(this);
    // An empty path means the dialog was cancelled, and the deck that is open stays.
    return !deck.isEmpty() && openFolder(deck);
}

bool MainWindow::newDeck()
{
    if (!keepOrDropChanges())
        return false;
    EditLock lock;
    const QString folder = newLockedFolder(lock);
    if (folder.isEmpty())
        return false;
    // Checked with the lock already taken: the lock file lies beside the folder, not in it, so it
    // does not make an empty folder count as full.
    if (QFileInfo::exists(folder) && !QDir(folder).isEmpty()) {
        error(QStringLiteral("Složka %1 není prázdná. Nový balíček založte v prázdné složce.")
                  .arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    // The document moves to the new folder first and the lock follows, so the old deck stays
    // locked for as long as it is open.
    m_document->create(folder);
    adoptLock(std::move(lock));
    // The new deck has a folder of its own: the deck file opened before is
    // never written again.
    forgetDeckFile();
    rememberDisk();
    refreshTitle();
    showMessage(QStringLiteral("Nový prázdný balíček ve složce %1. Přidejte kvarteta (Přidat), nebo importujte "
                               "tabulku. Hra jich potřebuje aspoň %2.")
                    .arg(QDir::toNativeSeparators(folder))
                    .arg(rules::GameLengths.front()),
                false);
    return true;
}

// Copies the shipped deck into a folder the user picks and opens the copy. The target is locked
// before the copying starts, so no second editor opens it half filled.
bool MainWindow::openSample()
{
    if (!keepOrDropChanges())
        return false;
    EditLock lock;
    const QString folder = newLockedFolder(lock);
    if (folder.isEmpty())
        return false;
    try {
        BusyCursor busy;
        // Throws when the folder is not empty. The lines below it then do not run, and the window
        // keeps the old deck with its lock and its deck file.
        copyContentFolder(shippedContentFolder(), folder);
        m_document->open(folder);
        adoptLock(std::move(lock));
        forgetDeckFile();
        rememberDisk();
        refreshTitle();
    } catch (const base::Error &e) {
        error(e.message());
        return false;
    }
    showQuartet(1);
    showMessage(QStringLiteral("Balíček ve složce %1 je kopií ukázkového balíčku hry. Upravte ho, nebo importujte tabulku.")
                    .arg(QDir::toNativeSeparators(folder)),
                false);
    return true;
}

// Saves in two stages: the document writes its folder, and when a deck file is edited that folder
// is then packed into it. True means the deck is stored where the user expects it; callers such as
// keepOrDropChanges() and play() stop on false.
bool MainWindow::save()
{
    if (!m_document->isOpen())
        return false;
    if (m_readOnly)
        return false;
    if (!overwriteAllowed())
        return false;
    const QString deckFile = editedDeckFile();
    // Read before the document saves, because saving clears the modified state and keepUnsaved()
    // needs to know what it was.
    const bool wasModified = m_document->isModified();
    QString warning;
    try {
        BusyCursor busy;
        warning = m_document->save();
        // A deck file holds the whole deck or is left as it was.
        if (!deckFile.isEmpty() && !warning.isEmpty())
            throw base::Error(warning + QStringLiteral("\nSoubor %1 zůstal beze změny.").arg(QDir::toNativeSeparators(deckFile)));
    } catch (const base::Error &e) {
        keepUnsaved(wasModified);
        error(e.message());
        return false;
    }
    try {
        // With no deck info given, the members are packed as the folder holds them, without a new
        // title, logo or help page. False means the user cancelled while the file was still
        // untouched.
        if (!deckFile.isEmpty() && !writeDeckFile(deckFile, nullptr)) {
            keepUnsaved(wasModified);
            showMessage(QStringLiteral("Ukládání je zrušené, soubor %1 zůstal beze změny.")
                            .arg(QDir::toNativeSeparators(deckFile)),
                        false);
            return false;
        }
    } catch (const base::Error &e) {
        keepUnsaved(wasModified);
        error(e.message());
        return false;
    }
    // Reached only when each stage has succeeded, so a failed save leaves the old stamp in place.
    rememberDisk();
    // With a folder deck a warning does not undo the save: the method still returns true, but the
    // warning is shown instead of the plain confirmation.
    if (!warning.isEmpty()) {
        showMessage(warning, true);
        return true;
    }
    // An unfinished deck may be saved at any time; the user only learns what the game would still
    // object to.
    if (const QString problem = playProblem(); !problem.isEmpty())
        showMessage(QStringLiteral("Uloženo. Balíček zatím není hratelný. ") + problem, false);
    else
        showMessage(QStringLiteral("Uloženo."), false);
    return true;
}

content::DeckInfo MainWindow::folderInfo() const
{
    return folderDeckInfo(m_document->folder());
}

// Empty when the game would accept the deck. It compares the complete quartets, not all of them,
// with the game length chosen in the deck's details.
QString MainWindow::playProblem() const
{
    return gamePlayProblem(m_document->completeCount(), folderInfo().quartets);
}

// Asks for a folder and locks it for the caller. An empty result means stop, whether the dialog
// was cancelled or the folder is busy. The lock goes to the caller's own variable, so if a later
// step fails it is let go on return.
QString MainWindow::newLockedFolder(EditLock &lock)
{
    const QString folder = m_chooser->newFolder(this);
    if (folder.isEmpty())
        return {};
    lock = lockOf(folder);
    return refuseBusy(lock, folder) ? QString() : folder;
}

// Saves the whole deck into another folder and goes on editing there. This also works for a
// read-only deck, since the original is only read.
bool MainWindow::saveAsFolder()
{
    if (!m_document->isOpen())
        return false;
    EditLock lock;
    const QString folder = newLockedFolder(lock);
    if (folder.isEmpty())
        return false;
    QString warning;
    try {
        BusyCursor busy;
        // The copy holds everything of the deck (its sounds, pages and
        // logo too); the document then writes its changes into it.
        copyContentFolder(m_document->folder(), folder);
        // The info file lies in the deck's own folder, outside the four subfolders
        // copyContentFolder() copies, and a deck need not have one.
        const QString info = QDir(m_document->folder()).filePath(content::DeckInfoFile);
        if (QFileInfo(info).isFile())
            base::copyFileSafely(info, QDir(folder).filePath(content::DeckInfoFile));
        // Must follow the copying, not precede it: copyContentFolder() refuses a folder that
        // already holds something. The document's current state thus lands on top of the copied
        // files.
        warning = m_document->saveAs(folder);
    } catch (const base::Error &e) {
        error(e.message() + QStringLiteral("\nBalíček zůstal, kde byl."));
        return false;
    }
    forgetDeckFile();
    // refuseBusy() has already turned a busy folder away, so the copy can be edited whatever the
    // original was. The assignment also lets go of the original's lock, now that the editing has
    // moved.
    m_lock = std::move(lock);
    m_readOnly = false;
    rememberDisk();
    refreshTitle();
    showMessage(warning.isEmpty() ? QStringLiteral("Balíček je uložený ve složce %1 a dál se upravuje tam.")
                                        .arg(QDir::toNativeSeparators(folder))
                                  : warning,
                !warning.isEmpty());
    return true;
}

// Empty when the deck is edited as a folder. Saving, playing, the overwrite check and the window's
// title all choose between the folder and the deck file by this answer.
QString MainWindow::editedDeckFile() const
{
    // Only while the document is the folder the deck file was written from.
    if (m_deckFile.isEmpty() || m_deckFileFolder.isEmpty() || m_document->folder() != m_deckFileFolder)
        return {};
    return m_deckFile;
}

// Cuts the tie to a deck file once the document lives in another folder. Assigning an empty lock
// releases the file's lock, so another editor can open the file from here on. Call it before
// rememberDisk(), which asks for the edited deck file.
void MainWindow::forgetDeckFile()
{
    m_deckFile.clear();
    m_deckFileFolder.clear();
    m_unpacked = content::ContentRoot();
    m_fileLock = EditLock();
}

void MainWindow::keepUnsaved(bool wasModified)
{
    // The unpacked folder of a deck file may hold the changes by now, the
    // deck file does not: they are still to be saved.
    if (wasModified && !editedDeckFile().isEmpty())
        m_document->undoStack()->resetClean();
}

void MainWindow::choosePicture(int slot)
{
    if (!m_document->isOpen())
        return;
    const QString path = m_chooser->pictureFile(this);
    if (!path.isEmpty())
        setPicture(slot, path);
}

void MainWindow::setPicture(int slot, const QString &path)
{
    if (!m_document->isOpen())
        return;
    // Taken before the background work starts, so the picture goes to the quartet it was chosen
    // for, whatever is shown when the work ends.
    const int k = currentQuartet();
    // A slot whose picture already has a way of fitting keeps it for the new picture; otherwise
    // the picture is cropped.
    const Fit fit = m_document->fitOf(k, slot).value_or(Fit::Crop);
    try {
        // A large photo takes a moment to fit: the window stays alive.
        FittedPicture fitted;
        if (!runInBackground(this, QStringLiteral("Přizpůsobuji obrázek…"), [&](Progress &progress) {
                fitted = fittedPicture(readSourceBytes(path), path, slotSize(slot), fit,
                                       [&progress] { return progress.isCanceled(); });
            }, m_progressDelay))
            return;
        // The document is changed only here, after the work has finished, so a cancelled or
        // unreadable picture leaves the slot as it was.
        m_document->setPicture(k, slot, fitted);
        // An error of an earlier picture is over.
        if (m_messageIsError)
            showMessage(QString(), false);
    } catch (const base::Error &e) {
        // The note stays readable after the box is closed, until a picture is set or another
        // message replaces it.
        showMessage(e.message(), true);
        error(e.message());
    }
}

// Reads a spreadsheet and adds its quartets to the deck or replaces the deck with them. The work
// goes from a plan, read and fitted in the background, to a finished result and then to one change
// of the document. Problems in single rows do not stop it; they are collected and listed at the
// end.
bool MainWindow::importSpreadsheet(const QString &givenPath)
{
    if (!m_document->isOpen()) {
        error(QStringLiteral("Nejdřív otevřete balíček nebo založte nový; tabulka ho celý nahradí."));
        return false;
    }
    const QString path = givenPath.isEmpty() ? m_chooser->spreadsheet(this) : givenPath;
    if (path.isEmpty())
        return false;
    // A deck with quartets of its own is never replaced without asking.
    bool append = false;
    if (m_document->count() > 0) {
        QMessageBox ask(QMessageBox::Question, Title,
                        QStringLiteral("Balíček už má %1. Přidat kvarteta z tabulky na jeho konec, "
                                       "nebo jimi celý balíček nahradit?")
                            .arg(base::quartetCount(m_document->count())),
                        QMessageBox::NoButton, this);
        ask.setTextFormat(Qt::PlainText);
        QPushButton *add = ask.addButton(QStringLiteral("Přidat na konec"), QMessageBox::AcceptRole);
        QPushButton *replace = ask.addButton(QStringLiteral("Nahradit"), QMessageBox::DestructiveRole);
        ask.addButton(QStringLiteral("Zrušit"), QMessageBox::RejectRole);
        ask.setDefaultButton(add);
        ask.exec();
        // Compared with the two buttons that go on, so the cancel button and closing the box both
        // leave the deck alone.
        if (ask.clickedButton() != add && ask.clickedButton() != replace)
            return false;
        append = ask.clickedButton() == add;
    }
    // The first quartet that came from the table: 13 when it is appended to a deck of 12, and 1
    // when it replaces the deck.
    const int firstNew = append ? m_document->count() + 1 : 1;
    ImportResult result;
    try {
        // Read and fitted off the window's thread; the document gets the
        // pictures only once all of them are done.
        ImportPlan plan;
        const bool done = runInBackground(this, QStringLiteral("Načítám obrázky… %1 z %2"), [&](Progress &progress) {
            plan = readImport(path);
            // Called with the pictures done so far; returning false stops the fitting, which is
            // how the cancel button takes effect between two pictures.
            fitImportPictures(plan, [&progress](int done, int total) {
                progress.set(done, total);
                return !progress.isCanceled();
            });
        }, m_progressDelay);
        if (!done) {
            showMessage(QStringLiteral("Import tabulky je zrušený, balíček zůstal beze změny."), false);
            return false;
        }
        // Runs on the window's thread again, because it works with the document.
        result = finishImport(plan, *m_document);
    } catch (const base::Error &e) {
        error(e.message());
        return false;
    }
    try {
        if (append)
            m_document->appendDeck(result.deck, QStringLiteral("přidání tabulky"));
        else
            m_document->replaceDeck(result.deck, QStringLiteral("import tabulky"));
    } catch (const base::Error &e) {
        error(e.message());
        return false;
    }
    // Comes after the document has changed, since showQuartet() ignores numbers beyond the current
    // count.
    showQuartet(firstNew);
    QStringList lines;
    for (const ImportProblem &problem : result.problems)
        lines << problem.toString();
    const int done = m_document->completeCount();
    // What the deck lacks is told for the deck as it now is, the quartets
    // it had before included; the game's length is the teacher's to change
    // with the deck's other details, so a shorter game that would do is only
    // named.
    QString summary = QStringLiteral("Tabulka je načtená: hotovo %1. Problémů: %2.")
                          .arg(base::quartetCount(done))
                          .arg(result.problems.size());
    if (const QString small = playProblem(); !small.isEmpty()) {
        summary += u' ' + small;
        // A result of 0 means that no shorter game would do either, and the hint is left out.
        if (const int shorter = shorterGameLength(done, folderInfo().quartets); shorter != 0)
            summary += QStringLiteral(" Na hru dlouhou %1 ale stačí: délku hry vyberete v údajích o balíčku "
                                      "(Uložit jako balíček pro sdílení).")
                           .arg(base::quartetCount(shorter));
    }
    for (const QString &note : result.notes)
        summary += u'\n' + note;
    QMessageBox box(result.problems.isEmpty() ? QMessageBox::Information : QMessageBox::Warning, Title, summary,
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    // The box itself shows at most 12 lines, so a table with 40 problems shows 12 and an ellipsis;
    // the details hold all 40. The note in the window repeats the full list for work after the box
    // is closed.
    if (!lines.isEmpty()) {
        // The informative text takes no text format of its own: it is given
        // as rich text that shows the lines as they are.
        box.setInformativeText(Qt::convertFromPlainText(
            lines.mid(0, 12).join(u'\n') + (lines.size() > 12 ? QStringLiteral("\n…") : QString())));
        box.setDetailedText(lines.join(u'\n'));
    }
    box.exec();
    showMessage(lines.isEmpty() ? QStringLiteral("Tabulka načtena bez problémů. Nezapomeňte balíček uložit.")
                                : QStringLiteral("Problémy tabulky:\n") + lines.join(u'\n'),
                !lines.isEmpty());
    // The note is about the import: the next change of the deck (rows
    // deleted, pictures chosen) makes it old.
    m_importNoteStep = m_document->undoStack()->index();
    return true;
}

void MainWindow::printOverview()
{
    if (!m_document->isOpen())
        return;
    // The deck's own title is used when it has one; otherwise the name of the deck file or of the
    // folder, without its extension.
    const QString title = folderInfo().title.trimmed().isEmpty()
                              ? QFileInfo(editedDeckFile().isEmpty() ? m_document->folder() : editedDeckFile()).completeBaseName()
                              : folderInfo().title.trimmed();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(title);
    QPrintPreviewDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Přehled balíčku k tisku"));
    // The preview asks for painting whenever the page or the printer changes, and again for the
    // real print, so the overview is drawn afresh on the printer given. The captured title
    // outlives the connection, because exec() returns only when the dialog is closed.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this, &title](QPrinter *target) { paintOverview(*m_document, *target, title); });
    dialog.resize(900, 700);
    dialog.exec();
}

void MainWindow::showUnusedPictures()
{
    if (!m_document->isOpen())
        return;
    const QStringList unused = m_document->unusedPictures();
    if (unused.isEmpty()) {
        showPlainBox(this, QMessageBox::Information, QStringLiteral("Ve složce obj nejsou žádné nepoužité obrázky."));
        return;
    }
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Nepoužité obrázky"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Tyto obrázky ve složce obj nepoužívá žádné kvarteto. "
                                                "Označené smažete tlačítkem dole; ostatní zůstanou.")));
    auto *list = new QListWidget;
    list->setObjectName(QStringLiteral("unused"));
    for (const QString &name : unused) {
        auto *item = new QListWidgetItem(name + QStringLiteral(".jpg"), list);
        // The name is kept without the ".jpg" shown to the user, because removePictures() is to
        // get the names in the form unusedPictures() gave them.
        item->setData(Qt::UserRole, name);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Nothing is ticked at first, so a picture is deleted only after it was chosen by hand.
        item->setCheckState(Qt::Unchecked);
    }
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox;
    QPushButton *remove = buttons->addButton(QStringLiteral("Smazat označené"), QDialogButtonBox::DestructiveRole);
    buttons->addButton(QStringLiteral("Zavřít"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Capturing by reference works because the dialog is modal: the list and the dialog exist
    // until exec() returns.
    connect(remove, &QPushButton::clicked, &dialog, [&] {
        QStringList chosen;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                chosen << list->item(i)->data(Qt::UserRole).toString();
        // With nothing ticked the dialog stays open.
        if (chosen.isEmpty())
            return;
        try {
            m_document->removePictures(chosen);
        } catch (const base::Error &e) {
            error(e.message());
        }
        dialog.accept();
    });
    dialog.resize(420, 420);
    dialog.exec();
}

// Checks the deck, saves it if needed and starts the game on it. The game reads from the disk, so
// unsaved changes have to be written first; a cancelled or failed save stops the start.
bool MainWindow::play()
{
    if (!m_document->isOpen())
        return false;
    // Checked before anything is saved: a deck the game would refuse never
    // goes over the one on disk.
    if (const QString problem = playProblem(); !problem.isEmpty()) {
        // Told what to do: complete the quartets listed, or add more; or,
        // for a length no game has, choose another.
        const int quartets = folderInfo().quartets;
        // A length no game has cannot be cured by more quartets, so counting the missing ones
        // would mislead.
        if (!gameLengthProblem(quartets).isEmpty()) {
            error(QStringLiteral("Balíček zatím není hratelný. %1").arg(problem));
            return false;
        }
        // With a game of 10, 9 quartets in the deck and 6 of them complete, 4 are missing and 3
        // unfinished. Completing those 3 still leaves one to add, so the text asks for both. With
        // 4 or more unfinished it asks only to complete them.
        const int missing = quartets - m_document->completeCount();
        const int unfinished = m_document->count() - m_document->completeCount();
        QString todo;
        if (unfinished > 0)
            todo = QStringLiteral("Doplňte chybějící obrázky a popisky (viz seznam problémů)");
        if (unfinished < missing)
            todo += (todo.isEmpty() ? QStringLiteral("Přidejte") : QStringLiteral(" a přidejte"))
                + QStringLiteral(" ještě %1 (Přidat, nebo Importovat tabulku…)").arg(base::quartetCount(missing - unfinished));
        error(QStringLiteral("Balíček zatím není hratelný. %1 %2.").arg(problem, todo));
        return false;
    }
    if (m_document->isModified() && !save())
        return false;
    try {
        BusyCursor busy;
        // The installed game plays the deck where it is; nothing is copied.
        const QString program = gameProgram();
        // Looked up beforehand so that a missing program is named as the cause; the failure to
        // start below has a message of its own.
        if (!QFileInfo(program).isExecutable())
            throw base::Error(QStringLiteral("Hra %1 chybí, editor ji nemá odkud spustit.")
                            .arg(QDir::toNativeSeparators(program)));
        const QString deckFile = editedDeckFile();
        if (!m_startGame(program, deckFile.isEmpty() ? m_document->folder() : deckFile))
            throw base::Error(QStringLiteral("Hru %1 nejde spustit.").arg(QDir::toNativeSeparators(program)));
    } catch (const base::Error &e) {
        error(e.message());
        return false;
    }
    return true;
}

// Packs the deck into one file chosen by the user, together with the details from the dialog.
// Afterwards the window edits that file: save() writes it again each time, as well as the folder.
bool MainWindow::saveAsDeckFile()
{
    if (!m_document->isOpen())
        return false;
    const QString folder = m_document->folder();
    // No value means the dialog was cancelled. The dialog gets the details the folder has now and
    // the number of complete quartets.
    const std::optional<content::DeckInfo> info = m_chooser->deckInfo(this, folderInfo(), m_document->completeCount());
    if (!info)
        return false;
    const QString deckFile = editedDeckFile();
    // A new deck file goes by default into the user's own decks folder,
    // where the game's shelf finds it.
    const QString ownDecks = content::ownDecksFolder();
    const QString suggested = deckFile.isEmpty()
                                  ? QDir(ownDecks.isEmpty() ? QFileInfo(folder).path() : ownDecks)
                                        .filePath((info->title.trimmed().isEmpty() ? QFileInfo(folder).fileName()
                                                                                   : info->title.trimmed())
                                                  + QStringLiteral(".kvarteto"))
                                  : deckFile;
    // When a deck file is already edited its own path is suggested, so sharing again updates the
    // same file.
    const QString target = m_chooser->deckFileToSave(this, suggested);
    if (target.isEmpty())
        return false;
    // Never over a deck file another editor has open.
    EditLock targetLock = lockOf(target);
    if (refuseBusy(targetLock, target))
        return false;
    const bool wasModified = m_document->isModified();
    // Compared as absolute paths, the form in which m_deckFile is kept.
    const bool overDeck = !deckFile.isEmpty() && QFileInfo(target).absoluteFilePath() == deckFile;
    // The question is asked only when the watched file is about to be written. That is so when a
    // folder deck has changes to save, or when the target is the edited deck file itself. Packing
    // an edited deck file into a different one touches neither, and nothing is asked.
    if (((wasModified && deckFile.isEmpty()) || overDeck) && !overwriteAllowed())
        return false;
    try {
        BusyCursor busy;
        // The archive is packed from the folder on disk, so changes that are still only in the
        // document have to get there first.
        if (wasModified) {
            const QString warning = m_document->save();
            // Part of the deck did not reach the folder; packing it now would pass an incomplete
            // deck on to others.
            if (!warning.isEmpty()) {
                keepUnsaved(wasModified);
                showMessage(warning, true);
                return false;
            }
        }
    } catch (const base::Error &e) {
        error(e.message());
        return false;
    }
    try {
        // A copy of the dialog's answer, so that the date can be set to the day of saving whatever
        // the details held.
        content::DeckInfo stamped = *info;
        stamped.date = QDate::currentDate().toString(Qt::ISODate);
        if (!writeDeckFile(target, &stamped)) {
            // The document may count as saved by now while the edited deck file lacks the changes,
            // so they are marked as unsaved again. A folder deck needs no such mark, because its
            // folder does hold them.
            keepUnsaved(wasModified);
            showMessage(QStringLiteral("Ukládání balíčku pro sdílení je zrušené, soubor %1 se nezměnil.")
                            .arg(QDir::toNativeSeparators(target)),
                        false);
            return false;
        }
    } catch (const base::Error &e) {
        keepUnsaved(wasModified);
        error(e.message());
        return false;
    }
    // Set together with the folder: editedDeckFile() accepts the pair only while the document
    // stays in that folder. rememberDisk() below then watches the new file.
    m_deckFile = QFileInfo(target).absoluteFilePath();
    m_deckFileFolder = folder;
    // State None means this window holds the target's lock already; moving that empty lock in
    // would release it.
    if (targetLock.state() == EditLock::State::Held)
        m_fileLock = std::move(targetLock);
    rememberDisk();
    refreshTitle();
    showMessage(QStringLiteral("Balíček je uložený v jednom souboru %1. Pošlete ho kolegům: otevře ho hra i editor.")
                    .arg(QDir::toNativeSeparators(m_deckFile)),
                false);
    return true;
}

// Packs the deck's folder into target. With info the archive and the folder also get new details,
// a logo and a help page; without it the folder is packed as it is. Returns false when cancelled
// before the point of no return, and throws when something cannot be read or written.
bool MainWindow::writeDeckFile(const QString &target, const content::DeckInfo *info)
{
    const QString folder = m_document->folder();
    const QString shipped = shippedContentFolder();
    // The deck's own title is drawn where the game's logo was.
    QByteArray infoBytes, logoBytes, helpBytes;
    QList<Quartet> quartets;
    // Everything taken from the document is gathered here, before the background work begins, so
    // the work uses copies and never the document itself.
    if (info) {
        infoBytes = content::deckInfoBytes(*info);
        if (!info->title.trimmed().isEmpty())
            logoBytes = content::deckLogoBytes(info->title, info->subtitle);
        // What the teacher wrote for the pupils is the deck's own help page.
        if (!info->description.trimmed().isEmpty())
            helpBytes = content::deckHelpPageBytes(*info);
        for (int k = 1; k <= m_document->count(); ++k)
            quartets.append(m_document->quartet(k));
    }
    // Up to the commit the work builds the archive in memory and can be cancelled at no cost. The
    // files change only after it, the folder's first and the target last.
    return runInBackground(this, QStringLiteral("Ukládám balíček pro sdílení…"), [&](Progress &progress) {
        QList<content::DeckMember> members = content::deckFileMembers(folder, shipped);
        if (info) {
            // What the folder will hold once the deck file is written: the
            // folder itself changes only then.
            const auto put = [&members](const QString &name, const QByteArray &bytes) {
                // An older member of the same name goes first, so the archive never holds two with
                // one name.
                members.removeIf([&name](const content::DeckMember &member) { return member.name == name; });
                members.append({name, {}, bytes});
            };
            put(content::DeckInfoFile, infoBytes);
            // Three cases: a title gives a new logo; without a title the folder's own logo stays;
            // with neither, the logo in the list is not the deck's own and is left out.
            if (!logoBytes.isEmpty())
                put(content::LogoPicture, logoBytes);
            else if (!QFileInfo(QDir(folder).filePath(content::LogoPicture)).isFile())
                members.removeIf([](const content::DeckMember &member) { return member.name == content::LogoPicture; });
            // An empty description leaves the help page in the list as it is.
            if (!helpBytes.isEmpty())
                put(content::HelpPage, helpBytes);
            // A deck without result pictures of its own shows its own big
            // pictures on the results page, not the game's globes.
            const bool ownResults = std::any_of(members.begin(), members.end(), [](const content::DeckMember &member) {
                return member.name == content::resultPictureFile(1);
            });
            // The first result picture stands for the whole set: where it is present, none are
            // added.
            if (!ownResults)
                members.append(content::deckResultPictures(folder, quartets));
            // Goes last, because the steps above append their members at the end of the list.
            content::orderDeckMembers(members);
        }
        // Asked before the archive is built, so a cancelled save does not wait for that work.
        if (progress.isCanceled())
            return;
        const QByteArray archive = content::deckArchiveBytes(members);
        // Past this point the save goes through whole.
        if (!progress.commit())
            return;
        // The folder gets deck.ini and the logo too, so that its next save
        // packs them again; should anything fail, it gets its own back.
        FolderUpdate update(folder);
        if (info) {
            update.write(content::DeckInfoFile, infoBytes);
            if (!logoBytes.isEmpty())
                update.write(content::LogoPicture, logoBytes);
            if (!helpBytes.isEmpty())
                update.write(content::HelpPage, helpBytes);
        }
        // If this throws, keep() is not reached and the update's destructor puts the folder's
        // files back, so the folder and the deck file do not drift apart.
        base::writeFileSafely(target, archive);
        update.keep();
    }, m_progressDelay);
}

// Places the preview at the first show only. Later shows, such as after the window was minimised,
// must not move a divider the teacher has set.
void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_previewPlaced)
        return;
    m_previewPlaced = true;
    placePreview();
}

void MainWindow::placePreview()
{
    // The preview as much of its height as it needs, the rest below it.
    layout()->activate();
    // With 800 pixels in all, a preview needing 620 and a lower part needing at least 150, the
    // lower part gets 180 and the preview its 620. With 700 pixels the lower part keeps its 150
    // and the preview scrolls in 550.
    const int total = m_previewSplitter->height();
    const auto *scroll = static_cast<QScrollArea *>(m_previewSplitter->widget(0));
    const int whole = m_preview->height() + 2 * scroll->frameWidth();
    const int below = std::max(m_previewSplitter->widget(1)->minimumSizeHint().height(), total - whole);
    m_previewSplitter->setSizes({total - below, below});
}

// Closing counts as leaving the deck, so a cancelled question or a failed save keeps the window
// open.
void MainWindow::closeEvent(QCloseEvent *event)
{
    if (keepOrDropChanges())
        event->accept();
    else
        event->ignore();
}

// Sets the title, the count of finished quartets and the actions from the current state. It keeps
// nothing of its own, so it may be called at any time, and it has to be called after each change
// of the deck, the lock, the deck file or the quartet shown.
void MainWindow::refreshTitle()
{
    const bool open = m_document->isOpen();
    const QString deckFile = editedDeckFile();
    const QString shown = deckFile.isEmpty() ? m_document->folder() : deckFile;
    // Qt replaces the "[*]" by its mark for unsaved changes, or by nothing, according to
    // setWindowModified() below.
    setWindowTitle(open ? Title + QStringLiteral(" – %1[*]").arg(QDir::toNativeSeparators(shown))
                              + (m_readOnly ? QStringLiteral(" (jen ke čtení)") : QString())
                        : Title);
    setWindowModified(m_document->isModified());
    const int done = open ? m_document->completeCount() : 0;
    const int quartets = open ? folderInfo().quartets : rules::DefaultQuartets;
    const QString problem = open ? playProblem() : QString();
    const bool playable = problem.isEmpty();
    m_done->setText(!open       ? QStringLiteral("Žádný balíček")
                        : playable ? QStringLiteral("Hotovo %1").arg(base::quartetCount(done))
                                   : QStringLiteral("Hotovo %1, ke hře aspoň %2").arg(base::quartetCount(done)).arg(quartets));
    m_done->setToolTip(playable ? QStringLiteral("Hra rozdá %1 z hotových kvartet.").arg(quartets) : problem);
    m_done->setStyleSheet(playable ? QStringLiteral("color: #006000") : QStringLiteral("color: #9a5a00"));
    // Playing is not tied to a playable deck: play() explains what is missing, which a greyed-out
    // button could not.
    m_playAction->setEnabled(open);
    // A deck another editor has open is only looked at.
    const bool editable = open && !m_readOnly;
    for (QAction *action : {m_saveAction, m_importAction, m_unusedAction, m_shareAction})
        action->setEnabled(editable);
    // Printing only reads the deck, so it is open to a read-only deck too; an empty one has
    // nothing to print.
    m_overviewAction->setEnabled(open && m_document->count() > 0);
    // A deck another editor has open can still be saved as a copy.
    m_saveAsAction->setEnabled(open);
    const int count = m_document->count();
    const int k = currentQuartet();
    // Each action is enabled only where it can work: a full deck takes no more, the first quartet
    // cannot go up and the last cannot go down. The shown quartet is checked against the count,
    // since it may lie outside an empty deck.
    m_addAction->setEnabled(editable && count < DeckSize);
    m_duplicateAction->setEnabled(editable && count < DeckSize && k >= 1 && k <= count);
    m_removeAction->setEnabled(editable && count > 0);
    m_upAction->setEnabled(editable && k > 1 && k <= count);
    m_downAction->setEnabled(editable && k >= 1 && k < count);
    // Disabling the preview is what stops captions and pictures from being edited in a read-only
    // deck.
    m_preview->setEnabled(editable && count > 0);
}

void MainWindow::loadSomeThumbnails()
{
    // Six thumbnails for each tick of the timer: a list of 20 is done in four ticks of 6, 6, 6 and
    // 2, and the window can react between them.
    for (int n = 0; n < 6 && !m_thumbnailsToLoad.isEmpty(); ++n) {
        const int k = m_thumbnailsToLoad.takeFirst();
        // A number left from a longer list is skipped; it has no row any more.
        if (k <= m_list->count())
            updateItem(k);
    }
    // With its interval of 0 the timer would otherwise keep the program busy for nothing.
    // refreshAll() starts it again.
    if (m_thumbnailsToLoad.isEmpty())
        m_thumbnailTimer->stop();
}

void MainWindow::updateItem(int k, bool withThumbnail)
{
    updateItemText(k);
    updateItemIcon(k, withThumbnail);
}

void MainWindow::updateItemText(int k)
{
    QListWidgetItem *item = m_list->item(k - 1);
    const Quartet &q = m_document->quartet(k);
    // Kept for refreshProblems(), which lists these results without checking again, and for
    // refreshQuartet(), which looks here for earlier duplicates. Both therefore have to run after
    // this.
    m_quartetProblems[k] = quartetProblems(*m_document, k);
    const auto &problems = m_quartetProblems[k];
    QString text = QStringLiteral("%1. %2").arg(k).arg(q.Captions[0].isEmpty() ? QStringLiteral("(bez popisku)")
                                                                                : q.Captions[0]);
    // Czech has three forms here: 1 problém, 2 to 4 problémy, 5 and more problémů.
    if (!problems.isEmpty()) {
        const qsizetype n = problems.size();
        text += QStringLiteral("\n⚠ %1 %2").arg(n).arg(n == 1 ? QStringLiteral("problém")
                                                      : n < 5  ? QStringLiteral("problémy")
                                                               : QStringLiteral("problémů"));
    }
    item->setText(text);
    item->setForeground(problems.isEmpty() ? palette().color(QPalette::Text) : QColor(176, 0, 0));
    QStringList tips;
    for (const QuartetProblem &p : problems)
        tips << p.message;
    item->setToolTip(tips.join(u'\n'));
    item->setData(Qt::UserRole, !problems.isEmpty());
    // The caption may have changed while a filter is set, so the row has to be judged again.
    m_list->setRowHidden(k - 1, !matchesFilter(k));
}

namespace {

// A text as the filter compares it: small letters without accents.
QString plainText(const QString &text)
{
    // Decomposing splits an accented letter into the letter and its mark, and the marks are then
    // dropped: "Čáp" becomes "cap". A search thus finds captions typed with or without accents.
    QString plain;
    for (const QChar c : text.toCaseFolded().normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            plain += c;
    return plain;
}

} // namespace

bool MainWindow::matchesFilter(int k) const
{
    // The filter's text goes through the same change as the captions; a filter of spaces alone
    // counts as empty and shows every row.
    const QString wanted = plainText(m_filter->text().trimmed());
    if (wanted.isEmpty())
        return true;
    // One matching caption is enough to keep the quartet in the list.
    for (const QString &caption : m_document->ownQuartet(k).Captions)
        if (plainText(caption).contains(wanted))
            return true;
    return false;
}

void MainWindow::applyFilter()
{
    // Rows are only hidden, never removed, so row k - 1 stays the row of quartet k whatever the
    // filter says.
    for (int k = 1; k <= m_list->count(); ++k)
        m_list->setRowHidden(k - 1, !matchesFilter(k));
}

void MainWindow::updateItemIcon(int k, bool withThumbnail)
{
    QListWidgetItem *item = m_list->item(k - 1);
    // The blank icon has the full size of a thumbnail, so the rows do not jump when the pictures
    // arrive. It is made once and shared by all rows.
    if (!withThumbnail) {
        static const QIcon blank = [] {
            QPixmap empty(80, 60);
            empty.fill(Qt::white);
            return QIcon(empty);
        }();
        item->setIcon(blank);
        return;
    }
    // A quartet refreshed before its turn leaves the queue, so its picture is not loaded twice.
    m_thumbnailsToLoad.removeOne(k);
    QPixmap thumb(80, 60);
    thumb.fill(Qt::white);
    const QImage image = m_document->thumbnail(k);
    if (!image.isNull()) {
        QPainter painter(&thumb);
        // Centred on the white ground: an image of 80 by 45 is drawn 7 pixels from the top. A
        // quartet without a thumbnail stays white.
        painter.drawImage(QPoint((80 - image.width()) / 2, (60 - image.height()) / 2), image);
    }
    item->setIcon(QIcon(thumb));
}

// Brings the list, the preview and the problems up to date after quartet k has changed.
void MainWindow::refreshQuartet(int k)
{
    // A list whose length differs from the deck's is waiting for refreshAll(); until then its rows
    // do not match the quartets.
    if (!m_document->isOpen() || k < 1 || k > m_document->count() || m_list->count() != m_document->count())
        return;
    updateItem(k);
    // A caption changed may make another quartet ask the same, or no more.
    for (int other = 1; other <= m_document->count(); ++other) {
        if (other == k)
            continue;
        // Another row needs new text in two cases: it was marked as a duplicate, which may be over
        // now, or it has become one. The remaining rows are left alone, and the pictures of these
        // others did not change, so only their text is set.
        const bool had = std::any_of(m_quartetProblems[other].cbegin(), m_quartetProblems[other].cend(),
                                     [](const QuartetProblem &p) { return p.duplicate; });
        if (had || !check::duplicateProblems(m_document->deck(), m_document->count(), other).isEmpty())
            updateItemText(other);
    }
    if (k == currentQuartet())
        m_preview->showQuartet(k);
    // Goes after the rows, whose updates fill the stored problems this list is made from.
    refreshProblems();
    refreshTitle();
}

void MainWindow::refreshProblems()
{
    m_problems->clear();
    for (int k = 1; k <= m_document->count(); ++k) {
        for (const QuartetProblem &p : m_quartetProblems[k]) {
            auto *item = new QListWidgetItem(QStringLiteral("Kvarteto %1: %2").arg(k).arg(p.message), m_problems);
            // The number and the slot are what a click on the item reads to jump to the right
            // caption.
            item->setData(Qt::UserRole, k);
            item->setData(Qt::UserRole + 1, p.slot);
        }
    }
}

// Rebuilds the view after a change that may touch any number of quartets, such as an opened deck,
// an import or its undoing. The rows get their text at once and their pictures later from the
// timer.
void MainWindow::refreshAll()
{
    if (!m_document->isOpen()) {
        m_list->clear();
        m_problems->clear();
        refreshTitle();
        return;
    }
    const int count = m_document->count();
    // Keeps the quartet shown where it can: after the last of 12 is deleted, 12 becomes 11. For an
    // empty deck the upper bound is still 1, since clamp() needs a range that is not turned round.
    const int current = std::clamp(currentQuartet(), 1, std::max(1, count));
    {
        // Adding and removing rows moves the current row; without the blocker each move would show
        // a quartet while the rows are still half updated.
        const QSignalBlocker blocker(m_list);
        // Rows are reused and only the difference is added or removed at the end, so the row count
        // matches the deck before any row is filled.
        while (m_list->count() < count)
            new QListWidgetItem(m_list);
        while (m_list->count() > count)
            delete m_list->takeItem(m_list->count() - 1);
        // Quartets that no longer exist must not leave problems behind for a later one with the
        // same number.
        for (int k = count + 1; k <= DeckSize; ++k)
            m_quartetProblems[k].clear();
        // Numbers still waiting belong to the earlier state; the loop below queues each quartet
        // once.
        m_thumbnailsToLoad.clear();
        for (int k = 1; k <= count; ++k) {
            updateItem(k, false);
            m_thumbnailsToLoad.append(k);
        }
        m_thumbnailTimer->start();
        m_list->setCurrentRow(current - 1);
    }
    // Called directly because the list's signal is blocked above. It is also needed when the
    // number is unchanged, since the quartet behind it may be another one.
    m_preview->showQuartet(current);
    refreshProblems();
    refreshTitle();
}

} // namespace mapovnik::editor
