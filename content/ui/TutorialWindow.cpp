/*
 * Equips a TutorialArrowManager with a tip window on the overlay and with a trigger and chevron in
 * the world. Both functions do nothing without a manager, and AddArrowGuidance also needs
 * arrowTransform to be set first. The window and the chevron start hidden: the manager receives
 * the window's root and text, while TutorialArrow receives the chevron.
 */
#include "content/ui/TutorialWindow.h"

#include "content/art/Models.h"
#include "content/ui/UiKit.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshFactory.h"
#include "game/meta/IndicatorArrow.h"
#include "game/meta/TutorialArrow.h"
#include "game/meta/TutorialArrowManager.h"
#include "game/presentation/FocusManager.h"

namespace fl::content {

using namespace fl::ui;

namespace {
constexpr int kWindowSortingOrder = 23;  // over the story panel and the HUD's popups, under the pause menu
constexpr float kArrowReach = 2.0f;      // world units around the arrow's foot that count as reached
constexpr float kChevronAhead = 1.9f;    // world units in front of the figure
}  // namespace

void BuildTutorialWindow(TutorialArrowManager* arrows, Transform* canvasParent) {
  if (!arrows) return;
  GameObject* canvas = MakeCanvas("Tutorial Canvas", canvasParent, kWindowSortingOrder);
  RectTransform* root =
      MakeRect("Tutorial Window", canvas->transform(), Place::At({0.5f, 0.5f}, {0, -150}, {960, 360}));
  Image* panel = MakePanel("Tutorial Panel", root->transform(), Place::Fill());
  Image* badge =
      MakeImage("Tip Badge", panel->transform(), Place::At({0.5f, 1}, {0, 0}, {240, 90}), "pill", palette::kOffer);
  badge->raycastTarget = false;
  MakeText("Tip Label", badge->transform(), Place::Fill(), "TIP", 52, Color::white(), TextAnchor::MiddleCenter, true);
  // On the 960 x 360 panel this gives an 870 x 170 box from 140 to 310 units above the bottom
  // edge. It fits between the button, which ends at 125, and the badge, which reaches down to 315.
  Text* text = MakeText("Tutorial Text", panel->transform(), Place{{0, 0}, {1, 1}, {0, 45}, {-90, -190}}, "", 50,
                        palette::kText, TextAnchor::MiddleCenter);
  text->bestFit = true;
  text->bestFitMinSize = 30;
  Button* close = MakeButton("Tutorial Close Button", panel->transform(),
                             Place{{0.5f, 0}, {0.5f, 0}, {0, 25}, {340, 100}, {0.5f, 0}}, "GOT IT", palette::kGo);
  Ref<GameObject> window = root->gameObject();
  // The two steps are tested separately, so the focus camera is released even if the window is
  // already gone. The FocusManager is looked up at click time and may be absent.
  close->onClick.Add(close, [window] {
    if (GameObject* w = window.get()) w->SetActive(false);
    if (FocusManager* focus = FocusManager::instance.get()) focus->DeactivateFocusCam();
  });
  root->gameObject()->SetActive(false);
  arrows->tutorialWindowTransform = root->transform();
  arrows->tutorialText = text;
}

void AddArrowGuidance(TutorialArrowManager* arrows) {
  if (!arrows || !arrows->arrowTransform) return;
  GameObject* arrow = arrows->arrowTransform->gameObject();
  // Components are added while the arrow is inactive, and its earlier state comes back only once
  // playerIndicator is set. An arrow that arrived hidden therefore stays hidden.
  const bool wasActive = arrow->activeSelf();
  arrow->SetActive(false);
  auto* reach = arrow->AddComponent<SphereCollider>();
  reach->SetRadius(kArrowReach);
  reach->SetIsTrigger(true);
  auto* script = arrow->AddComponent<TutorialArrow>();

  GameObject* chevron = GameObject::Create("Player Indicator", arrow->transform());
  chevron->AddComponent<IndicatorArrow>();
  auto blue = art::SharedMaterial("TutorialChevron", palette::kAlly);
  // A flat three-sided cone pointing along the indicator's forward axis.
  art::NoShadow(art::AddModelChild(chevron->transform(), "Chevron", MeshFactory::Cone(0.55f, 1.0f, 3), blue,
                     {0, 0.12f, kChevronAhead}, Quaternion::Euler({90, 0, 0}), {1.0f, 1.0f, 0.25f}));
  chevron->SetActive(false);
  script->playerIndicator = chevron->transform();
  arrow->SetActive(wasActive);
}

}  // namespace fl::content
