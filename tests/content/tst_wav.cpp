// The one WAV reader: the game plays what it accepts, the checker tells the
// teacher why it refuses the rest.

#include "formats/Wav.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using mapovnik::formats::WavFormat;
using mapovnik::formats::openWavFile;
using mapovnik::formats::readWav;

namespace {

// Builds the file front to back with little-endian numbers. Only 16 and 40 are valid for fmtSize:
// the value is written as the chunk's length, and the bytes that follow match it for these two
// alone.
QByteArray wavBytes(quint16 tag, quint16 channels, quint32 rate, quint16 bits, const QByteArray &data,
                    bool junkFirst = false, quint32 fmtSize = 16)
{
    QByteArray b;
    auto u32 = [&](quint32 v) { char c[4]; qToLittleEndian(v, c); b.append(c, 4); };
    auto u16 = [&](quint16 v) { char c[2]; qToLittleEndian(v, c); b.append(c, 2); };
    b.append("RIFF");
    // The RIFF length stays 0, so the playable rows need a reader that does not depend on it.
    u32(0);
    b.append("WAVE");
    if (junkFirst) {
        b.append("LIST");
        // The length leaves out the pad byte: it says 3 while 4 bytes follow. A reader that skips
        // only 3 would look for the next chunk one byte early.
        u32(3);
        b.append("abc\0", 4); // odd size, padded
    }
    b.append("fmt ");
    u32(fmtSize);
    u16(tag);
    u16(channels);
    u32(rate);
    u32(rate * channels * bits / 8);
    // Bytes in one frame, a sample for each channel: 2 channels of 16 bits give 4.
    u16(quint16(channels * bits / 8));
    u16(bits);
    // The extensible form adds 2 + 2 + 4 + 2 + 14 = 24 bytes to the basic 16. The tag alone does
    // not add them, so a caller passing 0xFFFE must also pass 40.
    if (fmtSize == 40) {
        u16(22);
        u16(bits);
        u32(3);
        u16(1); // sub-format: PCM
        b.append(14, '\0');
    }
    b.append("data");
    // Odd data gets no pad byte; as the last chunk it has nothing after it to shift.
    u32(quint32(data.size()));
    b.append(data);
    return b;
}

// `bytes` with a chunk of `size` bytes inserted before the format chunk.
QByteArray withLongChunkFirst(QByteArray bytes, int size)
{
    // No pad byte is added, so size must be even, as it is in both callers.
    QByteArray chunk("LIST");
    char length[4];
    qToLittleEndian(quint32(size), length);
    chunk.append(length, 4);
    chunk.append(size, 'x');
    // Offset 12 is just past RIFF, its length and WAVE, where the first chunk starts.
    return bytes.insert(12, chunk);
}

// The file `bytes` written as name in dir.
QString writtenFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    // The name is fixed, so a second call with the same dir overwrites the first file.
    const QString path = dir.filePath(QStringLiteral("sound.wav"));
    QFile file(path);
    // A failed open or short write gives an empty path, which the callers check. On success the
    // file is closed on return, before the caller opens it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

} // namespace

// Qt runs each test once for every row of the function with the same name plus _data. Both tests
// put a row through readWav and openWavFile and require the two to agree.
class TestWav : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsPlayableFiles_data();
    void readsPlayableFiles();
    void namesWhyAFileIsRefused_data();
    void namesWhyAFileIsRefused();
};

void TestWav::readsPlayableFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("sample");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("sampleBytes");
    const QByteArray four(4, '\x10');
    using S = WavFormat::Sample;
    QTest::newRow("16-bit mono") << wavBytes(1, 1, 22050, 16, four) << int(S::Int16) << 1 << 22050 << 4;
    QTest::newRow("8-bit stereo") << wavBytes(1, 2, 11025, 8, four) << int(S::UInt8) << 2 << 11025 << 4;
    QTest::newRow("32-bit PCM") << wavBytes(1, 1, 8000, 32, four) << int(S::Int32) << 1 << 8000 << 4;
    QTest::newRow("32-bit float") << wavBytes(3, 1, 44100, 32, four) << int(S::Float) << 1 << 44100 << 4;
    QTest::newRow("eight channels") << wavBytes(1, 8, 22050, 8, QByteArray(8, '\1')) << int(S::UInt8) << 8 << 22050 << 8;
    QTest::newRow("extensible PCM") << wavBytes(0xFFFE, 2, 48000, 16, four, false, 40) << int(S::Int16) << 2 << 48000 << 4;
    QTest::newRow("chunk before fmt") << wavBytes(1, 1, 22050, 16, four, true) << int(S::Int16) << 1 << 22050 << 4;
    // A frame is 2 channels of 2 bytes, so of the 6 bytes only the first 4 make a whole frame.
    QTest::newRow("odd data: whole frames") << wavBytes(1, 2, 22050, 16, QByteArray(6, '\1')) << int(S::Int16) << 2 << 22050 << 4;
    QByteArray truncated = wavBytes(1, 1, 22050, 16, QByteArray(100, '\1'));
    // The header still promises 100 bytes, but 90 are left, which is 45 whole frames.
    truncated.chop(10);
    QTest::newRow("data cut short plays what it holds") << truncated << int(S::Int16) << 1 << 22050 << 90;
    // This puts the format chunk at offset 100,020, so it cannot be found by looking only near the
    // start of the file.
    QTest::newRow("long chunk before fmt") << withLongChunkFirst(wavBytes(1, 1, 22050, 16, four), 100000)
                                           << int(S::Int16) << 1 << 22050 << 4;
}

