#include "platform/Desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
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

namespace {

QMessageBox::Icon iconOf(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Warning:
        return QMessageBox::Warning;
    case DialogKind::Error:
        return QMessageBox::Critical;
    case DialogKind::Information:
        return QMessageBox::Information;
    case DialogKind::Confirmation:
        break;
    }
    return QMessageBox::Question;
}

// Notices that the dialog is being closed by its close box rather than
// answered by a button.
class CloseBoxWatch : public QObject
{
public:
    using QObject::QObject;
    bool closedByBox = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            closedByBox = true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int AskDialog(QWidget *parent, const QString &caption, const QString &message, DialogKind kind,
              int buttons, int defaultResult, int /*helpContext: no help system here*/)
{
    QMessageBox box(iconOf(kind), caption, message, QMessageBox::NoButton, parent);
    struct Choice
    {
        int flag;
        QMessageBox::StandardButton button;
        int result;
        QString text;
    };
    const Choice choices[] = {
        {mbYes, QMessageBox::Yes, mrYes, QStringLiteral("&Ano")},
        {mbNo, QMessageBox::No, mrNo, QStringLiteral("&Ne")},
    };
    QPushButton *focused = nullptr;
    for (const Choice &choice : choices) {
        if (!(buttons & choice.flag))
            continue;
        QPushButton *button = box.addButton(choice.button);
        button->setText(choice.text);
        const bool isDefault = choice.result == defaultResult;
        button->setDefault(isDefault);
        button->setAutoDefault(isDefault);
        if (isDefault) {
            box.setDefaultButton(button);
            focused = button;
        }
    }
    // With no cancel button of its own, "Ne" answers Esc.
    if (QAbstractButton *no = box.button(QMessageBox::No))
        box.setEscapeButton(no);
    if (focused)
        focused->setFocus();

    CloseBoxWatch watch;
    box.installEventFilter(&watch);
    const int answer = box.exec();
    if (watch.closedByBox)
        return mrCancel;
    switch (answer) {
    case QMessageBox::Yes:
        return mrYes;
    case QMessageBox::No:
        return mrNo;
    default:
        return mrCancel;
    }
}

} // namespace mapovnik
