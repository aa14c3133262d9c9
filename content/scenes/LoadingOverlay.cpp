#include "content/scenes/LoadingOverlay.h"

#include "content/ui/UiKit.h"
#include "engine/anim/AnimationBindings.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"

namespace fl::content {

using namespace fl::ui;

namespace {
constexpr Color kCurtain = Color::Hex(0x244C9E);

// Colour of a UI graphic (image or text) with its alpha, for animation tracks.
void RegisterUiColorBinding() {
  static bool done = false;
  if (done) return;
  done = true;
  AnimationBindings::RegisterColor("uiColor", [](GameObject* go, Color c) {
    if (auto* g = go->GetComponent<Graphic>()) g->color = c;
  });
}

std::shared_ptr<AnimatorController> OverlayController() {
  static std::shared_ptr<AnimatorController> controller = [] {
    auto idle = AnimationClip::Create("Hidden", 0.1f, false);
    idle->AddTrack("Curtain", AnimProperty::Active).Key(0, 0.0f);
    auto cover = AnimationClip::Create("Cover", 1.6f, false);
    cover->AddTrack("Curtain", AnimProperty::Active).Key(0, 1.0f).Key(1.6f, 0.0f);
    Color clear = kCurtain;
    clear.a = 0;
    cover->AddBindingTrack("Curtain", AnimProperty::Color, "uiColor")
        .Key(0.0f, clear)
        .Key(0.25f, kCurtain)
        .Key(1.3f, kCurtain)
        .Key(1.6f, clear);
    // The name shows only while the curtain is fully drawn: fading with it, it would
    // float as a ghost over the screen coming through.
    cover->AddBindingTrack("Curtain/Title", AnimProperty::Color, "uiColor")
        .Key(0.0f, Color(1, 1, 1, 0))
        .Key(0.25f, Color(1, 1, 1, 0))
        .Key(0.4f, Color::white())
        .Key(1.1f, Color::white())
        .Key(1.25f, Color(1, 1, 1, 0))
        .Key(1.6f, Color(1, 1, 1, 0));
    auto c = AnimatorController::Create("LoadingOverlay");
    c->AddParameter("ActivateLoadingScreen", AnimatorParameterType::Trigger);
    c->AddState("Hidden", idle);
    c->AddState("Cover", cover);
    c->defaultState = "Hidden";
    c->AddAnyStateTransition("Cover").When("ActivateLoadingScreen");
    c->AddTransition("Cover", "Hidden").AfterExitTime(1.0f);
    return c;
  }();
  return controller;
}
}  // namespace

Animator* BuildLoadingOverlay(Transform* parent) {
  RegisterUiColorBinding();
  GameObject* canvas = MakeCanvas("Loading Overlay", parent, 1000);
  Image* curtain = MakeImage("Curtain", canvas->transform(), Place::Fill(), "pixel", kCurtain);
  MakeText("Title", curtain->transform(), Place::At({0.5f, 0.5f}, {0, 0}, {1000, 200}), "FLAGLINE", 150,
           Color::white(), TextAnchor::MiddleCenter, true);
  curtain->raycastTarget = false;  // the loading screen turns it on while a scene change waits
  curtain->gameObject()->SetActive(false);
  auto* animator = canvas->AddComponent<Animator>();
  // Game time, like the scene change it covers.
  animator->SetRuntimeAnimatorController(OverlayController());
  return animator;
}

}  // namespace fl::content
