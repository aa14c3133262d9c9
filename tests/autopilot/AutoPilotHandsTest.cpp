// The autopilot's fingers: taps land on exactly the button aimed at and nowhere
// else, through the real pointer path (so a covered button cannot be clicked), and
// the stick finger makes the on-screen joystick read the axes asked for.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "autopilot/AutoPilotHands.h"
#include "support/EngineFixture.h"

namespace fl::test {
namespace {

class AutoPilotHandsTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Input::SetScreenSize({540, 960});
    canvas = RectTransform::Create("Canvas");
    canvas->gameObject()->AddComponent<Canvas>();
  }

  // A button of `size` canvas units centred `pos` from the screen's centre
  // (the canvas is 1080 x 1920 units on a 540 x 960 screen); clicks are counted by name.
  Button* MakeButton(const std::string& name, Vector2 pos, Vector2 size) {
    RectTransform* rt = RectTransform::Create(name, canvas->transform());
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    rt->gameObject()->AddComponent<Image>();
    auto* b = rt->gameObject()->AddComponent<Button>();
    clicks[name] = 0;
    b->onClick.Add(b, [this, name] { ++clicks[name]; });
    return b;
  }
  // A tap as the autopilot makes it: press this frame, release the next.
  bool TapAndRelease(const GameObject* button) {
    const bool tapped = hands.Tap(button);
    Step();
    hands.Tick();
    Step();
    return tapped;
  }
  int TotalClicks() const {
    int n = 0;
    for (const auto& [name, count] : clicks) n += count;
    return n;
  }

  RectTransform* canvas = nullptr;
  AutoPilotHands hands;
  std::map<std::string, int> clicks;
};

TEST_F(AutoPilotHandsTest, ATapClicksExactlyTheButtonAimedAt) {
  // Three buttons edge to edge, and a small one overlapping the right one's corner.
  MakeButton("Left", {-300, 0}, {300, 200});
  MakeButton("Middle", {0, 0}, {300, 200});
  MakeButton("Right", {300, 0}, {300, 200});
  MakeButton("Badge", {420, 90}, {80, 80});
  MakeButton("Far", {0, -800}, {600, 180});
  for (const char* target : {"Left", "Middle", "Right", "Badge", "Far", "Middle"}) {
    SCOPED_TRACE(target);
    std::map<std::string, int> before = clicks;
    ASSERT_TRUE(TapAndRelease(GameObject::Find(target)));
    for (const auto& [name, count] : clicks) EXPECT_EQ(count - before[name], name == target ? 1 : 0) << name;
  }
  EXPECT_FALSE(hands.tapping());
}

TEST_F(AutoPilotHandsTest, ATapOnACoveredButtonReachesWhatLiesOnTop) {
  MakeButton("Under", {0, 0}, {400, 200});
  // A panel drawn over it takes the touch, as it would from a finger.
  RectTransform* cover = RectTransform::Create("Cover", canvas->transform());
  cover->SetSizeDelta({600, 400});
  cover->gameObject()->AddComponent<Image>();
  EXPECT_TRUE(TapAndRelease(GameObject::Find("Under")));
  EXPECT_EQ(clicks["Under"], 0);
  cover->gameObject()->SetActive(false);
  EXPECT_TRUE(TapAndRelease(GameObject::Find("Under")));
  EXPECT_EQ(clicks["Under"], 1);
}

