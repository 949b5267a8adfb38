// The program's Czech voice: the speech it makes of a caption, and silence
// with one line in the log when its data are missing or broken.
#include "formats/Wav.h"
#include "platform/Speech.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdio>

using namespace mapovnik;

namespace {

// The samples' loudness, 0 to 32767.
double rms(const QByteArray &samples)
{
    // The bytes are read in place as 16-bit samples in the machine's own byte order, so the caller
    // must know they are Int16; czechCaption checks that first. An odd last byte is left out of
    // the count.
    const auto *s = reinterpret_cast<const qint16 *>(samples.constData());
    const qsizetype n = samples.size() / 2;
    // One square can reach 32768 * 32768 = 2^30, so two of them would already overflow a 32-bit
    // int; the sum is kept in double.
    double sum = 0;
    for (qsizetype i = 0; i < n; ++i)
        sum += double(s[i]) * s[i];
    // No samples give 0 rather than 0 / 0, which would be NaN.
    return n == 0 ? 0 : std::sqrt(sum / double(n));
}

// When this is set, main prints speech sizes instead of running the tests. Only its presence
// counts, not its value.
const char *const Probe = "MAPOVNIK_SPEECH_PROBE";

// The files of the system's data the Czech voice needs.
const QStringList CzechFiles{QStringLiteral("phontab"), QStringLiteral("phonindex"), QStringLiteral("phondata"),
                             QStringLiteral("intonations"), QStringLiteral("cs_dict"), QStringLiteral("lang/zlw/cs")};

} // namespace

// Sound speech is tested in this process, damaged data in a child running the same executable, so
// a crash there shows as an exit status and does not end the test run.
class TestSpeech : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void czechCaption();
    void dataMissingOrBroken_data();
    void dataMissingOrBroken();
};

void TestSpeech::czechCaption()
{
    // A caption becomes a 16-bit mono WAV at the voice's rate, spoken in Czech, longer for a longer caption.
#if defined(Q_OS_WIN) && defined(MAPOVNIK_NO_SPEECH)
    QSKIP("this Windows build is made without libespeak-ng");
#endif
    QCOMPARE(Speech::voiceLanguage(), QStringLiteral("cs"));
    QCOMPARE(Speech::sampleRate(), 22050);
    const formats::WavReading word = formats::readWav(Speech::synthesise(QStringLiteral("Praha")));
    const formats::WavReading sentence =
        formats::readWav(Speech::synthesise(QStringLiteral("Správná odpověď: Ammán – Jordánsko, hlavní město")));
    // playable() is checked before format is dereferenced; a failed check leaves the function.
    for (const formats::WavReading *wav : {&word, &sentence}) {
        QVERIFY(wav->playable());
        QCOMPARE(wav->format->sample, formats::WavFormat::Sample::Int16);
        QCOMPARE(wav->format->channels, 1);
        QCOMPARE(wav->format->sampleRate, 22050);
        QVERIFY2(rms(wav->samples) > 300, qPrintable(QString::number(rms(wav->samples))));
    }
    // Two bytes a sample and one channel: 44100 bytes are 22050 samples, one second.
    const double wordSeconds = word.samples.size() / 2 / 22050.0;
    const double sentenceSeconds = sentence.samples.size() / 2 / 22050.0;
    QVERIFY2(wordSeconds > 0.2 && wordSeconds < 2, qPrintable(QString::number(wordSeconds)));
    // The lower bound follows the word: if "Praha" takes 0.6 s, the sentence must take more than
    // 1.2 s.
    QVERIFY2(sentenceSeconds > 2 * wordSeconds && sentenceSeconds < 8, qPrintable(QString::number(sentenceSeconds)));
    QVERIFY(Speech::synthesise(QStringLiteral("  ")).isEmpty());
}

void TestSpeech::dataMissingOrBroken_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QByteArray>("brokenDictionary");
    QTest::addColumn<bool>("speaks");
    QTest::newRow("the Czech files alone, as the Windows build ships them") << CzechFiles << QByteArray() << true;
    QTest::newRow("no data") << QStringList() << QByteArray() << false;
    // The first four entries stay; cs_dict and lang/zlw/cs are left out.
    QTest::newRow("no Czech voice") << QStringList(CzechFiles.mid(0, 4)) << QByteArray() << false;
    QTest::newRow("Czech dictionary of garbage") << CzechFiles << QByteArray(70000, '\xa5') << false;
    // The length is given because the text holds zero bytes; without it the array would end after
    // the first byte.
    QTest::newRow("Czech dictionary cut short") << CzechFiles << QByteArray("\x05\x00\x00\x00", 4) << false;
}

void TestSpeech::dataMissingOrBroken()
{
    // Missing or broken voice data give silence and one line in the log, never a crash.
    QFETCH(QStringList, files);
    QFETCH(QByteArray, brokenDictionary);
    QFETCH(bool, speaks);
#ifdef Q_OS_WIN
    QSKIP("the Windows build takes its data from beside the program, not from ESPEAK_DATA_PATH");
#endif
    const QString system = QStringLiteral("/usr/lib/x86_64-linux-gnu/espeak-ng-data");
    if (!QFileInfo(system + QStringLiteral("/cs_dict")).isFile())
        QFAIL("espeak-ng-data is not installed (tools/deps.sh)");
    QTemporaryDir home;
    const QString data = home.filePath(QStringLiteral("espeak-ng-data"));
    // QFile::copy makes no folders, so the deepest one must exist before the copying.
    QVERIFY(QDir().mkpath(data + QStringLiteral("/lang/zlw")));
    for (const QString &file : files)
        QVERIFY(QFile::copy(system + u'/' + file, data + u'/' + file));
    // An empty array leaves the copied dictionary as it is. Otherwise it is overwritten, and the
    // file closes at the end of this block, so the bytes are on disk before the probe starts.
    if (!brokenDictionary.isEmpty()) {
        QFile dictionary(data + QStringLiteral("/cs_dict"));
        QVERIFY(dictionary.open(QIODevice::WriteOnly | QIODevice::Truncate));
        dictionary.write(brokenDictionary);
    }

    QProcess probe;
    // The child keeps the rest of this process's environment; the two variables are added for it
    // alone.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(Probe), QStringLiteral("1"));
    // This names the folder that holds espeak-ng-data, not espeak-ng-data itself.
    environment.insert(QStringLiteral("ESPEAK_DATA_PATH"), home.path());
    probe.setProcessEnvironment(environment);
    probe.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(probe.waitForFinished(30000));
    const QString out = QString::fromUtf8(probe.readAllStandardOutput());
    const QString err = QString::fromUtf8(probe.readAllStandardError());
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    // The probe prints one line a caption; skipping empty parts drops the piece after the last
    // line break.
    const QStringList sizes = out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(sizes.size(), 2);
    for (const QString &size : sizes)
        QCOMPARE(size.toLongLong() > 1000, speaks);
    // Both captions fail on broken data, yet the message may appear only once, not once a caption.
    QCOMPARE(err.count(QStringLiteral("Čtení nahlas")), speaks ? 0 : 1);
}

int main(int argc, char **argv)
{
    // This comes before any test output, so the child's standard output holds nothing but the
    // sizes.
    if (qEnvironmentVariableIsSet(Probe)) {
        // Two captions from a voice set up from ESPEAK_DATA_PATH: their sizes.
        QCoreApplication app(argc, argv);
        for (const char *text : {"Býk", "Samec krávy"})
            std::printf("%lld\n", static_cast<long long>(Speech::synthesise(QString::fromUtf8(text)).size()));
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestSpeech test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_speech.moc"
