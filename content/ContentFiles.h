#pragma once

#include <QString>

// Names of the files of the content folder. Every path is relative to the
// current directory, which start-up sets to the program's own folder.
namespace mapovnik::content {

inline const QString DeckFile = QStringLiteral("obj/data.csv");

inline const QString LogoPicture = QStringLiteral("img/logo.bmp");
inline const QString StartButton = QStringLiteral("img/bstart.bmp");
inline const QString InfoButton = QStringLiteral("img/binfo.bmp");
inline const QString CloseButton = QStringLiteral("img/bclose.bmp");
inline const QString HelpButton = QStringLiteral("img/bhelp.bmp");
inline const QString NextButton = QStringLiteral("img/bnext.bmp");
inline const QString FiftyFiftyButton = QStringLiteral("img/b50.bmp");
inline const QString PrintButton = QStringLiteral("img/bprint.bmp");
inline const QString PipNotEarned = QStringLiteral("img/point0.bmp");
inline const QString PipEarned = QStringLiteral("img/point1.bmp");

inline const QString RightSound = QStringLiteral("snd/spravne.wav");
inline const QString WrongSound = QStringLiteral("snd/spatne.wav");
inline const QString HighScoreSong = QStringLiteral("snd/song.wav");
inline const QString LowScoreSong = QStringLiteral("snd/song0.wav");
inline const QString SilenceSound = QStringLiteral("snd/empty.wav");

inline const QString HelpPage = QStringLiteral("help/help.htm");
inline const QString InfoPage = QStringLiteral("help/info.htm");

inline constexpr int TeaserCount = 79;
inline constexpr int ResultPictureCount = 10;

// "obj/" + name + ".jpg". A picture name is a bare file name: a name that
// holds "/" or is "." or ".." would reach outside obj/, so it is refused with
// the same error a missing picture gives (Error, naming the file).
QString pictureFile(const QString &name);

// True when pictureFile(name) would accept the name.
bool isSafePictureName(const QString &name);

// "obj/vNN.jpg", teaser 1..79 with at least two digits.
QString teaserFile(int number);

// "img/hNN.jpg", result picture 1..10 with two digits.
QString resultPictureFile(int number);

} // namespace mapovnik::content

namespace mapovnik::content {
// The error every failed picture load raises, naming the file.
QString pictureLoadMessage(const QString &path);
}
