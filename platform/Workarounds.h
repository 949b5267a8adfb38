#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QAudioFormat;
class QAudioSink;
class QWidget;

// Work-arounds for Qt behaviours that this program cannot live with, each in
// one place. Every entry says what Qt (6.4, Debian 12) does, what is done
// about it, and how to tell that it is no longer needed. (The sound player
// itself is built on QAudioSink because QSoundEffect cut off the end of each
// sound and could hang at exit after replacing a playing sound; see
// platform/Sound.h.)
namespace mapovnik::workaround {

// Qt: a top-level widget keeps a client-side image (its backing store) of
// its whole size, even when all it ever shows is one colour; for the backdrop
// that is the whole work area, several megabytes for nothing.
// Done: on X11 the window gets `pixel` as its X background, which the X
// server paints on every exposure, and the widget stops painting. Returns
// false (and changes nothing) elsewhere, or when the program was built
// without libxcb; the widget then paints its palette as any widget does.
// No longer needed when: bench/run.sh shows no higher peak memory for the
// backdrop painting itself than with this (Qt painting one colour without
// a full-size image), or Qt offers a server-painted window background.
bool paintBackgroundByXServer(QWidget &window, quint32 pixel);

// Qt: the PulseAudio sink (QAudioSink) asks the server again for the buffer
// it was given last time, and the server grants a little less each time:
// after eight or so sounds the buffer is too small to play anything.
// Done: every start asks anew for a 200 ms buffer.
// No longer needed when: without this call, twenty sounds in a row are all
// heard in full (tests/e2e/sound.sh records what is played).
void askForFreshAudioBuffer(QAudioSink &sink, const QAudioFormat &format);

// Qt: a QAudioSink whose sound has ended keeps its stream to the audio server
// open, and the server's client library goes on waking the program for
// timing updates while it sits idle.
// Done: a second after the sink went idle (long after its 200 ms buffer has
// played) its stream is closed; the next sound opens it again. Stopping the
// sink on idle at once would cut the end of the sound.
// No longer needed when: an idle program that has played a sound is not
// woken any more often than one that never played (count wake-ups with
// `perf stat -e sched:sched_wakeup -p PID` or powertop).
class IdleAudioStreamCloser : public QObject
{
    Q_OBJECT

public:
    explicit IdleAudioStreamCloser(QObject *parent = nullptr);

    // Closes the stream of `sink` a second after it next goes idle.
    void watch(QAudioSink *sink);
    // Forgets a pending close (a new sound is about to start).
    void cancel();

private:
    QTimer m_timer;
    QPointer<QAudioSink> m_sink;
};

} // namespace mapovnik::workaround
