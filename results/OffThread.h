#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace mapovnik {

// Runs work() on a thread of its own and hands its result to done() on the
// thread of `receiver`, while receiver lives. For work that may wait on a
// network share for as long as the system likes: the window goes on
// meanwhile, and a thread still waiting when its receiver (or the whole
// program) is gone delivers to nobody.
template<typename Result>
void runOffThread(QObject *receiver, std::function<Result()> work, std::function<void(Result)> done)
{
    struct Mailbox
    {
        std::mutex mutex;
        QObject *receiver = nullptr;
    };
    auto mailbox = std::make_shared<Mailbox>();
    mailbox->receiver = receiver;
    // Gone with the receiver; from then on nothing is delivered.
    auto *watch = new QObject(receiver);
    QObject::connect(watch, &QObject::destroyed, [mailbox] {
        const std::lock_guard lock(mailbox->mutex);
        mailbox->receiver = nullptr;
    });
    std::thread([mailbox, watch = QPointer<QObject>(watch), work = std::move(work), done = std::move(done)] {
        Result result = work();
        const std::lock_guard lock(mailbox->mutex);
        if (QObject *target = mailbox->receiver)
            QMetaObject::invokeMethod(
                target,
                [watch, done, result = std::move(result)] {
                    delete watch.data();
                    done(result);
                },
                Qt::QueuedConnection);
    }).detach();
}

} // namespace mapovnik
