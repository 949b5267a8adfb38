// Helper of the end-to-end tests and the benchmark.
//
//   e2e_tool content <folder>
//       Writes a small content folder (img, obj, snd, help) whose pictures are
//       solid colours and whose sounds are tones of known frequency, so a
//       script can tell from the screen which candidate is right and from a
//       recording which sound was heard. The colours and tones are printed
//       by `e2e_tool palette`.
//   e2e_tool palette
//       Prints the shell variables naming the colours and tones of the
//       content folder.
//   e2e_tool pixels <picture> <x,y | x,y,w,h>...
//       Reads a screenshot: for each point "x,y" prints "r g b" of the pixel,
//       for each rectangle "x,y,w,h" how many of its pixels are dark (ink of
//       text and outlines); one line each.
//   e2e_tool colour <picture> <x> <y> <w> <h> <r> <g> <b>
//       Prints how many pixels of the rectangle are within 24 per channel of
//       the colour.
//   e2e_tool page <file> <name> <score> <program folder>
//       Checks the results page file byte for byte against the page the
//       rules write for that name and score with one of the ten result
//       pictures. Prints the picture number and exits 0 on a match.
//   e2e_tool tones <wav> <frequency>...
//       Splits a recording into 20 ms windows, names the loudest of the given
//       frequencies in each (or silence) and prints the runs as
//       "<frequency|0> <start s> <end s>"; a gap of up to 100 ms inside a
//       tone does not split it.
//   e2e_tool hostile bmp|jpeg <file> <width> <height>
//       Writes a small picture whose header claims the given size: an RLE
//       BMP with nothing drawn, or a JPEG whose data ends early.
//   e2e_tool hostile wav <file> <bytes>
//       Writes a WAV file of that many bytes whose samples are a hole
//       (sparse), so it takes no room on the disk.
//   e2e_tool deckfile <folder> <deck file> [damaged member]...
//       Packs the deck and pictures of a content folder (obj/data.csv,
//       obj/*.jpg) as a deck file, the members named after it with one byte
//       of their data changed, so that they fail their check sums.
//   e2e_tool texts <window title>
//       Prints the names (the texts) of everything on show inside the
//       program's windows of that title, one a line, as the accessibility
//       bus (AT-SPI) of the session shows them to a screen reader.
//   e2e_tool panel <height> [top|bottom]
//       Shows a desktop panel on the X display: a pink (255, 128, 192) dock window across
//       the bottom (or the top) of the first screen that reserves its height
//       (_NET_WM_STRUT_PARTIAL), as XFCE's panel does. Runs until killed.
//   e2e_tool layout
//       Prints the shell variables naming the points of the game screen that
//       the scripts click and read, from the game screen's layout table.
#include "content/ContentFiles.h"
#include "content/Deck.h"
#include "content/DeckArchive.h"
#include "content/GameLayout.h"
#include "formats/Wav.h"
#include "formats/Codepage.h"
#include "results/ResultsPage.h"

#include "TestContent.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QHash>
#include <QtEndian>

#ifdef E2E_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

struct Rgb
{
    int r, g, b;
};

// Quartet colours: the big picture and its correct partner share one, the
// three wrong candidates take the next three of the palette.
constexpr std::array<Rgb, 8> Palette{{
    {220, 30, 30},
    {30, 160, 30},
    {30, 60, 220},
    {230, 200, 20},
    {160, 40, 200},
    {20, 190, 200},
    {240, 130, 20},
    {120, 80, 40},
}};

constexpr Rgb ButtonClose{128, 0, 0};
constexpr Rgb ButtonHelp{0, 128, 128};
constexpr Rgb ButtonInfo{128, 0, 128};
constexpr Rgb ButtonStart{0, 100, 0};
constexpr Rgb ButtonNext{0, 0, 160};
constexpr Rgb ButtonFifty{255, 0, 255};
constexpr Rgb ButtonPrint{100, 100, 0};
constexpr Rgb ButtonDecks{180, 60, 130};
constexpr Rgb LogoColour{40, 40, 120};
constexpr Rgb PipOff{200, 200, 200};
constexpr Rgb PipOn{255, 200, 0};
constexpr Rgb ResultColour{90, 160, 90};

