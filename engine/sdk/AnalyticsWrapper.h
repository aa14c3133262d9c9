#pragma once
// The publisher's analytics wrapper stand-in: custom events (name, ordered
// parameters, flush flag) go to the local analytics log (AnalyticsStore) and to the
// --trace stream as kind "analytics" with the parameters as [["key",value],...].
#include <string_view>

#include "engine/sdk/AnalyticsParams.h"

namespace fl {

// Static access to the wrapper of the running engine.
class AnalyticsWrapper {
 public:
  // Once at start-up; events sent before it are still logged (with one warning).
  static void Initialize();
  static bool isInitialized();
  // `flush` asks for the event (and everything before it) to be committed at once.
  static void CustomEvent(std::string_view eventName, const AnalyticsParams& parameters, bool flush);
};

}  // namespace fl
