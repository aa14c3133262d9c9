/*
 * Runs an in-app review in two steps: a request gives out a single-use id and a launch spends it.
 * Each step returns at once with a ReviewOperation around a shared state, which Complete fills in
 * after SdkSettings::sdkDelay and which a waiting routine tests. The per-engine module holds the
 * ids not yet spent. With no engine running, the operation comes back already done with
 * InternalError.
 */
#include "engine/sdk/ReviewSdk.h"

#include <unordered_set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/sdk/SdkScheduler.h"
#include "engine/sdk/SdkSettings.h"

namespace fl {

namespace detail {
// Owned jointly by the operation's copies and the pending answer, so the caller may drop the
// operation early. Until done is set, NoError does not mean success.
struct ReviewOperationState {
  bool done = false;
  ReviewErrorCode error = ReviewErrorCode::NoError;
  ReviewInfo info;
};
}  // namespace detail

namespace {

using detail::ReviewOperationState;

// Per-engine state: the review information given out and not used yet.
class ReviewModule : public EngineModule {
 public:
  // Starts at 1 because id 0 means no information.
  uint64_t nextId = 1;
  std::unordered_set<uint64_t> unused;
  int shown = 0;
};

ReviewModule* Module() {
  Engine* e = Engine::TryGet();
  return e ? &e->GetModule<ReviewModule>() : nullptr;
}

// The outcome is chosen by the caller now but stored only after the delay, with done set last.
void Complete(const std::shared_ptr<ReviewOperationState>& s, ReviewErrorCode error, ReviewInfo info = {}) {
  SdkScheduler::After(SdkSettings::current().sdkDelay, [s, error, info] {
    s->error = error;
    s->info = info;
    s->done = true;
  });
}

}  // namespace

const char* ReviewErrorCodeName(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError:
      return "NoError";
    case ReviewErrorCode::NetworkError:
      return "NetworkError";
    case ReviewErrorCode::ServiceUnavailable:
      return "ServiceUnavailable";
    case ReviewErrorCode::InvalidRequest:
      return "InvalidRequest";
    case ReviewErrorCode::InternalError:
      return "InternalError";
  }
  return "?";
}

// A moved-from operation has no state: it reports not done, with InternalError as its error.
bool ReviewOperation::isDone() const { return state_ && state_->done; }
ReviewErrorCode ReviewOperation::error() const { return state_ ? state_->error : ReviewErrorCode::InternalError; }
ReviewInfo ReviewOperation::result() const { return state_ ? state_->info : ReviewInfo{}; }

void ReviewOperation::await_suspend(Routine::Handle h) const {
  // The wait condition holds its own reference, so it does not depend on this operation object. A
  // missing state ends the wait instead of blocking the routine forever.
  std::shared_ptr<ReviewOperationState> s = state_;
  SuspendRoutineUntil(h, [s] { return !s || s->done; });
}

ReviewOperation ReviewSdk::RequestReviewFlow() {
  auto s = std::make_shared<ReviewOperationState>();
  ReviewModule* m = Module();
  if (!m) {
    s->error = ReviewErrorCode::InternalError;
    s->done = true;
    return ReviewOperation(s);
  }
  const SdkSettings& settings = SdkSettings::current();
  if (settings.noNetwork) {
    Complete(s, ReviewErrorCode::NetworkError);
  } else if (settings.reviewFail) {
    Complete(s, ReviewErrorCode::ServiceUnavailable);
  } else {
    ReviewInfo info;
    info.id = m->nextId++;
    m->unused.insert(info.id);
    Complete(s, ReviewErrorCode::NoError, info);
  }
  return ReviewOperation(s);
}

ReviewOperation ReviewSdk::LaunchReviewFlow(const ReviewInfo& info) {
  auto s = std::make_shared<ReviewOperationState>();
  ReviewModule* m = Module();
  if (!m) {
    s->error = ReviewErrorCode::InternalError;
    s->done = true;
    return ReviewOperation(s);
  }
  // Checks and spends the id in one step: the first launch with id 1 removes it, a second finds
  // nothing and gets InvalidRequest, as does id 0. The id is gone even if the launch then fails,
  // so another try needs a new request.
  if (m->unused.erase(info.id) == 0) {
    Complete(s, ReviewErrorCode::InvalidRequest);
  } else if (SdkSettings::current().reviewLaunchFail) {
    Complete(s, ReviewErrorCode::InternalError);
  } else {
    // Counted at launch, before the operation completes.
    ++m->shown;
    Log::Info("In-app review shown");
    Complete(s, ReviewErrorCode::NoError);
  }
  return ReviewOperation(s);
}

int ReviewSdk::reviewsShown() {
  Engine* e = Engine::TryGet();
  ReviewModule* m = e ? e->FindModule<ReviewModule>() : nullptr;
  return m ? m->shown : 0;
}

}  // namespace fl