TEST_F(AutoPilotHandsTest, ButtonsThatDoNotShowAreNotTapped) {
  struct Case {
    const char* name;
    void (*spoil)(Button*);
  };
  const Case cases[] = {
      {"hidden", [](Button* b) { b->gameObject()->SetActive(false); }},
      {"not interactable", [](Button* b) { b->interactable = false; }},
      {"button switched off", [](Button* b) { b->SetEnabled(false); }},
      {"off the screen",
       [](Button* b) {
         b->GetComponent<RectTransform>()->SetAnchoredPosition({0, 2400});
       }},
      {"no size",
       [](Button* b) {
         b->GetComponent<RectTransform>()->SetSizeDelta({0, 0});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Button* b = MakeButton(c.name, {0, 0}, {300, 200});
    c.spoil(b);
    EXPECT_FALSE(hands.Tap(b->gameObject()));
    EXPECT_FALSE(hands.tapping());
    Step();
    EXPECT_TRUE(Input::frameEvents().empty()) << "nothing was sent";
    b->gameObject()->SetActive(false);
  }
  EXPECT_FALSE(hands.Tap(nullptr));
  EXPECT_EQ(TotalClicks(), 0);
}

TEST_F(AutoPilotHandsTest, ASecondTapWaitsForTheFirstToBeReleased) {
  Button* a = MakeButton("A", {-300, 0}, {300, 200});
  Button* b = MakeButton("B", {300, 0}, {300, 200});
  ASSERT_TRUE(hands.Tap(a->gameObject()));
  EXPECT_FALSE(hands.Tap(b->gameObject())) << "one tap finger";
  Step();
  hands.Tick();
  Step();
  EXPECT_EQ(clicks["A"], 1);
  EXPECT_EQ(clicks["B"], 0);
}

TEST_F(AutoPilotHandsTest, TheStickReadsTheAxesAskedFor) {
  const Vector2 asked[] = {{0, 1}, {1, 0}, {-0.6f, 0.3f}, {0.2f, -0.9f}, {0, 0}, {-1, -1}, {0.5f, 0.5f}};
  for (JoystickMode mode : {JoystickMode::Floating, JoystickMode::Fixed}) {
    SCOPED_TRACE(mode == JoystickMode::Floating ? "floating" : "fixed");
    auto* stick = GameObject::Create("Joystick")->AddComponent<Joystick>();
    stick->mode = mode;
    for (Vector2 a : asked) {
      hands.Steer(stick, a);
      Step();
      ASSERT_TRUE(stick->isHeld());
      EXPECT_EQ(stick->pointerId(), AutoPilotHands::kStickFinger);
      // Full deflection on both axes is clamped to the stick's circle.
      const Vector2 expect = Vector2::ClampMagnitude(a, 1.0f);
      EXPECT_NEAR(stick->Horizontal(), expect.x, 1e-3f) << a.x << ", " << a.y;
      EXPECT_NEAR(stick->Vertical(), expect.y, 1e-3f) << a.x << ", " << a.y;
    }
    hands.ReleaseStick();
    Step();
    EXPECT_FALSE(stick->isHeld());
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
    stick->gameObject()->SetActive(false);
  }
}

TEST_F(AutoPilotHandsTest, TheStickFingerGoesDownBesideTheUi) {
  // A wide button band over the lower middle of the screen, where a thumb would rest.
  MakeButton("Band", {0, -600}, {1080, 500});
  auto* stick = GameObject::Create("Joystick")->AddComponent<Joystick>();
  hands.Steer(stick, {1, 0});
  Step();
  ASSERT_TRUE(stick->isHeld());
  EXPECT_NEAR(stick->Horizontal(), 1.0f, 1e-3f);
  hands.ReleaseStick();
  Step();
  EXPECT_EQ(clicks["Band"], 0) << "the stick finger never touched the button";
}

TEST_F(AutoPilotHandsTest, AStickThatReplacesTheOldOneIsTakenAgain) {
  auto* first = GameObject::Create("Joystick")->AddComponent<Joystick>();
  hands.Steer(first, {1, 0});
  Step();
  ASSERT_TRUE(first->isHeld());
  // A scene reload: the stick the finger held is gone, a new one is there.
  Destroy(first->gameObject());
  Step();
  auto* second = GameObject::Create("Joystick")->AddComponent<Joystick>();
  hands.Steer(second, {0, 1});
  Step();
  ASSERT_TRUE(second->isHeld());
  EXPECT_NEAR(second->Vertical(), 1.0f, 1e-3f);
  EXPECT_NEAR(second->Horizontal(), 0.0f, 1e-3f);
  // Without a stick to hold, the finger comes up.
  hands.Steer(nullptr, {1, 0});
  EXPECT_FALSE(hands.holdingStick());
  Step();
  EXPECT_FALSE(second->isHeld());
}

}  // namespace
}  // namespace fl::test
