#include "content/ContentFiles.h"

#include "content/Error.h"

namespace mapovnik::content {

namespace {

QString twoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

} // namespace

bool isSafePictureName(const QString &name)
{
    return !name.contains(QLatin1Char('/')) && name != QLatin1String(".")
        && name != QLatin1String("..");
}

QString pictureFile(const QString &name)
{
    const QString path = QStringLiteral("obj/") + name + QStringLiteral(".jpg");
    if (!isSafePictureName(name))
        throw Error(pictureLoadMessage(path));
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

QString pictureLoadMessage(const QString &path)
{
    return QStringLiteral("Obrázek \u201E%1\u201C nelze načíst.").arg(path);
}

} // namespace mapovnik::content
