/*
 * Turns slider values into label text. Two of the components find their label on their own object
 * in Awake, the third uses the one assigned to it, and all three write nothing without a label.
 * The number formatting lies in two free functions at the end.
 */
#include "game/ui/DebugSlilderScript.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace fl {

void DebugSlilderScript::Awake() { valueIndicator = GetComponent<Text>(); }

void DebugSlilderScript::SetText(float sliderValue) {
  Text* t = valueIndicator.get();
  const int a = static_cast<int>(sliderValue);  // truncated toward zero
  std::string text;
  switch (team) {
    case UnitTeam::None:
      Log::Info("Team is not set");
      text = "Not Set";
      break;
    case UnitTeam::Ally:
      // A slider at 12.9 gives a = 12, so the label reads "Soldier: 27 Tank: 42".
      text = "Soldier: " + std::to_string(a + 15) + " Tank: " + std::to_string(a + 30);
      break;
    case UnitTeam::Enemy:
      text = "Soldier: " + std::to_string(a + 30) + " Tank: " + std::to_string(a + 60) +
             " BSoldier: " + std::to_string(a + 45);
      break;
  }
  if (t) t->SetText(text);
}

void DebugSliderValueIndicator::Awake() { indicatorText = GetComponent<Text>(); }

void DebugSliderValueIndicator::SetText(float newValue) {
  if (Text* t = indicatorText.get()) t->SetText(FormatDecimal(newValue));
}

void SliderUpdate::ShowValue(float newValue) {
  if (Text* t = valueIndicator.get()) t->SetText(FormatN2(newValue));
}

std::string FormatN2(double value) {
  const bool negative = value < 0;
  // Rounds the magnitude to whole cents before splitting, so a carry reaches the whole part: 1.999
  // becomes 200 cents and prints as "2.00".
  const double cents = std::round(std::fabs(value) * 100.0);
  const long long whole = static_cast<long long>(cents / 100.0);
  const int fraction = static_cast<int>(cents - static_cast<double>(whole) * 100.0);
  std::string digits = std::to_string(whole);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in when the digits left are a multiple of three: in "1234" that is before the
    // 2.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  char tail[8];
  std::snprintf(tail, sizeof tail, ".%02d", fraction);
  // The sign needs at least one cent, so -0.001 prints as "0.00".
  return (negative && cents > 0 ? "-" : "") + grouped + tail;
}

std::string FormatDecimal(float value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminator; result.ptr marks the end of the text.
  return std::string(buffer, result.ptr);
}

}  // namespace fl
