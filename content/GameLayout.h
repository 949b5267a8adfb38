#pragma once

#include "content/Rules.h"

#include <QRect>

#include <array>

// Where everything of the game screen lies, in pixels of its 1024 x 768
// client area, and the faces its texts are drawn in: the one table that the
// game screen is built from, that the deck editor's preview copies and that
// the content checker measures captions against (tests/e2e reads it through
// `e2e_tool layout`).
namespace mapovnik::layout {

// A bold face at a character height in pixels. Georgia and Arial stand for
// the faces bundled or installed in their place (content/Fonts.h).
struct Font
{
    const char16_t *face;
    int pixelHeight;
};

inline constexpr Font Georgia13{u"Georgia", 13};
inline constexpr Font Georgia19{u"Georgia", 19};
inline constexpr Font Georgia21{u"Georgia", 21};
inline constexpr Font Georgia35{u"Georgia", 35};
inline constexpr Font Arial16{u"Arial", 16};
inline constexpr Font Arial21{u"Arial", 21};

// The screen's own font, for every text that names none.
inline constexpr Font ScreenFont = Georgia13;

// The slots: 0 the big picture, 1 top left, 2 top right, 3 bottom left,
// 4 bottom right.
inline constexpr int Slots = 5;
inline constexpr std::array<QRect, Slots> SlotPicture{
    QRect(312, 88, 400, 300), QRect(66, 88, 200, 200), QRect(754, 88, 200, 200),
    QRect(66, 344, 200, 200), QRect(754, 344, 200, 200)};
// Each frame lies 2 px outside its picture on every side.
constexpr QRect slotFrame(int slot)
{
    return SlotPicture[std::size_t(slot)].adjusted(-2, -2, 2, 2);
}
inline constexpr std::array<QRect, Slots> SlotCaption{
    QRect(323, 400, 379, 19), QRect(67, 296, 198, 16), QRect(755, 296, 198, 16),
    QRect(67, 552, 198, 16), QRect(755, 552, 198, 16)};
inline constexpr std::array<Font, Slots> SlotCaptionFont{Arial16, Georgia13, Georgia13, Georgia13, Georgia13};

// After an answer the chosen candidate, and the right one after a wrong
// choice, carry a mark beside their frame's outer top corner, in the
// screen's margin where it covers nothing: a disc with a tick or a cross,
// big enough to be told apart from the back of a classroom without telling
// red from green.
inline constexpr int AnswerMarkSide = 56;
constexpr QRect answerMark(int slot)
{
    const QRect frame = slotFrame(slot);
    const bool left = slot == 1 || slot == 3;
    const int x = left ? frame.left() - 4 - AnswerMarkSide : frame.right() + 5;
    return {x, frame.top() + 2, AnswerMarkSide, AnswerMarkSide};
}

// The line above the pictures, "K velkému obrázku vyber další do dvojice:".
inline constexpr QRect Instruction(120, 32, 785, 24);
inline constexpr Font InstructionFont = Arial21;

// The image buttons, 65 x 65 each. The close button lies here on every
// screen: the intro, the shelf, the results screen and the page window take
// it from here.
inline constexpr QRect CloseButton(952, 8, 65, 65);
inline constexpr QRect HelpButton(871, 8, 65, 65);
inline constexpr QRect NextButton(648, 445, 65, 65);
inline constexpr QRect FiftyFiftyButton(480, 445, 65, 65);
// Shown only while captions are read aloud: reads the big caption again.
inline constexpr QRect SpeakerButton(790, 8, 65, 65);

// After an answer: "Správně" or "Špatně", and the line with the right pair.
inline constexpr QRect RightLabel(428, 552, 167, 41);
inline constexpr QRect WrongLabel(437, 552, 151, 41);
inline constexpr Font VerdictFont = Georgia35;
inline constexpr QRect Explanation(11, 600, 1001, 25);
inline constexpr Font ExplanationFont = Georgia21;

// The quartets to go, "Počet bodů:" (sized to its text) and the score.
inline constexpr QRect RemainingLabel(720, 648, 217, 23);
inline constexpr QRect ScoreTitle(144, 648, 116, 23);
inline constexpr QRect ScoreLabel(272, 648, 49, 25);
inline constexpr Font CountFont = Georgia19;

// The score pips, one for each point of the longest game, 1 leftmost; a
// shorter game shows its first ones, spaced the same.
inline constexpr int PipCount = rules::HighestScore;
constexpr QRect pip(int k)
{
    return {32 + 24 * (k - 1), 688, 20, 40};
}
static_assert(pip(1).left() >= 0 && pip(PipCount).right() < 1024, "the score pips must fit on the screen");

} // namespace mapovnik::layout
