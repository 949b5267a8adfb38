/*
 * Turns picture names and numbers into paths relative to the content folder, and lists the fixed
 * files with their kinds and sizes. Names taken from a deck pass one shared check before a path is
 * handed back: a bad one makes pictureFile() throw, but gives captionRecordingFile() an empty
 * result. The numbered names feed the list, which is built once and then shared.
 */
#include "content/ContentFiles.h"

#include "base/Error.h"

namespace mapovnik::content {

namespace {

QString twoDigits(int number)
{
    // Pads with zeros to a minimum width and never cuts: 7 gives "07", 79 stays "79".
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

} // namespace

bool isSafePictureName(const QString &name)
{
    // An empty name passes, so captionRecordingFile() tests for that itself.
    return !name.contains(QLatin1Char('/')) && name != QLatin1String(".")
        && name != QLatin1String("..");
}

bool isTextCard(const QString &pictureName)
{
    return pictureName.startsWith(QStringView(TextCardName));
}

QString captionRecordingFile(const QString &card)
{
    // The star goes before the checks, so "*" ends up empty and "*.." is refused like "..".
    const QString name = isTextCard(card) ? card.mid(1) : card;
    if (name.isEmpty() || !isSafePictureName(name))
        return {};
    return QStringLiteral("obj/") + name + QStringLiteral(".wav");
}

QString pictureFile(const QString &name)
{
    // Built before the check because the error has to name the file.
    const QString path = QStringLiteral("obj/") + name + QStringLiteral(".jpg");
    if (!isSafePictureName(name))
        throw base::Error(pictureLoadMessage(path));
    return path;
}

QString teaserFile(int number)
{
    return QStringLiteral("obj/v") + twoDigits(number) + QStringLiteral(".jpg");
}

QString resultPictureFile(int number)
{
    return QStringLiteral("img/h") + twoDigits(number) + QStringLiteral(".jpg");
}

QSize deckPictureSize(int candidate)
{
    // Every number but 0 gets the candidate size; the range is not checked.
    return candidate == 0 ? BigPictureSize : CandidatePictureSize;
}

const QList<ContentFile> &contentFiles()
{
    // Filled on the first call; the returned reference stays valid until static objects are
    // destroyed at exit.
    static const QList<ContentFile> files = [] {
        QList<ContentFile> list{{DeckFile, FileKind::Deck, {}}};
        for (int n = 1; n <= TeaserCount; ++n)
            list.append({teaserFile(n), FileKind::Jpeg, TeaserSize});
        // The {} is a default QSize, (-1, -1), which is invalid and so sets no size.
        for (int n = 1; n <= ResultPictureCount; ++n)
            list.append({resultPictureFile(n), FileKind::Jpeg, {}});
        list.append({LogoPicture, FileKind::Bitmap, LogoSize});
        for (const QString &button : {StartButton, InfoButton, CloseButton, HelpButton, NextButton,
                                      FiftyFiftyButton, PrintButton, DecksButton})
            list.append({button, FileKind::Bitmap, ButtonSize});
        list.append({PipNotEarned, FileKind::Bitmap, PipSize});
        list.append({PipEarned, FileKind::Bitmap, PipSize});
        for (const QString &sound : {RightSound, WrongSound, HighScoreSong, LowScoreSong, SilenceSound})
            list.append({sound, FileKind::Wav, {}});
        list.append({HelpPage, FileKind::HelpPage, {}});
        list.append({InfoPage, FileKind::HelpPage, {}});
        return list;
    }();
    return files;
}

QString pictureLoadMessage(const QString &path)
{
    return QStringLiteral("Obrázek \u201E%1\u201C nelze načíst.").arg(path);
}

} // namespace mapovnik::content