void TestWav::readsPlayableFiles()
{
    // PCM and float files give their format and their samples in whole frames.
    QFETCH(QByteArray, bytes);
    const auto reading = readWav(bytes);
    // A failed check leaves the test here, before the format is dereferenced below.
    QVERIFY2(reading.playable(), qPrintable(reading.problem));
    QVERIFY(reading.problem.isEmpty());
    QTEST(int(reading.format->sample), "sample");
    QTEST(reading.format->channels, "channels");
    QTEST(reading.format->sampleRate, "rate");
    QTEST(int(reading.samples.size()), "sampleBytes");

    // Opened to be played from the file, it has the same format, and the
    // part of the file it plays holds the same samples.
    QTemporaryDir dir;
    // The folder is deleted when dir goes out of scope; stream is declared later and so is
    // destroyed first.
    const QString path = writtenFile(dir, bytes);
    QVERIFY(!path.isEmpty());
    const auto stream = openWavFile(path);
    QVERIFY2(stream.playable(), qPrintable(stream.problem));
    QCOMPARE(*stream.format, *reading.format);
    QVERIFY(stream.file->seek(stream.samplesAt));
    // With the 6 bytes of odd data, samplesLength has to be 4, or the leftover half frame would be
    // read too.
    QCOMPARE(stream.file->read(stream.samplesLength), reading.samples);
}

void TestWav::namesWhyAFileIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Only a telling part of the reason, not the whole message.
    QTest::addColumn<QString>("problem");
    const QByteArray four(4, '\x10');
    QByteArray noFmt = wavBytes(1, 1, 22050, 16, four);
    // The new name has the same length, so no offset moves and the data chunk is the first one the
    // reader knows.
    noFmt.replace("fmt ", "fmX ");
    QByteArray noData = wavBytes(1, 1, 22050, 16, four);
    noData.replace("data", "datX");
    QByteArray listPastTheEnd = wavBytes(1, 1, 22050, 16, four);
    // The chunk claims 65,535 bytes but brings 4, so it runs past the end of the file. The
    // explicit 12 keeps the zero bytes in the literal.
    listPastTheEnd.insert(12, QByteArray("LIST\xff\xff\0\0abcd", 12));
    QByteArray shortFmt = wavBytes(1, 1, 22050, 16, four);
    // The format chunk's content starts at offset 20, so 10 of its 16 bytes remain.
    shortFmt.truncate(30);
    QTest::newRow("24-bit PCM") << wavBytes(1, 1, 22050, 24, QByteArray(6, '\1')) << "24 bitů";
    QTest::newRow("ADPCM") << wavBytes(2, 1, 22050, 4, four) << "PCM (formát 2)";
    QTest::newRow("64-bit float") << wavBytes(3, 1, 22050, 64, QByteArray(8, '\1')) << "64 bitů";
    QTest::newRow("no channels") << wavBytes(1, 0, 22050, 16, four) << "0 kanálů";
    QTest::newRow("nine channels") << wavBytes(1, 9, 22050, 8, QByteArray(9, '\1')) << "9 kanálů";
    QTest::newRow("rate below 1 kHz") << wavBytes(1, 1, 999, 16, four) << "999 Hz";
    QTest::newRow("no samples") << wavBytes(1, 1, 22050, 16, {}) << "žádná data";
    // One frame takes 4 bytes, so 3 bytes hold none and count as no data.
    QTest::newRow("less than one frame") << wavBytes(1, 2, 22050, 16, QByteArray(3, '\1')) << "žádná data";
    QTest::newRow("data before fmt") << noFmt << "„data“ před blokem „fmt “";
    QTest::newRow("no data chunk") << noData << "chybí blok „data“";
    QTest::newRow("chunk past the end hides the rest") << listPastTheEnd << "chybí blok „fmt “";
    QTest::newRow("format chunk cut short") << shortFmt << "příliš krátký";
    QTest::newRow("not RIFF") << QByteArray("ID3\x03 not a wave file at all") << "RIFF";
    QTest::newRow("empty") << QByteArray() << "RIFF";
    QTest::newRow("24-bit PCM after a long chunk")
        << withLongChunkFirst(wavBytes(1, 1, 22050, 24, QByteArray(6, '\1')), 70000) << "24 bitů";
}

void TestWav::namesWhyAFileIsRefused()
{
    // Anything but PCM or float samples after a format chunk is refused, with the reason, rather than played as noise.
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    const auto reading = readWav(bytes);
    QVERIFY(!reading.playable());
    QVERIFY(reading.samples.isEmpty());
    QVERIFY2(reading.problem.contains(problem), qPrintable(reading.problem));

    QTemporaryDir dir;
    const QString path = writtenFile(dir, bytes);
    QVERIFY(!path.isEmpty());
    const auto stream = openWavFile(path);
    QVERIFY(!stream.playable());
    QVERIFY(!stream.file);
    // Both ways of reading must give the same reason, word for word.
    QCOMPARE(stream.problem, reading.problem);
}

QTEST_GUILESS_MAIN(TestWav)
#include "tst_wav.moc"
