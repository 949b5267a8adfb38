// Termination requests on Windows: Ctrl+C, Ctrl+Break and the closing of
// the console the program was started from. The handler runs on a thread
// of the system's; it only queues the application object's quit() (a
// queued call is safe from any thread). Logging off and shutting down come
// to the windows as messages, which Qt itself answers.
#include "platform/Termination.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <windows.h>

namespace mapovnik {

namespace {

BOOL WINAPI onConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        if (QCoreApplication *application = QCoreApplication::instance())
            QMetaObject::invokeMethod(application, &QCoreApplication::quit, Qt::QueuedConnection);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

void quitOnTerminationRequest()
{
    ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

} // namespace mapovnik
