// Work posted from worker threads runs on the main thread when it drains the
// queue, in posting order.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/MainThread.h"

namespace fl {
namespace {

class MainThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The main role and the queue are process-wide. The test thread takes the role, then drains
    // whatever is still queued, so that the counts below start from zero.
    MainThread::MarkCurrentAsMain();
    MainThread::Drain();
  }
};

TEST_F(MainThreadTest, PostsFromWorkersRunOnDrainInOrderPerThread) {
  constexpr int kThreads = 4;
  constexpr int kPosts = 250;
  std::vector<std::pair<int, int>> ran;  // touched by drained functions only, on this thread
  // Counts mistakes in both directions: a worker that is taken for the main thread, and a posted
  // function that runs off it.
  std::atomic<int> offMain{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([t, &ran, &offMain] {
      if (MainThread::IsMainThread()) ++offMain;
      for (int i = 0; i < kPosts; ++i) {
        MainThread::Post([t, i, &ran, &offMain] {
          if (!MainThread::IsMainThread()) ++offMain;
          ran.emplace_back(t, i);
        });
      }
    });
  }
  for (auto& w : workers) w.join();
  EXPECT_TRUE(ran.empty());

  // Drain returns how many functions it ran, here 4 * 250 = 1000.
  EXPECT_EQ(MainThread::Drain(), kThreads * kPosts);
  EXPECT_EQ(offMain.load(), 0);
  ASSERT_EQ(ran.size(), static_cast<size_t>(kThreads * kPosts));
  int next[kThreads] = {};
  // Only the order within one thread is checked; how the threads' posts interleave is left to
  // chance.
  for (auto [t, i] : ran) EXPECT_EQ(i, next[t]++);
  EXPECT_EQ(MainThread::Drain(), 0);
}

TEST_F(MainThreadTest, WorkPostedWhileDrainingWaitsForTheNextDrain) {
  std::vector<std::string> order;
  MainThread::Post([&] {
    order.push_back("first");
    MainThread::Post([&] { order.push_back("posted inside"); });
  });
  MainThread::Post([&] { order.push_back("second"); });

  // Two and not three: the function posted from inside waits, so work that posts itself again
  // can't keep one drain going forever.
  EXPECT_EQ(MainThread::Drain(), 2);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(MainThread::Drain(), 1);
  EXPECT_EQ(order.back(), "posted inside");
  EXPECT_EQ(MainThread::Drain(), 0);
}

TEST_F(MainThreadTest, OnlyTheMarkedThreadIsMain) {
  EXPECT_TRUE(MainThread::IsMainThread());
  // Starts as true, so the check below passes only if the worker really wrote false.
  bool workerIsMain = true;
  std::thread([&] { workerIsMain = MainThread::IsMainThread(); }).join();
  EXPECT_FALSE(workerIsMain);

  // A thread can take the role over (a new engine started elsewhere).
  std::thread([&] {
    MainThread::MarkCurrentAsMain();
    workerIsMain = MainThread::IsMainThread();
  }).join();
  EXPECT_TRUE(workerIsMain);
  EXPECT_FALSE(MainThread::IsMainThread());
  // Takes the role back from a thread that has already ended.
  MainThread::MarkCurrentAsMain();
  EXPECT_TRUE(MainThread::IsMainThread());
}

}  // namespace
}  // namespace fl
