// A build without libespeak-ng: no voice, said once in the log.
#include "platform/SpeechEngine.h"

#include <QtGlobal>

namespace mapovnik {

namespace {

void sayOnceThereIsNoVoice()
{
    static const bool said = [] {
        qWarning("Čtení nahlas: tento program je sestaven bez hlasu (libespeak-ng), titulky zůstanou nepřečtené.");
        return true;
    }();
    Q_UNUSED(said);
}

} // namespace

QByteArray SpeechEngine::synthesise(const QString &)
{
    sayOnceThereIsNoVoice();
    return {};
}

QString SpeechEngine::voiceLanguage()
{
    sayOnceThereIsNoVoice();
    return {};
}

int SpeechEngine::sampleRate()
{
    sayOnceThereIsNoVoice();
    return 0;
}

} // namespace mapovnik
