#include "autopilot/AutoPilot.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace fl {

namespace {
// A sentence is read for this long (it types meanwhile) before next is tapped.
constexpr double kReadSeconds = 1.2;
// Dialogue buttons the bot answers, first showing first.
constexpr std::initializer_list<const char*> kGuidanceButtons = {"Next Dialogue Button", "Tutorial Close Button"};
}  // namespace

void AutoPilot::OnObjective(std::string objective) { LogInfo("autopilot: objective \"" + objective + "\""); }

void AutoPilot::StepGuidance() {
  const double now = Time::unscaledTime;
  if (now < nextGuidanceTap_) return;
  bool showing = false;
  for (const char* name : kGuidanceButtons) {
    GameObject* button = GameObject::Find(name);
    showing = showing || (button && button->activeInHierarchy());
  }
  if (!showing) {
    nextGuidanceTap_ = 0;
    return;
  }
  if (nextGuidanceTap_ == 0) {
    nextGuidanceTap_ = now + kReadSeconds;  // first seen: read before tapping
    return;
  }
  if (TapFirstShowing(kGuidanceButtons)) nextGuidanceTap_ = now + kReadSeconds;
}

}  // namespace fl
