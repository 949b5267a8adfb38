#pragma once

#include <QColor>
#include <QString>

// A small but complete content folder (img, obj, snd, help) made on the fly:
// every file the screens read, each picture at its real size.
namespace testcontent {

// Picture name of candidate c (0 = big picture, 1 = correct partner, 2..4
// wrong) of quartet q (1..89), and its caption.
QString pictureName(int quartet, int candidate);
QString caption(int quartet, int candidate);

// The colour that fills picture c of quartet q: every picture differs, so a
// test that reads the screen can tell which picture lies where. The correct
// partner (c = 1) is always a shade of blue, the wrong ones never are.
QColor pictureColor(int quartet, int candidate);
// The colour that fills teaser n and result picture n.
QColor teaserColor(int number);

// Frequencies of the test sounds, in Hz.
inline constexpr int RightTone = 880;
inline constexpr int WrongTone = 220;
inline constexpr int SongTone = 440;

// Writes the whole content folder into `folder` (created when missing).
// Returns false when a file could not be written.
bool write(const QString &folder);

// Writes a mono 16-bit WAV tone of the given frequency and length.
bool writeTone(const QString &path, int frequency, int milliseconds, int rate = 22050);

// Hostile content: small files that claim to be huge.
// An 8-bit RLE BMP of width x height whose pixels are all left undrawn: about
// 1 kB, whatever the size it claims.
QByteArray hugeRleBmp(int width, int height);
// A small JPEG whose header claims width x height; its data ends early.
QByteArray claimedSizeJpeg(int width, int height);
// A WAV file of `bytes` bytes (sparse: only the header is written), 16-bit
// mono 22050 Hz, all of it one data chunk.
bool writeSparseWav(const QString &path, qint64 bytes);

} // namespace testcontent