// Tones in Hz and lengths in seconds of the sounds.
constexpr int ToneRight = 880;
constexpr int ToneWrong = 220;
constexpr int ToneSongHigh = 660;
constexpr int ToneSongLow = 440;
constexpr double LengthRight = 1.2;
constexpr double LengthWrong = 6.0;
constexpr double LengthSong = 8.0;
constexpr double LengthEmpty = 0.2;

[[noreturn]] void die(const QString &message)
{
    std::fprintf(stderr, "e2e_tool: %s\n", qPrintable(message));
    std::exit(2);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        die(QStringLiteral("cannot write ") + path);
}

void writePicture(const QString &path, int width, int height, Rgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(colour.r, colour.g, colour.b));
    if (!image.save(path, nullptr, path.endsWith(u".jpg") ? 95 : -1))
        die(QStringLiteral("cannot write ") + path);
}

// 16-bit mono PCM at 44.1 kHz: a sine at half of full scale, with 5 ms
// fades so the edges do not click; frequency 0 gives silence.
QByteArray wav(int frequency, double seconds)
{
    constexpr int rate = 44100;
    const int frames = int(seconds * rate);
    const int fade = rate / 200;
    QByteArray samples(frames * 2, Qt::Uninitialized);
    auto *out = reinterpret_cast<uchar *>(samples.data());
    for (int i = 0; i < frames; ++i) {
        double gain = 0.5;
        gain *= std::min({1.0, double(i) / fade, double(frames - 1 - i) / fade});
        const double value = gain * std::sin(2 * std::numbers::pi * frequency * i / rate);
        qToLittleEndian<qint16>(qint16(std::lround(value * 32767)), out + 2 * i);
    }
    return mapovnik::formats::monoWavBytes(samples, rate);
}

