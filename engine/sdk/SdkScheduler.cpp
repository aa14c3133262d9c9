/*
 * Holds callbacks until their delay has passed, then runs them from OnUpdate by due time, ties in
 * order of request.
 */
#include "engine/sdk/SdkScheduler.h"

#include <algorithm>

#include "engine/core/MainThread.h"
#include "engine/core/Time.h"

namespace fl {

void SdkScheduler::After(float delaySeconds, std::function<void()> fn) {
  if (!fn) return;
  Engine* engine = Engine::TryGet();
  if (!engine) {
    // With no engine there is no module to hold the entry, so the delay is dropped.
    MainThread::Post(std::move(fn));
    return;
  }
  SdkScheduler& s = engine->GetModule<SdkScheduler>();
  Entry e;
  e.due = Time::unscaledTime + std::max(0.0f, delaySeconds);
  e.frame = Time::frameCount;
  e.seq = s.nextSeq_++;
  e.fn = std::move(fn);
  s.entries_.push_back(std::move(e));
}

void SdkScheduler::OnUpdate(float) {
  if (entries_.empty()) return;
  const double now = Time::unscaledTime + 1e-9;
  const int64_t frame = Time::frameCount;
  due_.clear();
  auto keep = entries_.begin();
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    // The frame test makes a zero-delay entry wait for a later frame although it is already due.
    if (it->due <= now && it->frame < frame)
      due_.push_back(std::move(*it));
    else
      *keep++ = std::move(*it);
  }
  // Must be finished before the callbacks run, since they may add to entries_.
  entries_.erase(keep, entries_.end());
  std::sort(due_.begin(), due_.end(),
            [](const Entry& a, const Entry& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  // Answers may ask for more; those land in entries_ for a later frame.
  for (Entry& e : due_) e.fn();
  due_.clear();
}

}  // namespace fl
