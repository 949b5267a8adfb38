#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTest>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

// What the editor tests share: copies of the shipped content folder, the
// fixture spreadsheet, and a folder the editor cannot write into.
namespace editortest {

inline QString sourceDir()
{
    return QStringLiteral(MAPOVNIK_SOURCE_DIR);
}

inline QString fixtureSpreadsheet()
{
    return sourceDir() + QStringLiteral("/tests/editor/fixture/kvarteta.csv");
}

// Copies the shipped content folder (data/) into folder.
inline bool copyShipped(const QString &folder)
{
    const QDir from(sourceDir() + QStringLiteral("/data"));
    QDirIterator it(from.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString to = QDir(folder).filePath(from.relativeFilePath(file));
        QDir().mkpath(QFileInfo(to).path());
        if (!QFile::copy(file, to))
            return false;
    }
    return true;
}

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file under folder with a hash of its bytes and its change time.
inline QMap<QString, QString> fingerprint(const QString &folder)
{
    QMap<QString, QString> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        struct stat st {};
        ::stat(QFile::encodeName(file).constData(), &st);
        files.insert(QDir(folder).relativeFilePath(file),
                     QString::fromLatin1(QCryptographicHash::hash(readAll(file), QCryptographicHash::Sha1).toHex())
                         + QStringLiteral(" %1.%2").arg(st.st_mtim.tv_sec).arg(st.st_mtim.tv_nsec));
    }
    return files;
}

// Makes folder and its obj/ unwritable for as long as it lives. Root may
// write anywhere, so under root the test's file system identity becomes
// "nobody" for that time.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &folder)
        : m_folder(folder)
    {
        for (const QString &dir : QStringList{m_folder + QStringLiteral("/obj"), m_folder})
            ::chmod(QFile::encodeName(dir).constData(), 0555);
        if (::geteuid() == 0)
            ::setfsuid(65534);
    }
    ~ReadOnlyFolder()
    {
        if (::geteuid() == 0)
            ::setfsuid(0);
        for (const QString &dir : QStringList{m_folder, m_folder + QStringLiteral("/obj")})
            ::chmod(QFile::encodeName(dir).constData(), 0755);
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

private:
    QString m_folder;
};

} // namespace editortest
