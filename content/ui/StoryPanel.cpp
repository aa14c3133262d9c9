/*
 * Builds the dialogue panel of a level's story and connects it to a StoryManager. The manager gets
 * its own object next to the canvas, so hiding the dialogue does not switch the manager off.
 * BuildStoryPanel fills the manager's stories, builds portrait, text and next button, then hands
 * over the dialogue root and the empty text and leaves the root hidden. After that the code here
 * runs only on a click, which goes to NextDialogueButton.
 */
#include "content/ui/StoryPanel.h"

#include "content/meta/StoryContent.h"
#include "content/ui/UiKit.h"
#include "game/meta/StoryManager.h"

namespace fl::content {

using namespace fl::ui;

namespace {

// Above the HUD, below the result screens.
constexpr int kStorySortingOrder = 22;  // over the HUD and its popups, under the pause menu and the service popups

const Color kSky = Color::Hex(0xBFE3FF);
const Color kSkin = Color::Hex(0xF2C9A0);
const Color kHelmet = Color::Hex(0x5C7A3A);
const Color kHelmetRim = Color::Hex(0x46602B);
const Color kFeature = Color::Hex(0x2B2B2E);
const Color kCheek = Color::Hex(0xF29A8A, 0.6f);

Image* Dot(const std::string& name, Transform* parent, Vector2 at, Vector2 size, std::string_view sprite, Color c) {
  Image* img = MakeImage(name, parent, Place::At({0.5f, 0.5f}, at, size), sprite, c);
  img->raycastTarget = false;
  return img;
}

// The speaker: a sergeant in a green helmet, in a blue ring, drawn from circles and pills.
void BuildPortrait(Transform* panel) {
  // The centre is 150 units in from the panel's left edge, so the 230-wide ring covers 35 to 265.
  // The parts overlap and later ones draw over earlier ones, so their order is back to front: the
  // helmet has to follow the face to cover its top.
  RectTransform* portrait =
      MakeRect("Speaker Portrait", panel, Place{{0, 0.5f}, {0, 0.5f}, {150, 20}, {230, 230}, {0.5f, 0.5f}});
  Transform* p = portrait->transform();
  Dot("Frame", p, {0, 0}, {230, 230}, "circle", palette::kAlly);
  Dot("Sky", p, {0, 0}, {200, 200}, "circle", kSky);
  Dot("Shoulders", p, {0, -92}, {170, 70}, "pill", palette::kAllyDark);
  Dot("Neck", p, {0, -52}, {44, 40}, "pixel", kSkin);
  Dot("Face", p, {0, -6}, {104, 118}, "circle", kSkin);
  Dot("Helmet", p, {0, 38}, {132, 84}, "circle", kHelmet);
  Dot("Helmet Rim", p, {0, 16}, {140, 20}, "pill", kHelmetRim);
  Dot("Left Eye", p, {-20, -8}, {14, 16}, "circle", kFeature);
  Dot("Right Eye", p, {20, -8}, {14, 16}, "circle", kFeature);
  Dot("Left Cheek", p, {-32, -28}, {20, 12}, "circle", kCheek);
  Dot("Right Cheek", p, {32, -28}, {20, 12}, "circle", kCheek);
  Dot("Mouth", p, {0, -38}, {30, 9}, "pill", kFeature);
  Dot("Badge", p, {0, 50}, {22, 22}, "icon_star", palette::kGold);
  // Shares the ring's 150 offset. The ring ends at 20 - 115 = -95 and the tag starts at -125 + 32
  // = -93, so the two just touch.
  Image* tag = MakeImage("Speaker Tag", panel, Place{{0, 0.5f}, {0, 0.5f}, {150, -125}, {230, 64}, {0.5f, 0.5f}},
                         "pill", palette::kAllyDark);
  tag->raycastTarget = false;
  MakeText("Speaker Name", tag->transform(), Place::Fill(), "SERGEANT", 34, Color::white(), TextAnchor::MiddleCenter,
           true);
}

}  // namespace

StoryManager* BuildStoryPanel(Transform* canvasParent) {
  GameObject* managerObj = GameObject::Create("StoryManager", canvasParent);
  auto* manager = managerObj->AddComponent<StoryManager>();
  manager->stories = Stories();

  GameObject* canvas = MakeCanvas("Story Canvas", canvasParent, kStorySortingOrder);
  RectTransform* root = MakeRect("Story Dialogue", canvas->transform(), Place::At({0.5f, 1}, {0, -560}, {1010, 360}));
  Image* panel = MakePanel("Story Panel", root->transform(), Place::Fill());
  BuildPortrait(panel->transform());

  // Stretched over the 1010-wide panel, this leaves a 680-wide box from 305 to 985, clear of the
  // portrait ring that ends at 265.
  Text* sentence =
      MakeText("Story Text", panel->transform(), Place{{0, 0}, {1, 1}, {140, -5}, {-330, -100}, {0.5f, 0.5f}}, "", 46,
               palette::kText, TextAnchor::UpperLeft);
  sentence->lineSpacing = 1.1f;

  Button* next = MakeButton("Next Dialogue Button", panel->transform(),
                            Place{{1, 0}, {1, 0}, {-30, 30}, {250, 100}, {1, 0}}, "NEXT", palette::kGo, "icon_arrow");
  auto* nextScript = next->gameObject()->AddComponent<NextDialogueButton>();
  // The click handler tests this Ref each time, so a script that is gone by then is skipped.
  Ref<NextDialogueButton> nextRef = nextScript;
  next->onClick.Add(next, [nextRef] {
    if (NextDialogueButton* n = nextRef.get()) n->ActivateNextDialogue();
  });

  manager->storyUIParent = root->transform();
  manager->storyText = sentence;
  root->gameObject()->SetActive(false);
  return manager;
}

}  // namespace fl::content
