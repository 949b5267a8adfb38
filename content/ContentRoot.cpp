#include "content/ContentRoot.h"

#include "content/ContentFiles.h"
#include "content/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace mapovnik::content {

namespace {

// Whether anything stands at path, a dangling link included: a deck's own
// broken file is reported, not silently replaced by the shipped one.
bool present(const QString &path)
{
    const QFileInfo file(path);
    return file.exists() || file.isSymLink();
}

} // namespace

ContentRoot::ContentRoot() = default;
ContentRoot::~ContentRoot() = default;
ContentRoot::ContentRoot(const ContentRoot &) = default;
ContentRoot &ContentRoot::operator=(const ContentRoot &) = default;

ContentRoot ContentRoot::folder(const QString &path)
{
    ContentRoot root;
    if (!path.isEmpty())
        root.m_folders = {QDir::cleanPath(QFileInfo(path).absoluteFilePath())};
    root.m_source = root.deckFolder();
    return root;
}

QString ContentRoot::shippedFolder()
{
    const QString beside = QCoreApplication::applicationDirPath();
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
    const QFileInfo given(path);
    const QString shown = QDir::toNativeSeparators(path);
    ContentRoot root;
    root.m_source = QDir::cleanPath(given.absoluteFilePath());
    if (given.isDir()) {
        if (!given.isReadable() || !given.isExecutable())
            throw Error(QStringLiteral("Složku \u201E%1\u201C nejde otevřít: chybí oprávnění ke čtení.").arg(shown));
        if (!present(QDir(path).filePath(DeckFile)))
            throw Error(QStringLiteral("Ve složce \u201E%1\u201C není balíček kvartet: chybí v ní soubor %2.")
                            .arg(shown, DeckFile));
        root.m_folders = {root.m_source};
    } else {
        if (!given.exists())
            throw Error(QStringLiteral("Balíček \u201E%1\u201C nejde otevřít: soubor neexistuje.").arg(shown));
        // A fresh folder of a name nobody can have taken, open to this user
        // alone, removed with the last copy of the root.
        auto unpacked = std::make_shared<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("mapovnik-deck-XXXXXX")));
        if (!unpacked->isValid())
            throw Error(QStringLiteral("Balíček \u201E%1\u201C nejde otevřít: dočasnou složku nejde vytvořit (%2).")
                            .arg(shown, unpacked->errorString()));
        QFile::setPermissions(unpacked->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        unpackDeckFile(path, unpacked->path());
        root.m_unpacked = std::move(unpacked);
        root.m_folders = {root.m_unpacked->path()};
    }
    for (const QString &folder : under.m_folders) {
        if (!root.m_folders.contains(folder))
            root.m_folders.append(folder);
    }
    return root;
}

QString ContentRoot::deckFolder() const
{
    return m_folders.isEmpty() ? QString() : m_folders.first();
}

QString ContentRoot::filePath(const QString &name) const
{
    if (m_folders.isEmpty())
        return {};
    if (name != DeckFile) {
        for (const QString &folder : m_folders) {
            const QString path = QDir(folder).filePath(name);
            if (present(path))
                return path;
        }
    }
    return QDir(m_folders.first()).filePath(name);
}

QString ContentRoot::folderOf(const QString &name) const
{
    const QString path = filePath(name);
    return path.isEmpty() ? QString() : path.left(path.size() - name.size());
}

ReadResult ContentRoot::read(const QString &name, qint64 maxBytes) const
{
    return readRegularFile(filePath(name), maxBytes);
}

DeckInfo ContentRoot::info() const
{
    if (m_folders.isEmpty())
        return {};
    const ReadResult file = readRegularFile(QDir(m_folders.first()).filePath(DeckInfoFile), MaxDeckInfoBytes);
    return file.status == ReadStatus::Ok ? parseDeckInfo(file.bytes) : DeckInfo{};
}

bool ContentRoot::hasOwnTeasers() const
{
    if (m_folders.isEmpty())
        return false;
    const QDir own(m_folders.first());
    for (int n = 1; n <= TeaserCount; ++n) {
        if (present(own.filePath(teaserFile(n))))
            return true;
    }
    return false;
}

} // namespace mapovnik::content
