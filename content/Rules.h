#pragma once

#include <array>

// The numbers of a game: how many quartets it deals, what an answer earns,
// the best score and where the closing music turns. Everything that counts
// points, pips or quartets derives from these; a deck picks its game's
// length among GameLengths in deck.ini ("quartets").
namespace mapovnik::rules {

// The lengths a game may have, in quartets, and the one of a deck that names
// none (the shipped deck).
inline constexpr std::array<int, 3> GameLengths{10, 15, 20};
inline constexpr int DefaultQuartets = 20;
inline constexpr int LongestGame = GameLengths.back();

// What a right answer earns, and a right answer after the 50:50 help.
inline constexpr int PointsPerAnswer = 2;
inline constexpr int PointsAfterHelp = 1;

constexpr bool isGameLength(int quartets)
{
    for (int length : GameLengths)
        if (length == quartets)
            return true;
    return false;
}

// The most a game of `quartets` quartets can score.
constexpr int bestScore(int quartets)
{
    return PointsPerAnswer * quartets;
}

// The highest score any game can reach: the score row has a pip for each of
// its points.
inline constexpr int HighestScore = bestScore(LongestGame);

// The livelier closing song is for a score above three quarters of the best
// (above 30 of 40); the quieter one for the rest.
constexpr bool isHighScore(int score, int best)
{
    return 4 * score > 3 * best;
}

static_assert(isGameLength(DefaultQuartets));
static_assert(!isHighScore(30, 40) && isHighScore(31, 40));

} // namespace mapovnik::rules
