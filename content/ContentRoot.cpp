#include "content/ContentRoot.h"

#include "base/Error.h"
#include "base/FolderLock.h"
#include "base/SystemError.h"
#include "content/ContentFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>

namespace mapovnik::content {

namespace {

// Whether anything stands at path, a dangling link included: a deck's own
// broken file is reported, not silently replaced by the shipped one.
bool present(const QString &path)
{
    // exists() follows a link and is false when the target is gone; isSymLink() looks at the link
    // itself.
    const QFileInfo file(path);
    return file.exists() || file.isSymLink();
}

// The private folders of opened deck files are "mapovnik-deck-XXXXXX" in the
// temporary folder, each locked for as long as its program runs.
const QString UnpackedPrefix = QStringLiteral("mapovnik-deck-");
// A folder nobody holds is left alone for this long after its last change:
// it may be one that another program has only just made and not yet locked.
constexpr qint64 UnlockedFolderAgeSeconds = 60;

} // namespace

void removeAbandonedDeckFolders(const QString &temporaryFolder)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QFileInfoList folders = QDir(temporaryFolder).entryInfoList(
        {UnpackedPrefix + QStringLiteral("??????")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &folder : folders) {
        // Only this user's own.
        if (!base::ownedByCurrentUser(folder))
            continue;
        if (base::FolderLock::holderOf(folder.filePath()) == base::FolderLock::Holder::Nobody
            && folder.lastModified().secsTo(now) > UnlockedFolderAgeSeconds)
            QDir(folder.filePath()).removeRecursively();
    }
}

// A deck file's private folder and the members already written into it.
struct ContentRoot::Unpacked
{
    explicit Unpacked(const QString &archivePath)
        : folder(QDir(QDir::tempPath()).filePath(UnpackedPrefix + QStringLiteral("XXXXXX")))
    {
        // Right after the failing call: nothing else has touched errno.
        const int error = errno;
        if (!folder.isValid())
            throw base::Error(QStringLiteral("Balíček %1 nejde otevřít: dočasnou složku ve složce %2 nejde vytvořit (%3).")
                            .arg(base::quotedPath(archivePath), base::quotedPath(QDir::tempPath()),
                                 base::fileErrorReason(QFileDevice::UnspecifiedError, error)));
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A program that ends without removing its folder (killed, or its
        // display gone) lets go of the lock with it, and the next deck file
        // opened removes the folder.
        inUse = base::FolderLock::take(folder.path());
    }

    // Whether the deck file holds `name`, unpacked by now. A member that
    // cannot be written stays missing, and reading it reports that.
    bool provide(const QString &name)
    {
        if (!deck || !deck->contains(name))
            return holds(name);
        const QMutexLocker lock(&mutex);
        if (!written.contains(name)) {
            written.insert(name);
            try {
                deck->unpack(name, folder.path());
            } catch (const base::Error &error) {
                qWarning("%s", qUtf8Printable(error.message()));
                if (firstFailure.isEmpty())
                    firstFailure = error.message();
            }
        }
        return true;
    }

    // Whether the deck holds `name`, without unpacking it.
    bool holds(const QString &name) const
    {
        return deck ? deck->contains(name) : present(QDir(folder.path()).filePath(name));
    }

    // A fresh folder of a name nobody can have taken, open to this user
    // alone, removed with the last copy of the root.
    QTemporaryDir folder;
    base::FolderLock inUse;
    // Null once the deck file is unpacked whole.
    std::unique_ptr<OpenedDeckFile> deck;
    QMutex mutex;
    QSet<QString> written;
    // Why the first member that could not be unpacked was not.
    QString firstFailure;
};

ContentRoot::ContentRoot() = default;
ContentRoot::~ContentRoot() = default;
ContentRoot::ContentRoot(const ContentRoot &) = default;
ContentRoot &ContentRoot::operator=(const ContentRoot &) = default;

ContentRoot ContentRoot::folder(const QString &path)
{
    ContentRoot root;
    // Made absolute so that a later change of the current directory does not move the root. An
    // empty path leaves no folders, and every lookup then finds nothing.
    if (!path.isEmpty())
        root.m_folders = {QDir::cleanPath(QFileInfo(path).absoluteFilePath())};
    root.m_source = root.deckFolder();
    return root;
}

QString ContentRoot::shippedFolder()
{
    const QString beside = QCoreApplication::applicationDirPath();
    // An empty directory would make QDir mean the current one, so it is ruled out first. The
    // folder beside the program counts only when it holds a deck file.
    if (!beside.isEmpty() && QFileInfo::exists(QDir(beside).filePath(DeckFile)))
        return beside;
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("games/mapovnik"),
                                  QStandardPaths::LocateDirectory);
}

ContentRoot ContentRoot::shipped()
{
    return folder(shippedFolder());
}

ContentRoot ContentRoot::openDeck(const QString &path, const ContentRoot &under)
{
    return open(path, under, Unpacking::OnDemand);
}

ContentRoot ContentRoot::unpackDeck(const QString &path, const ContentRoot &under)
{
    return open(path, under, Unpacking::Whole);
}

ContentRoot ContentRoot::open(const QString &path, const ContentRoot &under, Unpacking unpacking)
{
    const QFileInfo given(path);
    const QString shown = QDir::toNativeSeparators(path);
    ContentRoot root;
    root.m_source = QDir::cleanPath(given.absoluteFilePath());
    if (given.isDir()) {
        if (!given.isReadable() || !given.isExecutable())
            throw base::Error(QStringLiteral("Složku \u201E%1\u201C nejde otevřít: chybí oprávnění ke čtení.").arg(shown));
        if (!present(QDir(path).filePath(DeckFile)))
            throw base::Error(QStringLiteral("Ve složce \u201E%1\u201C není balíček kvartet: chybí v ní soubor %2.")
                            .arg(shown, DeckFile));
        root.m_folders = {root.m_source};
    } else {
        if (!given.exists())
            throw base::Error(QStringLiteral("Balíček \u201E%1\u201C nejde otevřít: soubor neexistuje.").arg(shown));
        auto deck = std::make_unique<OpenedDeckFile>(path);
        removeAbandonedDeckFolders(QDir::tempPath());
        auto unpacked = std::make_shared<Unpacked>(path);
        if (unpacking == Unpacking::Whole) {
            deck->unpackAll(unpacked->folder.path());
        } else {
            // The deck itself is read at once: a fault in it is told now.
            deck->unpack(DeckFile, unpacked->folder.path());
            unpacked->written.insert(DeckFile);
            unpacked->deck = std::move(deck);
        }
        root.m_unpacked = std::move(unpacked);
        root.m_folders = {root.m_unpacked->folder.path()};
    }
    for (const QString &folder : under.m_folders) {
        if (!root.m_folders.contains(folder))
            root.m_folders.append(folder);
    }
    return root;
}

bool ContentRoot::deckHas(const QString &name) const
{
    if (m_folders.isEmpty())
        return false;
    // For a packed deck the question has a side effect: the member is unpacked if it was not yet.
    if (m_unpacked)
        return m_unpacked->provide(name);
    return present(QDir(m_folders.first()).filePath(name));
}

QString ContentRoot::deckFolder() const
{
    return m_folders.isEmpty() ? QString() : m_folders.first();
}

QString ContentRoot::filePath(const QString &name) const
{
    if (m_folders.isEmpty())
        return {};
    // The deck file is taken from the first folder even when it is absent there, so one deck's
    // questions are never replaced by those of a fallback folder.
    if (name == DeckFile || deckHas(name))
        return QDir(m_folders.first()).filePath(name);
    // Starts at 1 because deckHas() has already answered for the first folder.
    for (qsizetype i = 1; i < m_folders.size(); ++i) {
        const QString path = QDir(m_folders[i]).filePath(name);
        if (present(path))
            return path;
    }
    // Found nowhere: the path points into the deck's own folder, so a failed read names the place
    // where the file was expected.
    return QDir(m_folders.first()).filePath(name);
}

QString ContentRoot::folderOf(const QString &name) const
{
    const QString path = filePath(name);
    // Cuts the name off the end and keeps the slash: "/d/img/logo.bmp" for "img/logo.bmp" gives
    // "/d/".
    return path.isEmpty() ? QString() : path.left(path.size() - name.size());
}

base::ReadResult ContentRoot::read(const QString &name, qint64 maxBytes) const
{
    return base::readRegularFile(filePath(name), maxBytes);
}

QString ContentRoot::unpackProblem() const
{
    if (!m_unpacked)
        return {};
    const QMutexLocker lock(&m_unpacked->mutex);
    return m_unpacked->firstFailure;
}

DeckInfo ContentRoot::info() const
{
    if (m_folders.isEmpty())
        return {};
    if (!deckHas(DeckInfoFile))
        return {};
    const base::ReadResult file = base::readRegularFile(QDir(m_folders.first()).filePath(DeckInfoFile), MaxDeckInfoBytes);
    return file.status == base::ReadStatus::Ok ? parseDeckInfo(file.bytes) : DeckInfo{};
}

bool ContentRoot::hasOwnTeasers() const
{
    for (int n = 1; n <= TeaserCount; ++n) {
        const QString teaser = teaserFile(n);
        // holds() answers from the deck file's contents, so asking does not unpack teasers;
        // deckHas() would write the one it finds.
        if (m_unpacked ? m_unpacked->holds(teaser) : deckHas(teaser))
            return true;
    }
    return false;
}

} // namespace mapovnik::content
