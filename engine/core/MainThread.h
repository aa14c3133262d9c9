#pragma once
// Worker threads post completions here; the engine runs them on the main thread
// at the start of the next frame, in posting order.
#include <functional>

namespace fl {

class MainThread {
 public:
  static void Post(std::function<void()> fn);  // any thread
  static int Drain();                          // main thread: runs what is queued, returns the count
  static bool IsMainThread();
  static void MarkCurrentAsMain();
};

}  // namespace fl
