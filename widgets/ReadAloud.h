#pragma once

#include "content/ContentRoot.h"

#include <QObject>
#include <QString>
#include <QTimer>

namespace mapovnik {

// Reads a screen's captions aloud, through the game's one sound path: each
// caption replaces the sound playing, so speech and the game's sounds never
// talk over each other. A caption the deck has a recording of (obj/NAME.wav
// for the card named NAME, "*NAME" for a card of words) is played as
// recorded; any other is spoken by the program's Czech voice (Speech).
//
// Reading aloud is on when the machine's or the user's setting
// speech/enabled says so, and otherwise when the deck asks for it
// (deck.ini "readaloud=yes"). It is off for the shipped deck.
class ReadAloud : public QObject
{
    Q_OBJECT

public:
    ReadAloud(QObject *parent, const content::ContentRoot &content);

    bool isOn() const { return m_on; }
    // The player switches reading aloud on or off; it stays so for the
    // user's next games. False when the machine's setting holds it.
    bool toggle();

    // Says `text` now, the recording of the card named `card` when the deck
    // has one; nothing while reading aloud is off.
    void say(const QString &text, const QString &card = {});
    // Says `text` once the sound playing now (the verdict) has ended, unless
    // something else is said or played first.
    void sayAfterSound(const QString &text);
    // Forgets what was asked to be said and has not been heard yet.
    void cancel();

Q_SIGNALS:
    void switched(bool on);

private:
    void play(quint64 request, const QByteArray &wav);

    const content::ContentRoot m_content;
    bool m_on = false;
    bool m_listening = false;
    // The speech this reader waits for; older ones come too late.
    quint64 m_waitingFor = 0;
    QString m_waitingText;
    QTimer m_afterSound;
    QString m_afterSoundText;
};

} // namespace mapovnik
