#pragma once
// Debug labels bound to sliders of the debug panel: the unit health values a
// slider would give, a value in plain decimal form, or with two decimals and
// group separators.
#include <string>

#include "engine/core/GameObject.h"
#include "game/units/UnitTeam.h"

namespace fl {

class Text;

class DebugSlilderScript : public Behaviour {
 public:
  Ref<Text> valueIndicator;  // taken from its own object when it first becomes active
  UnitTeam team = UnitTeam::None;

  // Base health 15 / 30 for allied soldiers and tanks, 30 / 60 / 45 for enemy
  // soldiers, tanks and big soldiers, plus the slider value truncated.
  void SetText(float sliderValue);

 protected:
  void Awake() override;
};

class DebugSliderValueIndicator : public Behaviour {
 public:
  Ref<Text> indicatorText;  // taken from its own object when it first becomes active

  void SetText(float newValue);

 protected:
  void Awake() override;
};

class SliderUpdate : public Behaviour {
 public:
  Ref<Text> valueIndicator;

  void ShowValue(float newValue);
};

// 1234.5 -> "1,234.50"; -0.005 -> "-0.01" (halves away from zero).
std::string FormatN2(double value);
// The shortest text that reads back as the same float: 2.7 -> "2.7", 3 -> "3".
std::string FormatDecimal(float value);

}  // namespace fl
