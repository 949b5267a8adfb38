#include "editor/Folders.h"

#include "content/ContentFiles.h"
#include "content/Error.h"
#include "content/FileWrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace mapovnik::editor {

namespace {

void copyFile(const QString &from, const QString &to)
{
    if (!QDir().mkpath(QFileInfo(to).path()))
        throw Error(QStringLiteral("Složku %1 nejde vytvořit.").arg(QDir::toNativeSeparators(QFileInfo(to).path())));
    // Checked to the last byte: a full disk leaves no half-copied file.
    content::copyFileSafely(from, to);
}

// Whether the file at path is an earlier build of the game copied there: a
// program file, not a link.
bool isGameProgram(const QString &path)
{
    struct stat file{};
    if (::lstat(QFile::encodeName(path).constData(), &file) != 0 || !S_ISREG(file.st_mode) || !(file.st_mode & S_IXUSR))
        return false;
    QFile bytes(path);
    return bytes.open(QIODevice::ReadOnly) && bytes.read(4) == "\x7f" "ELF";
}

} // namespace

QString shippedContentFolder()
{
    return QCoreApplication::applicationDirPath();
}

bool sameFolder(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

QStringList fixedContentFiles()
{
    QStringList files{content::LogoPicture,   content::StartButton,      content::InfoButton,
                      content::CloseButton,   content::HelpButton,       content::NextButton,
                      content::FiftyFiftyButton, content::PrintButton,   content::PipNotEarned,
                      content::PipEarned,     content::RightSound,       content::WrongSound,
                      content::HighScoreSong, content::LowScoreSong,     content::SilenceSound,
                      content::HelpPage,      content::InfoPage};
    for (int n = 1; n <= content::TeaserCount; ++n)
        files << content::teaserFile(n);
    for (int n = 1; n <= content::ResultPictureCount; ++n)
        files << content::resultPictureFile(n);
    return files;
}

void copyContentFolder(const QString &from, const QString &to)
{
    const QDir target(to);
    if (target.exists() && !target.isEmpty())
        throw Error(QStringLiteral("Složka %1 není prázdná. Nový balíček potřebuje prázdnou složku.")
                        .arg(QDir::toNativeSeparators(to)));
    if (!QDir().mkpath(to))
        throw Error(QStringLiteral("Složku %1 nejde vytvořit.").arg(QDir::toNativeSeparators(to)));
    const QDir source(from);
    for (const QString &sub : {QStringLiteral("img"), QStringLiteral("obj"), QStringLiteral("snd"), QStringLiteral("help")}) {
        QDirIterator it(source.filePath(sub), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            copyFile(file, target.filePath(source.relativeFilePath(file)));
        }
    }
}

QString makePlayable(const QString &folder, const QString &templateFolder, const QString &gameProgram)
{
    const QDir target(folder);
    const QDir source(templateFolder);
    for (const QString &file : fixedContentFiles()) {
        if (!QFileInfo::exists(target.filePath(file)) && QFileInfo::exists(source.filePath(file)))
            copyFile(source.filePath(file), target.filePath(file));
    }
    const QString program = target.filePath(QFileInfo(gameProgram).fileName());
    if (sameFolder(QFileInfo(program).path(), QFileInfo(gameProgram).path()))
        return program;
    if (!QFileInfo(gameProgram).isFile())
        throw Error(QStringLiteral("Hra %1 chybí, editor ji nemá odkud spustit.")
                        .arg(QDir::toNativeSeparators(gameProgram)));
    // Only a game put there before is replaced (the same file, or an older
    // build of it); a teacher's own file of that name is never deleted.
    const QFileInfo existing(program);
    if (existing.exists() || existing.isSymLink()) {
        struct stat file{}, game{};
        if (::lstat(QFile::encodeName(program).constData(), &file) == 0
            && ::stat(QFile::encodeName(gameProgram).constData(), &game) == 0 && S_ISREG(file.st_mode)
            && file.st_dev == game.st_dev && file.st_ino == game.st_ino)
            return program; // the game itself already
        if (!isGameProgram(program))
            throw Error(QStringLiteral("Ve složce balíčku je soubor %1, který není hra. Hra potřebuje jeho jméno: "
                                       "přejmenujte ho prosím nebo ho přesuňte jinam.")
                            .arg(QDir::toNativeSeparators(program)));
    }
    // A hard link takes no room; a copy where the folder is on another disk.
    // Either is made under a new name and renamed over the old game, so no
    // moment is without one.
    const QString fresh = program + QStringLiteral(".novy");
    QFile::remove(fresh);
    if (::link(QFile::encodeName(gameProgram).constData(), QFile::encodeName(fresh).constData()) == 0) {
        if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(program).constData()) != 0) {
            QFile::remove(fresh);
            throw Error(QStringLiteral("Hru %1 nejde nahradit.").arg(QDir::toNativeSeparators(program)));
        }
    } else {
        copyFile(gameProgram, program);
    }
    return program;
}

} // namespace mapovnik::editor
