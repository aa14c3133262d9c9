#include "engine/core/MainThread.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace fl {

namespace {

// The queue of posted work; `queue` is guarded by `mutex`.
struct MainThreadState {
  std::mutex mutex;
  std::vector<std::function<void()>> queue;
  // Id of the thread marked as main; default-constructed (no thread) until marked.
  std::atomic<std::thread::id> mainId{};
};

MainThreadState& State() {
  static MainThreadState* state = new MainThreadState();  // never freed: workers may post during shutdown
  return *state;
}

}  // namespace

void MainThread::Post(std::function<void()> fn) {
  if (!fn) return;
  MainThreadState& s = State();
  std::lock_guard lock(s.mutex);
  s.queue.push_back(std::move(fn));
}

int MainThread::Drain() {
  MainThreadState& s = State();
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(s.mutex);
    batch.swap(s.queue);
  }
  // Run outside the lock: work posted from inside a function waits for the next Drain.
  for (auto& fn : batch) fn();
  int count = static_cast<int>(batch.size());
  batch.clear();
  {
    // Give the storage back so steady-state posting does not allocate the vector again.
    std::lock_guard lock(s.mutex);
    if (s.queue.empty() && s.queue.capacity() < batch.capacity()) s.queue.swap(batch);
  }
  return count;
}

bool MainThread::IsMainThread() {
  std::thread::id main = State().mainId.load(std::memory_order_acquire);
  // Before any thread is marked, every thread counts as main.
  return main == std::thread::id() || main == std::this_thread::get_id();
}

void MainThread::MarkCurrentAsMain() { State().mainId.store(std::this_thread::get_id(), std::memory_order_release); }

}  // namespace fl
