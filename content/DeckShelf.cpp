#include "content/DeckShelf.h"

#include "content/ContentFiles.h"
#include "content/ContentRoot.h"
#include "content/Deck.h"
#include "base/Error.h"

#include <QBuffer>
#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMetaObject>
#include <QMutex>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <functional>
#include <utility>

namespace mapovnik::content {

namespace {

// Runs `work` in a thread of its own that nobody waits for: a folder on a
// share that does not answer may hold it for as long as the program runs.
// The thread goes once its work is done; one still running when the program
// ends ends with it.
void runDetached(std::function<void()> work)
{
    QThread *thread = QThread::create(std::move(work));
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

// Where the decks of the folders come in the order of addDeck(), after the
// single decks.
constexpr int FolderOrder = 1 << 16;

// Decodes the deck's own logo as the intro shows it: unscaled from the
// corner, cut at LogoSize. A picture claiming a huge size is not decoded.
// On the shelf's own thread: the picture readers are Qt's plug-ins.
QImage decodeLogo(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setDecideFormatFromContent(false);
    reader.setAutoDetectImageFormat(false);
    const QSize full = reader.size();
    if (!full.isValid() || full.width() > base::MaxPictureSide || full.height() > base::MaxPictureSide)
        return {};
    const QRect shown = QRect(QPoint(0, 0), full).intersected(QRect(QPoint(0, 0), LogoSize));
    if (shown.size() != full)
        reader.setClipRect(shown);
    return reader.read();
}

QString folderProblem(const ShelfFolder &folder)
{
    const QString shown = QDir::toNativeSeparators(folder.path);
    switch (folder.place) {
    case ShelfPlace::School:
        return QStringLiteral("Školní složka s balíčky \u201E%1\u201C není dostupná.").arg(shown);
    case ShelfPlace::Shipped:
    case ShelfPlace::Own:
        break;
    }
    return QStringLiteral("Složku s balíčky \u201E%1\u201C nejde přečíst.").arg(shown);
}

} // namespace

QString ShelfDeck::shownTitle() const
{
    if (!info.title.trimmed().isEmpty())
        return info.title.trimmed();
    const QFileInfo file(path);
    if (isDeckFileName(path))
        return file.completeBaseName();
    // The content the game came with is the game's own deck.
    return place == ShelfPlace::Shipped ? QStringLiteral("Mapovník") : file.fileName();
}

QString ownDecksFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QString() : QDir(documents).filePath(QStringLiteral("Kvarteta"));
}

QString shippedDecksFolder(const QString &shippedFolder)
{
    return shippedFolder.isEmpty() ? QString() : QDir(shippedFolder).filePath(QStringLiteral("decks"));
}

ShelfDeck describeDeck(const QString &path, ShelfPlace place)
{
    ShelfDeck deck;
    deck.path = path;
    deck.place = place;
    deck.identity = QFileInfo(path).canonicalFilePath();
    try {
        // Over no other content: what the deck lacks, the shipped content
        // gives when it is played.
        const ContentRoot root = ContentRoot::openDeck(path, ContentRoot());
        deck.info = root.info();
        const auto quartets = std::make_unique<Deck>();
        loadDeck(root, *quartets);
        deck.quartets = int(completeQuartets(*quartets).size());
        deck.problem = gamePlayProblem(deck.quartets, deck.info.quartets);
        if (root.filePath(LogoPicture).startsWith(root.deckFolder() + u'/')) {
            const base::ReadResult logo = base::readRegularFile(root.filePath(LogoPicture), base::MaxPictureBytes);
            if (logo.status == base::ReadStatus::Ok)
                deck.logoBytes = logo.bytes;
        }
    } catch (const base::Error &error) {
        deck.problem = error.message();
    }
    return deck;
}

QStringList decksInFolder(const QString &folder, QString *problem)
{
    const QFileInfo info(folder);
    if (!info.isDir()) {
        if (problem)
            *problem = info.exists() ? QStringLiteral("není to složka") : QStringLiteral("neexistuje");
        return {};
    }
    QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    if (entries.isEmpty() && !dir.isReadable()) {
        if (problem)
            *problem = QStringLiteral("nejde přečíst");
        return {};
    }
    QStringList decks;
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() ? QFileInfo::exists(QDir(entry.filePath()).filePath(DeckFile))
                          : isDeckFileName(entry.fileName()))
            decks.append(entry.filePath());
    }
    return decks;
}

