/*
 * Keeps at most one caption pending. say() plays a recording at once or requests speech, which
 * arrives later in play(); sayAfterSound() sets a timer that leads back to say(). Both begin with
 * cancel(), so a newer caption replaces one not yet heard.
 */
#include "widgets/ReadAloud.h"

#include "base/Settings.h"
#include "content/ContentFiles.h"
#include "platform/Sound.h"
#include "platform/Speech.h"

#include <QFileInfo>

namespace mapovnik {

ReadAloud::ReadAloud(QObject *parent, const content::ContentRoot &content)
    : QObject(parent)
    , m_content(content)
{
    m_on = base::Settings::value(base::keys::Speech, m_content.info().readAloud).toBool();
    m_afterSound.setSingleShot(true);
    connect(&m_afterSound, &QTimer::timeout, this, [this] { say(m_afterSoundText); });
}

bool ReadAloud::toggle()
{
    // Saved first: if that fails, the state stays as it was and no signal is sent.
    if (!base::Settings::setUserValue(base::keys::Speech, !m_on))
        return false;
    m_on = !m_on;
    if (!m_on) {
        cancel();
        // What is being said now stops too.
        if (SoundPlayer::instance().currentFile().startsWith(u"speech:"))
            SoundPlayer::instance().stop();
    }
    Q_EMIT switched(m_on);
    return true;
}

void ReadAloud::say(const QString &text, const QString &card)
{
    // Runs even for a blank caption, which thus still drops the pending one.
    cancel();
    if (!m_on || text.trimmed().isEmpty())
        return;
    if (const QString recording = content::captionRecordingFile(card); !recording.isEmpty()) {
        const QString path = m_content.filePath(recording);
        if (QFileInfo(path).isFile()) {
            playSound(path);
            return;
        }
    }
    // The voice is set up the first time it is needed: a game that never
    // reads aloud never starts it.
    if (!m_listening) {
        connect(&Speech::instance(), &Speech::ready, this, &ReadAloud::play);
        // Without this flag each spoken caption would add another connection to play().
        m_listening = true;
    }
    m_waitingText = text;
    m_waitingFor = Speech::instance().request(text);
}

void ReadAloud::sayAfterSound(const QString &text)
{
    cancel();
    if (!m_on)
        return;
    m_afterSoundText = text;
    // The wait is capped at ten seconds: 3200 ms left waits 3200, 25000 waits 10000.
    m_afterSound.start(int(std::min<qint64>(SoundPlayer::instance().remainingMs(), 10000)));
}

void ReadAloud::cancel()
{
    m_waitingFor = 0;
    m_afterSound.stop();
}

void ReadAloud::play(quint64 request, const QByteArray &wav)
{
    // If request 8 has replaced 7, a late answer to 7 is dropped here.
    if (request != m_waitingFor || !m_on)
        return;
    m_waitingFor = 0;
    // toggle() recognises speech by this "speech:" prefix. Empty audio leaves the current sound
    // alone.
    if (!wav.isEmpty())
        SoundPlayer::instance().playBytes(wav, QStringLiteral("speech: ") + m_waitingText);
}

} // namespace mapovnik