int content(const QString &root)
{
    namespace content = mapovnik::content;
    QDir dir(root);
    for (const char *sub : {"img", "obj", "snd", "help"})
        if (!dir.mkpath(QString::fromLatin1(sub)))
            die(QStringLiteral("cannot create ") + dir.filePath(QString::fromLatin1(sub)));

    const QHash<QString, Rgb> colours = {
        {content::LogoPicture, LogoColour},   {content::CloseButton, ButtonClose},
        {content::HelpButton, ButtonHelp},    {content::InfoButton, ButtonInfo},
        {content::StartButton, ButtonStart},  {content::NextButton, ButtonNext},
        {content::FiftyFiftyButton, ButtonFifty}, {content::PrintButton, ButtonPrint},
        {content::DecksButton, ButtonDecks},
        {content::PipNotEarned, PipOff},      {content::PipEarned, PipOn},
    };
    const QHash<QString, std::pair<int, double>> sounds = {
        {content::RightSound, {ToneRight, LengthRight}},     {content::WrongSound, {ToneWrong, LengthWrong}},
        {content::HighScoreSong, {ToneSongHigh, LengthSong}}, {content::LowScoreSong, {ToneSongLow, LengthSong}},
        {content::SilenceSound, {0, LengthEmpty}},
    };
    const QByteArray page = "<html><head><meta http-equiv=\"Content-Type\" "
                            "content=\"text/html; charset=windows-1250\"></head><body>%1</body></html>\r\n";

    for (const content::ContentFile &file : content::contentFiles()) {
        const QString path = dir.filePath(file.path);
        switch (file.kind) {
        case content::FileKind::Deck: {
            // Quartet k shows colour k mod 8 big, its partner in the same
            // colour, and the three following colours as the wrong candidates.
            QList<mapovnik::Quartet> deck;
            for (int k = 1; k <= mapovnik::DeckSize; ++k) {
                const int c = k % int(Palette.size());
                auto wrong = [c](int i) { return (c + i) % int(Palette.size()); };
                deck << mapovnik::splitDeckLine(
                    QStringLiteral("velky%1;Velký obrázek č. %2;maly%1;Správný pár č. %2;"
                                   "maly%3;Špatný A č. %2;maly%4;Špatný B č. %2;maly%5;Špatný C č. %2")
                        .arg(c).arg(k).arg(wrong(1)).arg(wrong(2)).arg(wrong(3)));
            }
            writeFile(path, mapovnik::deckFileBytes(deck));
            for (int c = 0; c < int(Palette.size()); ++c) {
                for (int candidate : {0, 1}) {
                    const QString name = QString::fromLatin1(candidate == 0 ? "velky%1" : "maly%1").arg(c);
                    const QSize size = content::deckPictureSize(candidate);
                    writePicture(dir.filePath(content::pictureFile(name)), size.width(), size.height(), Palette[c]);
                }
            }
            break;
        }
        case content::FileKind::Bitmap:
        case content::FileKind::Jpeg:
            if (colours.contains(file.path)) {
                writePicture(path, file.size.width(), file.size.height(), colours.value(file.path));
            } else if (file.path.startsWith(u"obj/v")) {
                // Each teaser has a hue of its own, so a script can tell them apart.
                const int n = QStringView(file.path).sliced(5, 2).toInt();
                const QColor hue = QColor::fromHsv((n - 1) * 360 / content::TeaserCount, 255, 255);
                writePicture(path, file.size.width(), file.size.height(), {hue.red(), hue.green(), hue.blue()});
            } else {
                writePicture(path, 160, 120, ResultColour);
            }
            break;
        case content::FileKind::Wav:
            writeFile(path, wav(sounds.value(file.path).first, sounds.value(file.path).second));
            break;
        case content::FileKind::HelpPage:
            writeFile(path, QByteArray(page).replace(
                                "%1", mapovnik::formats::codepage::encode(file.path == content::HelpPage ? u"Nápověda" : u"Informace")));
            break;
        }
    }
    return 0;
}

void printColour(const char *name, Rgb c)
{
    std::printf("%s='%d %d %d'\n", name, c.r, c.g, c.b);
}

int palette()
{
    for (int c = 0; c < int(Palette.size()); ++c)
        std::printf("QUARTET_COLOUR_%d='%d %d %d'\n", c, Palette[c].r, Palette[c].g, Palette[c].b);
    std::printf("QUARTET_COLOURS=%d\n", int(Palette.size()));
    printColour("COLOUR_CLOSE", ButtonClose);
    printColour("COLOUR_HELP", ButtonHelp);
    printColour("COLOUR_INFO", ButtonInfo);
    printColour("COLOUR_START", ButtonStart);
    printColour("COLOUR_NEXT", ButtonNext);
    printColour("COLOUR_FIFTY", ButtonFifty);
    printColour("COLOUR_PRINT", ButtonPrint);
    printColour("COLOUR_DECKS", ButtonDecks);
    printColour("COLOUR_LOGO", LogoColour);
    printColour("COLOUR_PIP_OFF", PipOff);
    printColour("COLOUR_PIP_ON", PipOn);
    printColour("COLOUR_RESULT", ResultColour);
    std::printf("TONE_RIGHT=%d\nTONE_WRONG=%d\nTONE_SONG_HIGH=%d\nTONE_SONG_LOW=%d\n", ToneRight, ToneWrong,
                ToneSongHigh, ToneSongLow);
    std::printf("LENGTH_RIGHT=%g\nLENGTH_WRONG=%g\nLENGTH_SONG=%g\n", LengthRight, LengthWrong, LengthSong);
    return 0;
}