// What the listing threads hand their findings through. The shelf may be
// gone before a thread is done (a share that never answers): its findings
// then go nowhere.
struct DeckShelf::Channel
{
    QMutex mutex;
    DeckShelf *shelf = nullptr;

    template <typename F>
    void post(F &&call)
    {
        const QMutexLocker lock(&mutex);
        // Queued to the shelf's thread; dropped by Qt if the shelf goes
        // before it is delivered.
        if (shelf)
            QMetaObject::invokeMethod(shelf, std::forward<F>(call), Qt::QueuedConnection);
    }
};

DeckShelf::DeckShelf(const QList<ShelfFolder> &decks, const QList<ShelfFolder> &folders, QObject *parent)
    : QObject(parent)
    , m_channel(std::make_shared<Channel>())
{
    m_channel->shelf = this;
    for (const ShelfFolder &deck : decks)
        if (!deck.path.isEmpty())
            m_singles.append(deck);
    for (const ShelfFolder &folder : folders)
        if (!folder.path.isEmpty())
            m_folders.append({folder, false, {}});
}

DeckShelf::~DeckShelf()
{
    const QMutexLocker lock(&m_channel->mutex);
    m_channel->shelf = nullptr;
}

QList<ShelfFolder> DeckShelf::standardFolders(const QString &shippedFolder, const QString &schoolFolder)
{
    return {{shippedDecksFolder(shippedFolder), ShelfPlace::Shipped},
            {ownDecksFolder(), ShelfPlace::Own},
            {schoolFolder, ShelfPlace::School}};
}

void DeckShelf::start()
{
    if (std::exchange(m_started, true))
        return;
    for (int index = 0; index < m_singles.size(); ++index) {
        const ShelfFolder single = m_singles[index];
        runDetached([channel = m_channel, single, index] {
            const ShelfDeck deck = describeDeck(single.path, single.place);
            channel->post([channel, index, deck] { channel->shelf->addDeck(index, deck); });
        });
    }
    for (int index = 0; index < m_folders.size(); ++index) {
        const ShelfFolder folder = m_folders[index].folder;
        runDetached([channel = m_channel, folder, index] {
            QString problem;
            const QStringList decks = decksInFolder(folder.path, &problem);
            for (const QString &path : decks) {
                const ShelfDeck deck = describeDeck(path, folder.place);
                channel->post([channel, index, deck] { channel->shelf->addDeck(FolderOrder + index, deck); });
            }
            // The user's own folder is made by the editor on its first save,
            // and a game may come with no decks beside it: neither is
            // missed. The school's folder is.
            if (!problem.isEmpty())
                problem = folder.place == ShelfPlace::School || QFileInfo::exists(folder.path) ? folderProblem(folder)
                                                                                               : QString();
            channel->post([channel, index, problem] { channel->shelf->folderDone(index, problem); });
        });
    }
}

int DeckShelf::playableCount() const
{
    return int(std::count_if(m_decks.begin(), m_decks.end(), [](const ShelfDeck &deck) { return deck.isPlayable(); }));
}

bool DeckShelf::isDone() const
{
    return m_singlesRead == m_singles.size()
           && std::all_of(m_folders.begin(), m_folders.end(), [](const FolderState &folder) { return folder.done; });
}

void DeckShelf::addDeck(int order, ShelfDeck deck)
{
    deck.logo = decodeLogo(std::exchange(deck.logoBytes, QByteArray()));
    if (order < FolderOrder)
        ++m_singlesRead;
    // A deck found twice (the deck played, also in a folder) is shown once.
    for (const auto &found : std::as_const(m_found))
        if (!deck.identity.isEmpty() && found.second.identity == deck.identity)
            return;
    m_found.append({order, deck});
    // The single decks first, in their order, then folder by folder, each by
    // title as a Czech reader sorts.
    QCollator collator{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(m_found.begin(), m_found.end(), [&collator](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first < b.first;
        return collator.compare(a.second.shownTitle(), b.second.shownTitle()) < 0;
    });
    m_decks.clear();
    for (const auto &found : std::as_const(m_found))
        m_decks.append(found.second);
    Q_EMIT changed();
}

void DeckShelf::folderDone(int folder, const QString &problem)
{
    m_folders[folder].done = true;
    m_folders[folder].problem = problem;
    Q_EMIT changed();
}

} // namespace mapovnik::content
