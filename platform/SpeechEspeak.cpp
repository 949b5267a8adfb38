// Speech through libespeak-ng: loaded when first needed on Linux, linked into
// the Windows build.
#include "platform/SpeechEngine.h"

#include "base/ContentRead.h"
#include "formats/Wav.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QMutex>
#include <QtEndian>

#include <espeak-ng/speak_lib.h>

namespace mapovnik {

namespace {

#define MAPOVNIK_ESPEAK_FUNCTIONS(F) \
    F(espeak_GetCurrentVoice) \
    F(espeak_Info) \
    F(espeak_Initialize) \
    F(espeak_SetParameter) \
    F(espeak_SetSynthCallback) \
    F(espeak_SetVoiceByName) \
    F(espeak_Synth)

struct EspeakFunctions
{
#define MAPOVNIK_ESPEAK_DECLARE(name) decltype(&::name) name = nullptr;
    MAPOVNIK_ESPEAK_FUNCTIONS(MAPOVNIK_ESPEAK_DECLARE)
#undef MAPOVNIK_ESPEAK_DECLARE
    bool loaded = false;
};

EspeakFunctions loadEspeak()
{
    EspeakFunctions f;
#ifdef MAPOVNIK_ESPEAK_LINKED
#define MAPOVNIK_ESPEAK_TAKE(name) f.name = &::name;
    MAPOVNIK_ESPEAK_FUNCTIONS(MAPOVNIK_ESPEAK_TAKE)
#undef MAPOVNIK_ESPEAK_TAKE
    f.loaded = true;
#else
    // Stays loaded: the QLibrary object going away does not unload it.
    QLibrary library(QStringLiteral("espeak-ng"), 1);
    if (!library.load())
        return f;
    bool all = true;
#define MAPOVNIK_ESPEAK_RESOLVE(name) \
    f.name = reinterpret_cast<decltype(&::name)>(library.resolve(#name)); \
    all = all && f.name;
    MAPOVNIK_ESPEAK_FUNCTIONS(MAPOVNIK_ESPEAK_RESOLVE)
#undef MAPOVNIK_ESPEAK_RESOLVE
    f.loaded = all;
#endif
    return f;
}

// The words a minute the captions are read at: slower than the library's
// 175, for children learning to read.
constexpr int WordsPerMinute = 145;

// The library has one engine per process: one caption at a time.
QMutex &engineMutex()
{
    static QMutex mutex;
    return mutex;
}

int collectSamples(short *samples, int count, espeak_EVENT *events)
{
    if (samples && count > 0 && events)
        static_cast<QByteArray *>(events->user_data)
            ->append(reinterpret_cast<const char *>(samples), qsizetype(count) * qsizetype(sizeof(short)));
    return 0; // go on
}

// Whether a dictionary file holds what the library reads of it: a broken
// one it reports on its error output and then reads anyway, which ends the
// program at the first caption. The file starts with the number of its hash
// chains (1024) and where its rules begin; each chain is a run of entries,
// each starting with its length, ended by a 0, and all of them lie before
// the rules.
bool isWholeDictionary(const QString &path)
{
    constexpr qint64 MaxDictionaryBytes = 16 << 20;
    constexpr quint32 HashChains = 1024;
    const base::ReadResult file = base::readRegularFile(path, MaxDictionaryBytes);
    if (file.status != base::ReadStatus::Ok || file.bytes.size() < 8)
        return false;
    const auto *bytes = reinterpret_cast<const uchar *>(file.bytes.constData());
    const qint64 rulesAt = qFromLittleEndian<quint32>(bytes + 4);
    if (qFromLittleEndian<quint32>(bytes) != HashChains || rulesAt <= 8 || rulesAt > file.bytes.size())
        return false;
    qint64 at = 8;
    for (quint32 chain = 0; chain < HashChains; ++chain) {
        while (at < rulesAt && bytes[at] != 0)
            at += bytes[at];
        if (at >= rulesAt)
            return false;
        ++at;
    }
    return true;
}

// The engine with the Czech voice, set up on first use: its functions and
// its sample rate, 0 when there is no voice. Call with engineMutex() held.
struct Engine
{
    EspeakFunctions functions;
    int rate = 0;
};

const Engine &engine()
{
    static const Engine made = [] {
        Engine e;
        QString problem;
        e.functions = loadEspeak();
        if (!e.functions.loaded) {
            problem = QStringLiteral("knihovna libespeak-ng se nedá načíst");
        } else {
#ifdef Q_OS_WIN
            // The data beside the program (the library opens it by its
            // ANSI name).
            const QByteArray data =
                QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QStringLiteral("/espeak-ng-data"))
                    .toLocal8Bit();
            const char *path = data.constData();
#else
            // The system's data, or the folder ESPEAK_DATA_PATH names.
            const char *path = nullptr;
#endif
            const int rate = e.functions.espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, path,
                                                            espeakINITIALIZE_DONT_EXIT);
            const char *dataPath = nullptr;
            if (rate > 0)
                e.functions.espeak_Info(&dataPath);
            if (rate <= 0 || !dataPath) {
                problem = QStringLiteral("data hlasů (espeak-ng-data) chybí nebo jsou poškozená");
            } else if (!isWholeDictionary(QString::fromLocal8Bit(dataPath) + QStringLiteral("/cs_dict"))) {
                problem = QStringLiteral("český slovník %1 chybí nebo je poškozený")
                              .arg(QDir::toNativeSeparators(QString::fromLocal8Bit(dataPath) + QStringLiteral("/cs_dict")));
            } else if (e.functions.espeak_SetVoiceByName("cs") != EE_OK) {
                problem = QStringLiteral("český hlas (cs) chybí nebo je poškozený");
            } else {
                e.functions.espeak_SetParameter(espeakRATE, WordsPerMinute, 0);
                e.functions.espeak_SetSynthCallback(collectSamples);
                e.rate = rate;
            }
        }
        if (e.rate == 0)
            qWarning("Čtení nahlas: %s, titulky zůstanou nepřečtené.", qUtf8Printable(problem));
        return e;
    }();
    return made;
}

} // namespace

QByteArray SpeechEngine::synthesise(const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    QMutexLocker lock(&engineMutex());
    const Engine &e = engine();
    if (e.rate == 0)
        return {};
    const QByteArray utf8 = text.toUtf8();
    QByteArray samples;
    if (e.functions.espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                                 espeakCHARS_UTF8, nullptr, &samples)
        != EE_OK)
        return {};
    if (samples.isEmpty())
        return {};
    return formats::monoWavBytes(samples, e.rate);
}

QString SpeechEngine::voiceLanguage()
{
    QMutexLocker lock(&engineMutex());
    const Engine &e = engine();
    if (e.rate == 0)
        return {};
    const espeak_VOICE *voice = e.functions.espeak_GetCurrentVoice();
    // The languages are a priority byte, then the name, for each language.
    return voice && voice->languages ? QString::fromLatin1(voice->languages + 1) : QString();
}

int SpeechEngine::sampleRate()
{
    QMutexLocker lock(&engineMutex());
    return engine().rate;
}

} // namespace mapovnik