int pixels(const QStringList &args)
{
    const QImage image(args.value(0));
    if (image.isNull())
        die(QStringLiteral("cannot read ") + args.value(0));
    for (qsizetype i = 1; i < args.size(); ++i) {
        QList<int> numbers;
        for (const QString &part : args[i].split(u',')) {
            bool ok = false;
            numbers << part.toInt(&ok);
            if (!ok)
                die(QStringLiteral("bad point or rectangle ") + args[i]);
        }
        if (numbers.size() == 2 && image.rect().contains(numbers[0], numbers[1])) {
            const QColor c = image.pixelColor(numbers[0], numbers[1]);
            std::printf("%d %d %d\n", c.red(), c.green(), c.blue());
        } else if (numbers.size() == 4) {
            const QRect rect(numbers[0], numbers[1], numbers[2], numbers[3]);
            if (rect.isEmpty() || !image.rect().contains(rect))
                die(QStringLiteral("bad rectangle ") + args[i]);
            int dark = 0;
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x)
                    dark += qGray(image.pixel(x, y)) < 128;
            std::printf("%d\n", dark);
        } else {
            die(QStringLiteral("bad point or rectangle ") + args[i]);
        }
    }
    return 0;
}

// Counts the pixels of the rectangle given by args 1..4 of the picture in
// args 0 that pass the test.
template<typename Test>
int countPixels(const QStringList &args, Test test)
{
    const QImage image(args.value(0));
    if (image.isNull())
        die(QStringLiteral("cannot read ") + args.value(0));
    const QRect rect(args.value(1).toInt(), args.value(2).toInt(), args.value(3).toInt(), args.value(4).toInt());
    if (rect.isEmpty() || !image.rect().contains(rect))
        die(QStringLiteral("bad rectangle"));
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (test(image.pixel(x, y)))
                ++count;
    std::printf("%d\n", count);
    return 0;
}

int colour(const QStringList &args)
{
    const int r = args.value(5).toInt(), g = args.value(6).toInt(), b = args.value(7).toInt();
    return countPixels(args, [=](QRgb p) {
        return std::abs(qRed(p) - r) <= 24 && std::abs(qGreen(p) - g) <= 24 && std::abs(qBlue(p) - b) <= 24;
    });
}

int page(const QStringList &args)
{
    if (args.size() != 4 && args.size() != 5)
        die(QStringLiteral("page <file> <name> <score> <program folder> [<best score>]"));
    QFile file(args[0]);
    if (!file.open(QIODevice::ReadOnly))
        die(QStringLiteral("cannot read ") + args[0]);
    const QByteArray actual = file.readAll();
    bool ok = false;
    const int score = args[2].toInt(&ok);
    if (!ok)
        die(QStringLiteral("bad score ") + args[2]);
    const int best = args.size() == 5 ? args[4].toInt(&ok) : mapovnik::rules::bestScore(mapovnik::rules::DefaultQuartets);
    if (!ok)
        die(QStringLiteral("bad best score ") + args[4]);
    for (int picture = 1; picture <= 10; ++picture) {
        if (actual == mapovnik::resultsPageBytes(args[1], score, picture, args[3], best)) {
            std::printf("%d\n", picture);
            return 0;
        }
    }
    std::fprintf(stderr, "page differs from every expected page; expected (picture 1):\n%s\nactual:\n%s\n",
                 mapovnik::resultsPageBytes(args[1], score, 1, args[3], best).toHex(' ').constData(),
                 actual.toHex(' ').constData());
    return 1;
}

