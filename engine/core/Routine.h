#pragma once
// Timed routines: C++20 coroutines owned by a behaviour.
//
//   Routine Blink() {
//     while (true) {
//       co_await WaitForSeconds{0.5f};
//       light->SetEnabled(!light->enabled());
//     }
//   }
//   StartCoroutine(Blink());
//
// A routine runs at once up to its first wait; the engine resumes it at the stage
// of the frame its wait belongs to (see World). Awaiting another Routine runs it
// nested and continues when it has finished. A routine never outlives its owner.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace fl {

struct RoutineTask;

// Handle of a started routine, for StopCoroutine.
struct Coroutine {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const Coroutine&) const = default;
};

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    RoutineTask* task = nullptr;           // the started routine this frame belongs to
    std::coroutine_handle<> continuation;  // the routine awaiting this one, if nested

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  bool valid() const { return static_cast<bool>(h_); }
  Handle release() { return std::exchange(h_, {}); }

  // Awaiting a routine from inside another one runs it nested.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() noexcept {}

 private:
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind : uint8_t { None, NextFrame, Seconds, Realtime, EndOfFrame, FixedUpdate, Until, While };
  Kind kind = Kind::None;
  double target = 0;        // game or real time to reach, or fixed-step count
  int64_t frame = 0;        // frame in which the wait began (or must be resumed, for EndOfFrame)
  std::function<bool()> predicate;
};

// Records `wait` on the routine behind `h`; used by the awaitables below.
void SuspendRoutine(Routine::Handle h, RoutineWait wait);
// Suspends the routine behind `h` until `predicate` holds, tested once a frame from
// the next frame on: the wait of every awaitable operation (loads, web requests...).
void SuspendRoutineUntil(Routine::Handle h, std::function<bool()> predicate);

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// Game time: frozen while the time scale is 0.
struct WaitForSeconds {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// Real time: runs on while the game is paused.
struct WaitForSecondsRealtime {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// Resumes after rendering, before deferred destroys, in the same frame.
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// Resumes after the next physics step.
struct WaitForFixedUpdate {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// Continues at once when the condition already holds, else tests it once a frame.
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

struct WaitWhile {
  std::function<bool()> predicate;
  bool await_ready() const { return !predicate(); }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

}  // namespace fl
