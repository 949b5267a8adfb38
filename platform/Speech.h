#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

namespace mapovnik {

// Czech speech made by the program itself, offline: libespeak-ng with its
// Czech voice. Linux takes the library and its data (espeak-ng-data) from
// the system, loading the library on the first caption spoken, so a game
// that never speaks never loads it; the Windows build links it and finds
// its data in the espeak-ng-data folder beside the program.
//
// Without the library, its data or the Czech voice, every caption is
// silence, and the log says why once.
class Speech : public QObject
{
    Q_OBJECT

public:
    // The program's one voice, owned by the application object. It speaks
    // on a thread of its own, so a caption being made never holds up the
    // screen.
    static Speech &instance();

    // Asks for `text` to be made into speech; ready() brings it. A newer
    // request makes the older ones that are still waiting moot: only the
    // newest is made. Returns the request's number.
    quint64 request(const QString &text);

    // Makes `text` into speech at once, on the calling thread: the bytes of
    // a WAV file (16-bit mono), empty when there is no voice or nothing to
    // say. Thread-safe.
    static QByteArray synthesise(const QString &text);
    // The sample rate of the voice, 0 when there is none. Thread-safe.
    static int sampleRate();
    // The language of the voice ("cs"), empty when there is none.
    static QString voiceLanguage();

Q_SIGNALS:
    // The speech of request `number`, on the thread that asked for it;
    // empty when there is no voice.
    void ready(quint64 number, const QByteArray &wav);

private:
    explicit Speech(QObject *parent);
    ~Speech() override;

    class Worker;
    QThread *m_thread = nullptr;
    Worker *m_worker = nullptr;
    std::shared_ptr<std::atomic<quint64>> m_newest;
    quint64 m_requests = 0;
};

} // namespace mapovnik