// Mono samples in -1..1 of a 16-bit PCM WAV file (channels averaged).
std::vector<double> readSamples(const QString &path, int &rate)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        die(QStringLiteral("cannot read ") + path);
    const QByteArray bytes = file.readAll();
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    int channels = 0, bits = 0;
    qsizetype pos = 12;
    while (pos + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(pos, 4);
        quint32 size = qFromLittleEndian<quint32>(data + pos + 4);
        const qsizetype body = pos + 8;
        if (id == "fmt ") {
            channels = qFromLittleEndian<quint16>(data + body + 2);
            rate = int(qFromLittleEndian<quint32>(data + body + 4));
            bits = qFromLittleEndian<quint16>(data + body + 14);
        } else if (id == "data") {
            // A recorder stopped by a signal may leave the size unset.
            if (size == 0 || size == 0xFFFFFFFFu || body + qsizetype(size) > bytes.size())
                size = quint32(bytes.size() - body);
            if (bits != 16 || channels < 1)
                die(QStringLiteral("not 16-bit PCM: ") + path);
            std::vector<double> out;
            const qsizetype frames = size / (2 * channels);
            out.reserve(size_t(frames));
            for (qsizetype f = 0; f < frames; ++f) {
                double sum = 0;
                for (int ch = 0; ch < channels; ++ch)
                    sum += qFromLittleEndian<qint16>(data + body + 2 * (f * channels + ch));
                out.push_back(sum / channels / 32768.0);
            }
            return out;
        }
        pos = body + size + (size & 1);
    }
    die(QStringLiteral("no PCM data in ") + path);
    return {};
}

int tones(const QStringList &args)
{
    int rate = 0;
    const std::vector<double> samples = readSamples(args.value(0), rate);
    std::vector<int> frequencies;
    for (qsizetype i = 1; i < args.size(); ++i)
        frequencies.push_back(args[i].toInt());
    const int window = rate / 50;
    // A tone counts when its amplitude in the window is at least 0.05 of
    // full scale (the test tones are 0.5).
    constexpr double threshold = 0.05;

    struct Run
    {
        int frequency;
        int first, last;
    };
    std::vector<Run> runs;
    for (size_t start = 0; start + window <= samples.size(); start += window) {
        int best = 0;
        double bestAmplitude = threshold;
        for (int f : frequencies) {
            // Goertzel: the amplitude of one frequency over the window.
            const double w = 2 * std::numbers::pi * f / rate;
            const double coeff = 2 * std::cos(w);
            double s1 = 0, s2 = 0;
            for (int i = 0; i < window; ++i) {
                const double s0 = samples[start + i] + coeff * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
            const double amplitude = 2 * std::sqrt(std::max(power, 0.0)) / window;
            if (amplitude > bestAmplitude) {
                bestAmplitude = amplitude;
                best = f;
            }
        }
        const int index = int(start / window);
        if (!runs.empty() && runs.back().frequency == best && runs.back().last == index - 1)
            runs.back().last = index;
        else
            runs.push_back({best, index, index});
    }
    // A dropout of up to 100 ms inside one tone (a busy machine) does not
    // split it.
    std::vector<Run> merged;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].frequency == 0 && runs[i].last - runs[i].first < 5 && !merged.empty()
            && i + 1 < runs.size() && runs[i + 1].frequency == merged.back().frequency) {
            merged.back().last = runs[++i].last;
            continue;
        }
        merged.push_back(runs[i]);
    }
    const double seconds = double(window) / rate;
    for (const Run &run : merged)
        std::printf("%d %.2f %.2f\n", run.frequency, run.first * seconds, (run.last + 1) * seconds);
    return 0;
}

int hostile(const QStringList &args)
{
    if (args.size() < 3)
        die(QStringLiteral("hostile bmp|jpeg <file> <width> <height> | hostile wav <file> <bytes>"));
    const QString &kind = args[0];
    const QString &path = args[1];
    if (kind == u"wav") {
        bool ok = false;
        const qint64 bytes = args[2].toLongLong(&ok);
        if (!ok || bytes < 44 || !testcontent::writeSparseWav(path, bytes))
            die(QStringLiteral("cannot write ") + path);
        return 0;
    }
    const int width = args.value(2).toInt(), height = args.value(3).toInt();
    if (width <= 0 || height <= 0)
        die(QStringLiteral("bad size"));
    QByteArray bytes;
    if (kind == u"bmp")
        bytes = testcontent::hugeRleBmp(width, height);
    else if (kind == u"jpeg")
        bytes = testcontent::claimedSizeJpeg(width, height);
    else
        die(QStringLiteral("unknown hostile file kind ") + kind);
    if (bytes.isEmpty())
        die(QStringLiteral("cannot make ") + path);
    writeFile(path, bytes);
    return 0;
}

