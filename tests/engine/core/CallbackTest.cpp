/*
 * Pins down how a Callback list keeps and calls its handlers: duplicates, removal, changes made
 * during a raise, handlers whose owner is gone, and the trace line of a named list. Tests
 * subscribe either a method of a Listener, identified by object and method together, or a lambda
 * under the address of a local variable. They then invoke the list and compare what was recorded.
 * Where an owner is destroyed with Destroy(), Step() has to run before it is freed.
 */
#include <gtest/gtest.h>

#include "engine/core/Callback.h"
#include "engine/core/Trace.h"
#include "support/EngineFixture.h"

namespace fl::test {
namespace {

// OnOther stores the negated value, so the record shows which method ran: Invoke(5) leaves -5
// rather than 5.
class Listener : public Behaviour {
 public:
  std::vector<int> got;
  void OnValue(int v) { got.push_back(v); }
  void OnOther(int v) { got.push_back(-v); }
};

class CallbackTest : public EngineFixture {
 protected:
  Listener* Make() { return GameObject::Create("l")->AddComponent<Listener>(); }
};

TEST_F(CallbackTest, DuplicatesAreCalledTwiceAndRemoveTakesOneOccurrence) {
  Callback<int> cb("onValue");
  Listener* l = Make();
  cb.Add(l, &Listener::OnValue);
  cb.Add(l, &Listener::OnValue);
  cb.Invoke(1);
  EXPECT_EQ(l->got, (std::vector<int>{1, 1}));
  cb.Remove(l, &Listener::OnValue);
  cb.Invoke(2);
  EXPECT_EQ(l->got, (std::vector<int>{1, 1, 2}));
  cb.Remove(l, &Listener::OnValue);
  cb.Remove(l, &Listener::OnValue);  // absent: no-op
  cb.Invoke(3);
  EXPECT_EQ(l->got, (std::vector<int>{1, 1, 2}));
  EXPECT_FALSE(cb.HasSubscribers());
}

TEST_F(CallbackTest, RemoveTakesTheMostRecentlyAddedOccurrence) {
  Callback<int> cb;
  std::vector<std::string> order;
  int keyA = 0, keyB = 0;
  cb.Add(&keyA, [&](int) { order.push_back("A1"); });
  cb.Add(&keyB, [&](int) { order.push_back("B"); });
  cb.Add(&keyA, [&](int) { order.push_back("A2"); });
  cb.Remove(&keyA);
  cb.Invoke(0);
  EXPECT_EQ(order, (std::vector<std::string>{"A1", "B"}));
}

TEST_F(CallbackTest, HandlerIdentityIsObjectPlusMethod) {
  Callback<int> cb;
  Listener* a = Make();
  Listener* b = Make();
  cb.Add(a, &Listener::OnValue);
  cb.Add(b, &Listener::OnValue);
  cb.Add(a, &Listener::OnOther);
  cb.Remove(a, &Listener::OnValue);
  cb.Invoke(5);
  EXPECT_EQ(a->got, (std::vector<int>{-5}));
  EXPECT_EQ(b->got, (std::vector<int>{5}));
}

TEST_F(CallbackTest, ChangesDuringARaiseApplyFromTheNextRaise) {
  Callback<int> cb;
  std::vector<std::string> order;
  int selfKey = 0, otherKey = 0, addedKey = 0;
  // The handler removes itself while it runs, so its captures must stay alive until it returns.
  // The list being raised is fixed beforehand, so "other" is still called although it has just
  // been removed.
  cb.Add(&selfKey, [&](int) {
    order.push_back("self");
    cb.Remove(&selfKey);
    cb.Remove(&otherKey);
    cb.Add(&addedKey, [&](int) { order.push_back("added"); });
  });
  cb.Add(&otherKey, [&](int) { order.push_back("other"); });
  cb.Invoke(0);
  EXPECT_EQ(order, (std::vector<std::string>{"self", "other"}));
  order.clear();
  cb.Invoke(0);
  EXPECT_EQ(order, (std::vector<std::string>{"added"}));
}

TEST_F(CallbackTest, DestroyedThisFrameIsStillCalledFreedIsSkipped) {
  Callback<int> cb;
  Listener* l = Make();
  cb.Add(l, &Listener::OnValue);
  Destroy(l->gameObject());
  cb.Invoke(1);  // same frame: still live
  EXPECT_EQ(l->got, (std::vector<int>{1}));
  Step();  // freed now; invoking must not touch it
  cb.Invoke(2);
  EXPECT_EQ(cb.Count(), 1) << "the entry stays; it is only skipped";

  int calls = 0;
  Listener* owner = Make();
  // The key is the address of a plain int and says nothing about lifetime; the third argument ties
  // the lambda to owner, so it is skipped once owner is freed.
  cb.Add(&calls, [&](int) { ++calls; }, owner);
  DestroyImmediate(owner->gameObject());
  cb.Invoke(3);
  EXPECT_EQ(calls, 0);
}

TEST_F(CallbackTest, NamedListAppearsInTheTrace) {
  Trace::BeginCapture();
  Callback<int, bool> cb("onTileWon");
  cb.Invoke(2, true);
  Callback<> unnamed;
  unnamed.Invoke();
  // Two lists were raised but one line is expected, since the list without a name leaves none.
  auto lines = Trace::EndCapture();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\"name\":\"onTileWon\""), std::string::npos);
  EXPECT_NE(lines[0].find("\"args\":[2,true]"), std::string::npos);
}

}  // namespace
}  // namespace fl::test
