#pragma once
// The in-app review SDK stand-in: request a review flow, then launch it with the
// information the request returned. Both are asynchronous operations that a routine
// can co_await; they complete on the main thread SdkSettings::sdkDelay later (the
// launched review stays on screen for that long). The game never learns whether the
// player rated.
#include <cstdint>
#include <memory>

#include "engine/core/Routine.h"

namespace fl {

// How a review operation ended.
enum class ReviewErrorCode {
  NoError,
  NetworkError,        // offline
  ServiceUnavailable,  // the store's review service refused (SdkSettings::reviewFail)
  InvalidRequest,      // launched with information that was not given out or was used already
  InternalError,       // the review dialog could not be shown (SdkSettings::reviewLaunchFail)
};
const char* ReviewErrorCodeName(ReviewErrorCode code);

// What a successful request gives; good for one launch.
struct ReviewInfo {
  uint64_t id = 0;  // 0: none
};

namespace detail {
struct ReviewOperationState;
}

// One asynchronous review step; copies share the same answer.
class ReviewOperation {
 public:
  bool isDone() const;
  ReviewErrorCode error() const;  // NoError until done
  ReviewInfo result() const;      // the request's information (id 0 on failure and for launches)

  bool await_ready() const { return isDone(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}

 private:
  friend class ReviewSdk;
  explicit ReviewOperation(std::shared_ptr<detail::ReviewOperationState> s) : state_(std::move(s)) {}
  std::shared_ptr<detail::ReviewOperationState> state_;
};

// Static access to the review SDK of the running engine.
class ReviewSdk {
 public:
  static ReviewOperation RequestReviewFlow();
  static ReviewOperation LaunchReviewFlow(const ReviewInfo& info);
  // Review dialogs shown in this run.
  static int reviewsShown();
};

}  // namespace fl
