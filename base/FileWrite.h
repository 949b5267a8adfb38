#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <sys/types.h>

// Writing a file so that nothing is lost when the disk is full, a file size
// limit is reached or the program is killed half-way: the bytes go to a new
// file beside the old one (named like the file with
// ".mapovnik-XXXXXX" after it, six letters or digits for the Xs),
// every write is checked, the new file is flushed to the disk, and only then
// is it renamed over the old one. Whatever fails, the old file stays whole,
// the new one is removed and Error says why in Czech.
//
// A link standing at the file's name is replaced by the new file, never
// followed: the file is always written in the folder it is named in.
namespace mapovnik::base {

class FileWriter
{
public:
    // Starts a new file for path, with the permissions mode (less the
    // umask). Throws Error when no new file can be made in its folder.
    FileWriter(const QString &path, mode_t mode = 0666);
    // Removes the new file unless it was committed.
    ~FileWriter();
    FileWriter(const FileWriter &) = delete;
    FileWriter &operator=(const FileWriter &) = delete;

    // Writes all of bytes. Throws Error (and removes the new file) when they
    // cannot all be written.
    void write(QByteArrayView bytes);
    // Flushes the new file to the disk and renames it over path. Throws
    // Error (and removes the new file) when that fails.
    void commit();
    // The same, except that a file already at path is kept: then the new
    // file is removed and the answer is false. Nothing lists or reads the
    // folder, so it works in a folder one may only add files to.
    bool commitAsNew();

    QString path() const { return m_path; }

private:
    // Removes the new file and throws Error for the errno value error.
    [[noreturn]] void fail(int error);
    void discard();
    // Flushes and closes the new file before it is put in place.
    void finish();

    QString m_path;
    QByteArray m_temporary; // the new file's name: the system's encoding, UTF-8 on Windows
    qintptr m_handle = -1;  // the new file: a descriptor, or a Windows HANDLE
};

// Writes bytes as the file at path through a FileWriter.
void writeFileSafely(const QString &path, QByteArrayView bytes, mode_t mode = 0666);

// Copies the regular file from to the file to through a FileWriter, with
// from's permissions. Throws Error naming both.
void copyFileSafely(const QString &from, const QString &to);

// Makes the folder at path and the folders above it that are missing.
// Throws Error naming the folder and saying why in Czech.
void createFolders(const QString &path);

// Why a write failed, in Czech, for errno value error: a full disk, a file
// size limit, a quota and the rest; a sentence's end after a colon, with no
// full stop ("na disku není dost místa").
QString writeErrorText(int error);

} // namespace mapovnik::base
