/*
 * Runs a piece of work on its own thread while a local event loop keeps the window answering. The
 * two sides meet in one Progress: the work writes its steps there, a 50 ms timer copies them into
 * the dialog, and the cancel button asks there whether stopping is still possible. Once the thread
 * has ended, the caller gets the work's exception or whether it ran uncancelled.
 */
#include "editor/Background.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <exception>
#include <memory>

namespace mapovnik::editor {

bool runInBackground(QWidget *parent, const QString &label, const std::function<void(Progress &)> &work,
                     int showAfterMs)
{
    Progress progress;
    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work(progress);
        } catch (...) {
            failure = std::current_exception();
        }
    }));

    QProgressDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Editor kvartet"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setCancelButtonText(QStringLiteral("Zrušit"));
    // Left on, these would reset and hide the dialog at the maximum, while the work may still be
    // running.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(showAfterMs);
    dialog.setMinimumWidth(360);
    // Until a total is known the count is cut out: "Kopíruji %1 z %2" starts as "Kopíruji".
    const QString plain = QString(label).replace(QStringLiteral(" %1 z %2"), QString());
    dialog.setLabelText(plain);
    dialog.setRange(0, 0);
    bool canceled = false;
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
        if (canceled)
            return;
        canceled = true;
        // The work stops at its next step; until then the dialog says so.
        dialog.setLabelText(progress.cancel() ? QStringLiteral("Ruším…") : QStringLiteral("Dokončuji…"));
        // Disabled, not deleted: this runs in the button's own click.
        for (QPushButton *button : dialog.findChildren<QPushButton *>())
            button->setEnabled(false);
        // QProgressDialog hides itself when cancelled; shown again, it stays up until the thread
        // ends.
        dialog.show();
    });

    QEventLoop loop;
    // The signal comes from the worker thread, so the quit is queued: work that ends before exec()
    // still stops the loop.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer ticker;
    ticker.setInterval(50);
    QObject::connect(&ticker, &QTimer::timeout, &dialog, [&] {
        if (canceled)
            return;
        const int total = progress.total();
        if (total > 0) {
            dialog.setMaximum(total);
            dialog.setValue(progress.done());
            dialog.setLabelText(QString(label).arg(progress.done()).arg(total));
        }
    });
    QTimer::singleShot(showAfterMs, &dialog, [&] {
        if (!canceled && thread->isRunning())
            dialog.show();
    });
    ticker.start();
    thread->start();
    loop.exec();
    // The loop also ends when the program is asked to end: the work stops
    // at its next step instead of running on.
    if (thread->isRunning())
        progress.cancel();
    thread->wait();
    ticker.stop();
    dialog.hide();
    // Read only after wait(), when the worker can no longer write it. An exception of cancelled
    // work is dropped; one thrown after commit() is passed on.
    if (failure && !progress.isCanceled())
        std::rethrow_exception(failure);
    return !progress.isCanceled();
}

} // namespace mapovnik::editor
