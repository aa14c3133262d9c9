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
  if (p.continuation) return p.continuation;
  if (p.task) p.task->finished = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  Log::Error("A timed routine threw an exception; exceptions are not used for control flow");
  std::terminate();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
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

void NextFrame::await_suspend(Routine::Handle h) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::NextFrame;
  w.frame = Time::frameCount;
  SuspendRoutine(h, std::move(w));
}

void WaitForSeconds::await_suspend(Routine::Handle h) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::Seconds;
  w.frame = Time::frameCount;
  w.target = Time::time + seconds;
  SuspendRoutine(h, std::move(w));
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::Realtime;
  w.frame = Time::frameCount;
  w.target = Time::realtimeSinceStartup + seconds;
  SuspendRoutine(h, std::move(w));
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::EndOfFrame;
  World* world = World::TryGet();
  w.frame = Time::frameCount + ((world && world->inEndOfFrame()) ? 1 : 0);
  SuspendRoutine(h, std::move(w));
}

void WaitForFixedUpdate::await_suspend(Routine::Handle h) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::FixedUpdate;
  World* world = World::TryGet();
  w.target = static_cast<double>((world ? world->fixedStepsDone() : 0) + 1);
  w.frame = Time::frameCount;
  SuspendRoutine(h, std::move(w));
}

void WaitUntil::await_suspend(Routine::Handle h) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::Until;
  w.frame = Time::frameCount;
  w.predicate = predicate;
  SuspendRoutine(h, std::move(w));
}

void WaitWhile::await_suspend(Routine::Handle h) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::While;
  w.frame = Time::frameCount;
  w.predicate = predicate;
  SuspendRoutine(h, std::move(w));
}

}  // namespace fl
