// How the ride shows its numbers, and small null-tolerant helpers for the ride's screen
// objects (a missing optional object is skipped; required ones are checked at lookup).
#pragma once
#include <string>

#include "platform/mathx.h"
#include "platform/scene.h"

namespace ls::ride {

// Two decimals and " KM", whatever speed unit the player chose: 1.25 -> "1.25 KM".
std::string kmText(float km);
// Rounded to a whole number, halves away from zero: 123.9 -> "124".
std::string roundedText(float value);
// The whole part, the fraction cut off: 123.9 -> "123".
std::string wholeText(float value);
// Whole seconds as m:ss: 119.7 -> "1:59", 9.2 -> "0:09"; negative reads as 0:00.
std::string clockText(float seconds);
// True when texts are shown in Chinese.
bool chinese();
// The Chinese text in Chinese, else the English one.
const char* pick(const char* zh, const char* en);

void show(const Ref<GameObject>& obj, bool visible);
void setText(const Ref<GameObject>& obj, const std::string& text);
void setColor(const Ref<GameObject>& obj, Color c);

inline constexpr Color kFlashRed{1, 0, 0, 1};
inline constexpr Color kScoreYellow{0.917f, 0.862f, 0.254f, 1};
inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kClockPaleYellow{0.996f, 1, 0.619f, 1};

}  // namespace ls::ride
