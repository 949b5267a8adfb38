/*
 * Makes captions into WAV bytes on one low-priority thread and returns them through the event loop
 * of the thread Speech lives in. request() queues numbered jobs, and the shared m_newest tells a
 * job whether a later one has overtaken it. The static calls run on the caller's thread.
 */
#include "platform/Speech.h"

#include "platform/SpeechEngine.h"

#include <QCoreApplication>
#include <QThread>

namespace mapovnik {

class Speech::Worker : public QObject
{
};

Speech &Speech::instance()
{
    static Speech *speech = nullptr;
    if (!speech) {
        speech = new Speech(QCoreApplication::instance());
        QObject::connect(speech, &QObject::destroyed, [] { speech = nullptr; });
    }
    return *speech;
}

Speech::Speech(QObject *parent)
    : QObject(parent)
    , m_thread(new QThread(this))
    , m_worker(new Worker)
    , m_newest(std::make_shared<std::atomic<quint64>>(0))
{
    m_thread->setObjectName(QStringLiteral("mapovnik-speech"));
    m_worker->moveToThread(m_thread);
    m_thread->start(QThread::LowPriority);
}

Speech::~Speech()
{
    // Jobs use `this`, so a synthesis under way must finish before the members go.
    m_thread->quit();
    m_thread->wait();
    delete m_worker; // its thread has ended
}

quint64 Speech::request(const QString &text)
{
    // If 2 and 3 arrive while 1 is being made, 2 is skipped, but 1 still reaches ready(); its
    // number tells them apart.
    const quint64 number = ++m_requests;
    m_newest->store(number);
    QMetaObject::invokeMethod(
        m_worker,
        [this, number, text, newest = m_newest] {
            // A newer caption has come: this one would be replaced unheard.
            if (newest->load() != number)
                return;
            const QByteArray wav = synthesise(text);
            QMetaObject::invokeMethod(this, [this, number, wav] { Q_EMIT ready(number, wav); },
                                      Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return number;
}

QByteArray Speech::synthesise(const QString &text)
{
    return SpeechEngine::synthesise(text);
}

QString Speech::voiceLanguage()
{
    return SpeechEngine::voiceLanguage();
}

int Speech::sampleRate()
{
    return SpeechEngine::sampleRate();
}

} // namespace mapovnik