int deckFile(const QStringList &args)
{
    namespace content = mapovnik::content;
    if (args.size() < 2)
        die(QStringLiteral("deckfile <folder> <deck file> [damaged member]..."));
    const QDir folder(args[0]);
    QList<content::DeckMember> members;
    members.append({content::DeckFile, folder.filePath(content::DeckFile)});
    const QDir obj(folder.filePath(QStringLiteral("obj")));
    for (const QString &name : obj.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        members.append({QStringLiteral("obj/") + name, obj.filePath(name)});
    QByteArray bytes = content::deckArchiveBytes(members);
    // Little-endian fields of the archive, read byte by byte within its bounds.
    const auto field = [&bytes](qsizetype at, int width) {
        quint32 value = 0;
        for (int k = width - 1; k >= 0; --k)
            value = value << 8 | quint8(bytes.at(at + k));
        return value;
    };
    for (const QString &damaged : args.mid(2)) {
        // The member's local header: 30 bytes, its name, its extra field,
        // then its data (pictures are stored as they are).
        const QByteArray name = damaged.toUtf8();
        qsizetype header = -1;
        for (qsizetype i = bytes.indexOf("PK\x03\x04"); i >= 0 && i + 30 <= bytes.size();
             i = bytes.indexOf("PK\x03\x04", i + 4)) {
            const int nameLength = int(field(i + 26, 2));
            if (bytes.mid(i + 30, nameLength) == name) {
                header = i;
                break;
            }
        }
        if (header < 0)
            die(QStringLiteral("no member ") + damaged);
        const int nameLength = int(field(header + 26, 2));
        const int extraLength = int(field(header + 28, 2));
        const quint32 size = field(header + 18, 4);
        const qsizetype data = header + 30 + nameLength + extraLength;
        if (size < 2 || data + size > bytes.size())
            die(QStringLiteral("member too small or cut: ") + damaged);
        bytes[data + size / 2] = char(bytes[data + size / 2] ^ 0x5a);
    }
    writeFile(args[1], bytes);
    return 0;
}

// One object on the accessibility bus.
struct Accessible
{
    QString service;
    QString path;
};

QDBusMessage callAccessible(const QDBusConnection &bus, const Accessible &object, const QString &interface,
                            const QString &method, const QVariantList &arguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(object.service, object.path, interface, method);
    call.setArguments(arguments);
    return bus.call(call, QDBus::Block, 5000);
}

QString accessibleName(const QDBusConnection &bus, const Accessible &object)
{
    const QDBusMessage reply = callAccessible(bus, object, QStringLiteral("org.freedesktop.DBus.Properties"),
                                              QStringLiteral("Get"),
                                              {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name")});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toString();
}

QList<Accessible> accessibleChildren(const QDBusConnection &bus, const Accessible &object)
{
    const QDBusMessage reply = callAccessible(bus, object, QStringLiteral("org.a11y.atspi.Accessible"),
                                              QStringLiteral("GetChildren"));
    QList<Accessible> children;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return children;
    const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        Accessible child;
        QDBusObjectPath path;
        list.beginStructure();
        list >> child.service >> path;
        list.endStructure();
        child.path = path.path();
        children << child;
    }
    list.endArray();
    return children;
}

// Whether the object is on show (AT-SPI's "showing" state): a screen reader
// passes over hidden ones.
bool accessibleShowing(const QDBusConnection &bus, const Accessible &object)
{
    const QDBusMessage reply = callAccessible(bus, object, QStringLiteral("org.a11y.atspi.Accessible"),
                                              QStringLiteral("GetState"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return true;
    QList<uint> words;
    reply.arguments().constFirst().value<QDBusArgument>() >> words;
    constexpr int Showing = 25; // ATSPI_STATE_SHOWING
    return words.isEmpty() || (words[0] & (1u << Showing)) != 0;
}

void printNames(const QDBusConnection &bus, const Accessible &object, int depth)
{
    for (const Accessible &child : accessibleChildren(bus, object)) {
        if (!accessibleShowing(bus, child))
            continue;
        const QString name = accessibleName(bus, child);
        if (!name.isEmpty())
            std::printf("%s\n", name.toUtf8().constData());
        if (depth < 8)
            printNames(bus, child, depth + 1);
    }
}

int texts(const QString &title)
{
    // The session bus names the accessibility bus; its registry lists the
    // applications, each its windows.
    const QDBusMessage address = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
        QDBus::Block, 5000);
    if (address.type() != QDBusMessage::ReplyMessage || address.arguments().isEmpty())
        die(QStringLiteral("no accessibility bus: ") + address.errorMessage());
    const QDBusConnection bus =
        QDBusConnection::connectToBus(address.arguments().constFirst().toString(), QStringLiteral("a11y"));
    if (!bus.isConnected())
        die(QStringLiteral("cannot connect to the accessibility bus"));
    const Accessible root{QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/accessible/root")};
    int found = 0;
    for (const Accessible &application : accessibleChildren(bus, root)) {
        for (const Accessible &window : accessibleChildren(bus, application)) {
            if (accessibleName(bus, window) != title)
                continue;
            ++found;
            printNames(bus, window, 0);
        }
    }
    return found > 0 ? 0 : 1;
}

// The middle of a rectangle, as "x,y".
QString middle(const QRect &r)
{
    return QStringLiteral("%1,%2").arg(r.x() + r.width() / 2).arg(r.y() + r.height() / 2);
}

QString point(int x, int y)
{
    return QStringLiteral("%1,%2").arg(x).arg(y);
}

// The numbers of the shipped game (content/Rules.h); then points inside the
// pictures and on the left edge of the frames of the slots, on the buttons,
// inside each verdict label where the other does not reach, on the pips, and
// the explanation line's rectangle.
int layoutPoints()
{
    namespace layout = mapovnik::layout;
    QStringList candidates{QStringLiteral("-")};
    QStringList frames{QStringLiteral("-")};
    for (int slot = 1; slot < layout::Slots; ++slot) {
        const QRect picture = layout::SlotPicture[std::size_t(slot)];
        candidates << middle(picture);
        frames << point(layout::slotFrame(slot).x() + 1, picture.y() + picture.height() / 2);
    }
    QStringList pips;
    for (int k = 1; k <= layout::PipCount; ++k)
        pips << middle(layout::pip(k));
    const QRect explanation = layout::Explanation;
    QStringList lines;
    namespace rules = mapovnik::rules;
    lines << QStringLiteral("QUARTETS_PER_GAME=%1").arg(rules::DefaultQuartets);
    lines << QStringLiteral("BEST_SCORE=%1").arg(rules::bestScore(rules::DefaultQuartets));
    lines << QStringLiteral("PIP_COUNT=%1").arg(layout::PipCount);
    lines << QString(QStringLiteral("BIG_POINT=") + middle(layout::SlotPicture[0]));
    lines << QString(QStringLiteral("CANDIDATE_POINT=(") + candidates.join(u' ') + u')');
    lines << QString(QStringLiteral("FRAME_POINT=(") + frames.join(u' ') + u')');
    lines << QString(QStringLiteral("NEXT_POINT=") + middle(layout::NextButton));
    lines << QString(QStringLiteral("FIFTY_POINT=") + middle(layout::FiftyFiftyButton));
    lines << QString(QStringLiteral("RIGHT_POINT=") + point(layout::RightLabel.x() + 2, layout::RightLabel.y() + 3));
    lines << QString(QStringLiteral("WRONG_POINT=") + point(layout::WrongLabel.x() + 2, layout::WrongLabel.y() + 3));
    lines << QString(QStringLiteral("CLOSE_POINT=") + middle(layout::CloseButton));
    lines << QString(QStringLiteral("HELP_POINT=") + middle(layout::HelpButton));
    lines << QString(QStringLiteral("PIP_POINTS=(") + pips.join(u' ') + u')');
    lines << QString(QStringLiteral("EXPLANATION_RECT=%1,%2,%3,%4")
            .arg(explanation.x()).arg(explanation.y()).arg(explanation.width()).arg(explanation.height()));
    for (const QString &line : lines)
        std::printf("%s\n", qPrintable(line));
    return 0;
}

#ifdef E2E_HAVE_XCB
xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}
#endif

int panel(const QString &heightText, const QString &edge)
{
#ifdef E2E_HAVE_XCB
    bool ok = false;
    const int height = heightText.toInt(&ok);
    if (!ok || height <= 0 || (edge != u"top" && edge != u"bottom"))
        die(QStringLiteral("panel <height> [top|bottom]"));
    const bool top = edge == u"top";
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection))
        die(QStringLiteral("cannot open the display"));
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const int width = screen->width_in_pixels;
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t pink = 0xff80c0;
    const int y = top ? 0 : screen->height_in_pixels - height;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, int16_t(y), uint16_t(width),
                      uint16_t(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, &pink);
    const xcb_atom_t dock = atom(connection, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &dock);
    // Left, right, top, bottom, then the start and end of each along its edge.
    uint32_t strut[12] = {0, 0, 0, uint32_t(height), 0, 0, 0, 0, 0, 0, 0, uint32_t(width - 1)};
    if (top) {
        strut[2] = uint32_t(height);
        strut[3] = 0;
        strut[8] = 0;
        strut[9] = uint32_t(width - 1);
        strut[10] = strut[11] = 0;
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_WM_STRUT_PARTIAL"),
                        XCB_ATOM_CARDINAL, 32, 12, strut);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_WM_STRUT"),
                        XCB_ATOM_CARDINAL, 32, 4, strut);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 5,
                        "panel");
    // Its place is its own (USPosition, PPosition), not the window manager's.
    uint32_t hints[18] = {1 | 4, 0, uint32_t(y), uint32_t(width), uint32_t(height)};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS,
                        32, 18, hints);
    xcb_map_window(connection, window);
    xcb_flush(connection);
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection))
        std::free(event);
    xcb_disconnect(connection);
    return 0;
