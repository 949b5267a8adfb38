#pragma once

#include <QList>
#include <QSize>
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
// The intro's button to the other decks, shown only when there are any.
inline const QString DecksButton = QStringLiteral("img/bdecks.bmp");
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

// Sizes in pixels of the pictures; each is drawn unscaled from its control's
// top-left corner, so it is made at exactly its size.
inline constexpr QSize BigPictureSize(400, 300);
inline constexpr QSize CandidatePictureSize(200, 200);
inline constexpr QSize TeaserSize(400, 300);
inline constexpr QSize LogoSize(630, 100);
inline constexpr QSize ButtonSize(65, 65);
inline constexpr QSize PipSize(20, 40);

// The size of deck picture `candidate`: 0 the big picture, 1..4 a candidate.
QSize deckPictureSize(int candidate);

// What a content file is.
enum class FileKind { Deck, Bitmap, Jpeg, Wav, HelpPage };

struct ContentFile
{
    QString path;    // relative to the content folder, "/" separated
    FileKind kind;
    QSize size;      // the exact size of a picture; invalid when any size will do
};

// Every file the program reads whatever the deck names, in this order: the
// deck, the teasers, the result pictures, the logo, the buttons, the pips,
// the sounds, the help pages. The pictures the deck names (pictureFile(),
// deckPictureSize()) come on top of these.
const QList<ContentFile> &contentFiles();

// "obj/" + name + ".jpg". A picture name is a bare file name: a name that
// holds "/" or is "." or ".." would reach outside obj/, so it is refused with
// the same error a missing picture gives (Error, naming the file).
QString pictureFile(const QString &name);

// The picture name of a card of words ("jen text"): "*", or "*NAME" for a
// card of words that has a recording (obj/NAME.wav); no file can be named
// with a "*" on Windows. The card shows its caption in the picture's place
// (textCardLayout() in content/Fonts.h) and no caption under it.
inline constexpr char16_t TextCardName[] = u"*";
bool isTextCard(const QString &pictureName);

// The deck's recording of the caption of the card named `card`:
// "obj/NAME.wav" for a picture NAME or a card of words "*NAME"; empty for
// "*", an empty or an unsafe name.
QString captionRecordingFile(const QString &card);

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
