#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

// Reading one content file safely. A content folder may hold anything: a
// FIFO would block an open() for ever, a link to /dev/zero would be read
// until memory runs out. Only a regular file is opened (without blocking),
// and no more than a sane content file needs is read.
namespace mapovnik::base {

// Upper bounds on what each kind of content file may hold.
inline constexpr qint64 MaxDeckBytes = 1 << 20;           // 89 lines of text
inline constexpr qint64 MaxPictureBytes = 32 << 20;       // one BMP or JPEG
inline constexpr qint64 MaxSoundBytes = qint64(64) << 20; // one WAV
inline constexpr qint64 MaxHelpPageBytes = 16 << 20;      // a help page
// The largest picture side the program decodes; pictures are shown unscaled
// on a 1024 x 768 screen, so nothing real comes near it.
inline constexpr int MaxPictureSide = 4096;

// What became of a read.
enum class ReadStatus { Ok, Missing, NotRegular, TooLarge, Failed };

struct ReadResult
{
    ReadStatus status = ReadStatus::Failed;
    QByteArray bytes;   // the whole file when status is Ok
    QString reason;     // Czech, for a message when status is not Ok
};

// Reads the whole of the file at path when it is a regular file (a link to
// one counts) of at most maxBytes bytes. Never blocks on a FIFO or device,
// never reads more than maxBytes + 1 bytes.
ReadResult readRegularFile(const QString &path, qint64 maxBytes);

// A file opened for reading by openRegularFile().
struct OpenResult
{
    ReadStatus status = ReadStatus::Failed;
    std::unique_ptr<QFile> file; // open for unbuffered reading when status is Ok
    qint64 size = 0;             // its size when it was opened
    QString reason;              // Czech, for a message when status is not Ok
};

// Opens the file at path for reading with the checks of readRegularFile()
// (never blocks, a regular file of at most maxBytes bytes), without reading
// it: for a file that is read a part at a time.
OpenResult openRegularFile(const QString &path, qint64 maxBytes);

// Why a file of size bytes is refused for a bound of maxBytes, as a
// reason: "soubor je příliš velký (40 MB, nejvýš 32 MB)".
QString tooLargeReason(qint64 size, qint64 maxBytes);

// Like readRegularFile(), but throws Error naming the file and what is wrong
// when the file cannot be used.
QByteArray readContentFile(const QString &path, qint64 maxBytes);

} // namespace mapovnik::base
