// Times the program's voice on the captions of a deck: the first caption
// (which sets the voice up), then every big caption and every explanation
// line a game can show, one at a time as the game asks for them.
//
// Usage: mapovnik-speech-bench DECK_FILE (an obj/data.csv)
// Prints: "setup MS", "captions N median MS max MS", "explanations N median MS max MS",
// "audio S" (the seconds of speech made, all together).
#include "content/Deck.h"
#include "platform/Speech.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace mapovnik;

namespace {

double audioSeconds = 0;

double timed(const QString &text)
{
    QElapsedTimer timer;
    timer.start();
    const QByteArray wav = Speech::synthesise(text);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (wav.size() > 44)
        audioSeconds += double(wav.size() - 44) / 2 / Speech::sampleRate();
    return ms;
}

void report(const char *what, std::vector<double> ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    std::printf("%s %zu median %.1f max %.1f\n", what, ms.size(), ms[ms.size() / 2], ms.back());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mapovnik-speech-bench DECK_FILE\n");
        return 2;
    }
    Deck deck;
    loadDeck(QString::fromLocal8Bit(argv[1]), deck);
    std::printf("setup %.1f\n", timed(QStringLiteral("Dobrý den")));
    if (Speech::sampleRate() == 0)
        return 1;
    audioSeconds = 0;
    std::vector<double> captions, explanations;
    for (int k : completeQuartets(deck)) {
        const Quartet &q = deck[std::size_t(k)];
        captions.push_back(timed(q.Captions[0]));
        explanations.push_back(timed(QStringLiteral("Správná odpověď: ") + q.Captions[0] + QStringLiteral(" \u2013 ")
                                     + q.Captions[1]));
    }
    report("captions", captions);
    report("explanations", explanations);
    std::printf("audio %.1f\n", audioSeconds);
    return 0;
}
