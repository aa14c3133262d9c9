/*
 * Drives the ad overlay through real pointer input and checks that it takes every touch from the
 * game while it is up. An interstitial is shown above a large game button, and the same spot is
 * tapped three times: during the countdown, when nothing may happen, after it, when the ad closes,
 * and once the ad is gone, when the game button gets the click. Taps go through the input queue
 * and need frames to take effect, so each event is followed by a step.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/DrawList2D.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/AdOverlay.h"
#include "engine/sdk/AdOverlayView.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace fl::test {
namespace {

class AdOverlayViewTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    SdkSettings::Reset();
    SdkSettings::current().adsClose = "click";  // waits for the close button, as in a window
    SdkSettings::current().adDuration = 1.0f;
  }
  void TearDown() override {
    // The settings are global and outlive the engine, so they are reset after it is torn down;
    // otherwise this test's values would carry over to the next.
    EngineFixture::TearDown();
    SdkSettings::Reset();
  }
  // Press and release go into separate frames, both as pointer 0, so that they form one click.
  void Tap(Vector2 p) {
    for (InputEvent::Kind kind : {InputEvent::Kind::PointerDown, InputEvent::Kind::PointerUp}) {
      InputEvent e;
      e.kind = kind;
      e.pointerId = 0;
      e.position = p;
      Input::Queue(e);
      Step();
    }
  }
  // Bounded at 600 frames, so a wrapper that never gets ready gives false instead of hanging the
  // test.
  bool RunUntilReady() {
    for (int i = 0; i < 600 && !AdMediation::IsReady(); ++i) Step();
    return AdMediation::IsReady();
  }
  // The rectangle is x, y, width, height: {10, 20, 40, 60} gives {30, 50}.
  Vector2 Centre(Vector4 r) { return {r.x + r.z * 0.5f, r.y + r.w * 0.5f}; }
};

TEST_F(AdOverlayViewTest, CoversTheGameUntilItsCloseButtonIsPressed) {
  auto& view = engine->GetModule<AdOverlayView>();
  // A game button right where the close button will be.
  GameObject* canvas = RectTransform::Create("canvas")->gameObject();
  canvas->AddComponent<Canvas>();
  RectTransform* rt = RectTransform::Create("button", canvas->transform());
  rt->SetAnchors({0, 0}, {0, 0});
  rt->SetPivot({0, 0});
  rt->SetAnchoredPosition({0, 0});
  rt->SetSizeDelta({1080, 1920});
  rt->gameObject()->AddComponent<Image>();
  int gameClicks = 0;
  int key = 0;
  rt->gameObject()->AddComponent<Button>()->onClick.Add(&key, [&] { ++gameClicks; });

  ASSERT_TRUE(RunUntilReady());
  int done = 0;
  bool success = false;
  AdResult shown = AdResult::NotLoaded;
  // Ready doesn't mean loaded, so the show is tried once a frame until it is accepted. Refused
  // tries never call the completion, which is why done can be expected to be exactly 1.
  for (int i = 0; i < 600 && shown != AdResult::OK; ++i) {
    shown = AdMediation::ShowInterstitial(nullptr, [&](bool ok) { ++done, success = ok; }, "test");
    if (shown != AdResult::OK) Step();
  }
  ASSERT_EQ(shown, AdResult::OK);
  Step();
  ASSERT_NE(AdOverlay::current(), nullptr);
  EXPECT_GT(FrameDrawList2D().commands.size(), 0u) << "the overlay draws itself";

  Tap(Centre(view.closeRect()));  // not closable yet: the countdown runs
  EXPECT_NE(AdOverlay::current(), nullptr);
  // Past the ad's duration of 1 s, so the close button works from here on.
  StepSeconds(1.2f);
  ASSERT_TRUE(AdOverlay::current()->closable);
  Tap(Centre(view.closeRect()));
  Step(3);
  EXPECT_EQ(AdOverlay::current(), nullptr);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(success);
  EXPECT_EQ(gameClicks, 0) << "no touch reached the game while the ad was up";
  // Same spot as before. This also proves that the game button really lies under the close button,
  // without which the zero above would mean nothing.
  Tap(Centre(view.closeRect()));
  EXPECT_EQ(gameClicks, 1) << "afterwards the game's UI gets touches again";
}

}  // namespace
}  // namespace fl::test
