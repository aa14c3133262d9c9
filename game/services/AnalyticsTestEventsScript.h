#pragma once
// Handlers of the analytics test panel's two buttons; they send nothing.
#include "engine/core/GameObject.h"

namespace fl {

class AnalyticsTestEventsScript : public Behaviour {
 public:
  void Event1ButtonFunction() {}
  void Event2ButtonFunction() {}
};

}  // namespace fl
