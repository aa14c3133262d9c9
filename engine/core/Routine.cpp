/*
 * Connects coroutine suspension to the world's scheduler. Each timed awaitable describes its wait
 * as a RoutineWait and passes it through SuspendRoutine to the world, which is given the task and
 * the handle to resume. Nested routines bypass the scheduler and transfer control directly to the
 * child and back to the parent.
 */
#include "engine/core/Routine.h"

#include <cstdio>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace fl {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  // A nested routine resumes its parent directly. Only the outermost one marks the task finished,
  // then the no-op handle returns control to whoever resumed it.
  if (p.continuation) return p.continuation;
  if (p.task) p.task->finished = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  Log::Error("A timed routine threw an exception; exceptions are not used for control flow");
  std::terminate();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  // The child needs the task before it runs, because SuspendRoutine records no wait without one.
  h_.promise().task = parent.promise().task;
  h_.promise().continuation = parent;
  if (RoutineTask* t = parent.promise().task) t->leaf = h_;
  return h_;
}

void SuspendRoutine(Routine::Handle h, RoutineWait wait) {
  RoutineTask* task = h.promise().task;
  if (!task) return;
  World::Get().Suspend(task, h, std::move(wait));
}

namespace {
// A wait of `kind` that began this frame.
RoutineWait WaitOf(RoutineWait::Kind kind, double target = 0, std::function<bool()> predicate = {}) {
  RoutineWait w;
  w.kind = kind;
  w.frame = Time::frameCount;
  w.target = target;
  w.predicate = std::move(predicate);
  return w;
}
}  // namespace

void SuspendRoutineUntil(Routine::Handle h, std::function<bool()> predicate) {
  SuspendRoutine(h, WaitOf(RoutineWait::Kind::Until, 0, std::move(predicate)));
}

void NextFrame::await_suspend(Routine::Handle h) { SuspendRoutine(h, WaitOf(RoutineWait::Kind::NextFrame)); }

void WaitForSeconds::await_suspend(Routine::Handle h) {
  // The target is absolute: waiting 0.5 at game time 12 gives 12.5.
  SuspendRoutine(h, WaitOf(RoutineWait::Kind::Seconds, Time::time + seconds));
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) {
  SuspendRoutine(h, WaitOf(RoutineWait::Kind::Realtime, Time::realtimeSinceStartup + seconds));
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::EndOfFrame;
  World* world = World::TryGet();
  // A wait begun during the end-of-frame stage of frame 80 gets 81, so a loop cannot resume
  // repeatedly within one stage.
  w.frame = Time::frameCount + ((world && world->inEndOfFrame()) ? 1 : 0);
  SuspendRoutine(h, std::move(w));
}

void WaitForFixedUpdate::await_suspend(Routine::Handle h) {
  World* world = World::TryGet();
  // With 7 steps done the target is 8, the next step.
  SuspendRoutine(h, WaitOf(RoutineWait::Kind::FixedUpdate, static_cast<double>((world ? world->fixedStepsDone() : 0) + 1)));
}

void WaitUntil::await_suspend(Routine::Handle h) { SuspendRoutineUntil(h, predicate); }

void WaitWhile::await_suspend(Routine::Handle h) {
  SuspendRoutine(h, WaitOf(RoutineWait::Kind::While, 0, predicate));
}

}  // namespace fl
