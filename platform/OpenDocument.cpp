#include "platform/OpenDocument.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace mapovnik {

namespace {

// How long after the hand-off the launcher's failure still counts. xdg-open
// reports a missing application at once; when it runs the application in
// the foreground, it ends only with it, and that outcome is no answer to the
// click any more.
constexpr int LauncherVerdictMs = 5000;

// The freedesktop launcher, when the program runs on an X or Wayland desktop
// that has one. Qt hands documents to the same program, but detached, so
// that its verdict is lost.
QString desktopLauncher()
{
    const QString platform = QGuiApplication::platformName();
    if (platform != u"xcb" && !platform.startsWith(u"wayland"))
        return {};
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

} // namespace

bool OpenDocument(const QString &path, const std::function<void()> &failed)
{
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    const QString launcher = desktopLauncher();
    if (launcher.isEmpty()) {
        const bool opened = QDesktopServices::openUrl(url);
        if (!opened && failed)
            failed();
        return opened;
    }

    // The launcher lives on after a slow start; the application object ends
    // what is left of it at exit.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(launcher);
    process->setArguments({QString::fromLatin1(url.toEncoded())});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    const auto verdict = [process, failed, clock](bool ok) {
        process->deleteLater();
        if (!ok && failed && clock.elapsed() < LauncherVerdictMs)
            failed();
    };
    QObject::connect(process, &QProcess::finished, process,
                     [verdict](int code, QProcess::ExitStatus status) {
                         verdict(status == QProcess::NormalExit && code == 0);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [verdict](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            verdict(false);
    });
    process->start();
    return true;
}

} // namespace mapovnik