#else
    Q_UNUSED(heightText)
    Q_UNUSED(edge)
    die(QStringLiteral("built without libxcb: no panel"));
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    const QString command = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QStringList args;
    for (int i = 2; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (command == u"content") {
        // Writing JPEG files needs Qt's image plugins, found through an
        // application object; no display is needed.
        QCoreApplication app(argc, argv);
        return content(args.value(0));
    }
    if (command == u"palette")
        return palette();
    if (command == u"pixels") {
        QCoreApplication app(argc, argv);
        return pixels(args);
    }
    if (command == u"colour")
        return colour(args);
    if (command == u"page")
        return page(args);
    if (command == u"tones")
        return tones(args);
    if (command == u"hostile") {
        // The JPEG is written by Qt's image plugin.
        QCoreApplication app(argc, argv);
        return hostile(args);
    }
    if (command == u"deckfile")
        return deckFile(args);
    if (command == u"texts") {
        QCoreApplication app(argc, argv);
        return texts(args.value(0));
    }
    if (command == u"layout")
        return layoutPoints();
    if (command == u"panel")
        return panel(args.value(0), args.value(1, QStringLiteral("bottom")));
    std::fprintf(stderr, "usage: e2e_tool content|palette|pixels|colour|page|tones|hostile|texts|layout|panel ...\n");
    return 2;
}
