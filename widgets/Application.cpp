#include "widgets/Application.h"

#include "base/Translations.h"
#include "content/Fonts.h"
#include "platform/WindowSystem.h"
#include "widgets/ErrorGuard.h"

#include "widgets/Screen.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace mapovnik {

namespace {

// The icon built into the program, one PNG per window icon size (the build
// puts in those only). Each is read as the PNG it is: left to guess the
// format from the contents, Qt would load every picture plug-in there is
// (TIFF, WebP, MNG, ...) to ask each one first.
QIcon builtInIcon()
{
    QIcon icon;
    const QDir folder(QStringLiteral(":/icons"));
    // (No name filter: a wildcard would bring in the regular expression
    // engine for nothing; the folder holds the PNGs only.)
    for (const QString &name : folder.entryList(QDir::Files)) {
        QImageReader reader(folder.filePath(name), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace

double fittingScale(QSize monitor)
{
    if (monitor.isEmpty())
        return 1.0;
    return std::min(double(monitor.width()) / ScreenWidth, double(monitor.height()) / ScreenHeight);
}

double parseScale(const QByteArray &text)
{
    bool ok = false;
    const double scale = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(scale) && scale > 0 ? scale : 0.0;
}

namespace {

// The display variables the scale is handed to Qt in, and what they held
// before, put back once the application object has read them so programs
// started from this one (the help page's viewer) get the desktop's own.
constexpr const char *ScalingVariables[] = {"QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR",
                                            "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR"};
std::optional<std::vector<std::optional<QByteArray>>> savedScalingVariables;

// The display named by Qt's -display option among the arguments, if any.
QByteArray displayOption(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "-display") == 0)
            return argv[i + 1];
    return {};
}

} // namespace

double prepareDisplayScaling(int &argc, char **argv)
{
    std::vector<std::optional<QByteArray>> saved;
    for (const char *name : ScalingVariables)
        saved.push_back(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    savedScalingVariables = saved;

    double scale = 0;
    if (qEnvironmentVariableIsSet("MAPOVNIK_SCALE")) {
        scale = parseScale(qgetenv("MAPOVNIK_SCALE"));
        if (scale == 0)
            std::fprintf(stderr, "mapovnik: MAPOVNIK_SCALE=%s is no positive number; the scale is chosen by the screen.\n",
                         qgetenv("MAPOVNIK_SCALE").constData());
    }
    if (scale == 0 && qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        scale = parseScale(qgetenv("QT_SCALE_FACTOR"));
    if (scale == 0)
        scale = fittingScale(monitorUnderPointer(displayOption(argc, argv)));

    // A Qt behaviour worked around: README.md, "Qt behaviours we work around".
    // Below 1 the screens draw their pages smaller themselves: Qt 6.4's
    // painter takes a pixel ratio below 1 as 1, so at such a factor of Qt's
    // every widget would be drawn at its unscaled size and cut off.
    setPageScale(scale);
    const double qtScale = std::max(1.0, scale);
    // One factor for the whole program: Qt's per-screen factors and the
    // desktop's font resolution would change it from monitor to monitor.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", QByteArray::number(qtScale, 'g', 10));
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    // A factor such as 1.40625 is kept as it is, not rounded to 1.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    return scale;
}

void installFonts()
{
    content::installBundledFonts();
}

namespace {

// Installs the fonts once the first window has been painted, from the event
// loop after that paint, unless something needed them before.
class FirstPaintWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                installFonts();
                deleteLater();
            });
        }
        return false;
    }
};

} // namespace

void installFontsAfterFirstPaint()
{
    qApp->installEventFilter(new FirstPaintWatcher(qApp));
}

void setUpApplication()
{
    if (savedScalingVariables) {
        for (std::size_t i = 0; i < std::size(ScalingVariables); ++i) {
            if (const auto &value = (*savedScalingVariables)[i])
                qputenv(ScalingVariables[i], *value);
            else
                qunsetenv(ScalingVariables[i]);
        }
        savedScalingVariables.reset();
    }
    // The title names the application (task bar, message boxes). It is not
    // set as the display name, which Qt would append to every window title.
    QGuiApplication::setApplicationName(QString::fromUtf16(ApplicationTitle));
    // The installed menu entry (packaging/), so desktops match the windows
    // to it.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.mapovnik.Mapovnik"));
    // The icon built into the program, which is the icon the package
    // installs into the icon theme. Asking the theme for it would cost the
    // start-up more than the rest of this set-up together (the theme's
    // folders are read and searched), for the same picture.
    QGuiApplication::setWindowIcon(builtInIcon());
    // Only the main form's close ends the program; Qt's own ending on the
    // last window closed would first close every screen, running their
    // close queries and handlers.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    installFontsAfterFirstPaint();
    base::installQtTranslations();
}

} // namespace mapovnik
