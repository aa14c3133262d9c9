/*
 * Builds a hidden text pill on a canvas of its own and gives it to the SaveFailedNotice component.
 */
#include "content/scenes/SaveNotice.h"

#include "content/ui/UiKit.h"
#include "game/ui/SaveFailedNotice.h"

namespace fl::content {

using namespace fl::ui;

GameObject* BuildSaveNotice(Transform* parent) {
  GameObject* canvas = MakeCanvas("Save Notice", parent, 900);
  Image* pill = MakeImage("Notice", canvas->transform(), Place::At({0.5f, 1}, {0, -440}, {560, 54}), "pill",
                          Color(0.08f, 0.08f, 0.1f, 0.72f));
  // Neither the pill nor its text takes touches, so controls beneath them keep working while the
  // notice shows.
  pill->raycastTarget = false;
  Text* text =
      MakeText("Text", pill->transform(), Place::Fill(), SaveFailedNotice::kText, 30, Color(1, 0.86f, 0.55f, 1));
  text->raycastTarget = false;
  // Only the pill is switched off; the component sits on the canvas, which stays active so it can
  // show the pill later.
  pill->gameObject()->SetActive(false);
  auto* notice = canvas->AddComponent<SaveFailedNotice>();
  notice->notice = pill->gameObject();
  return canvas;
}

}  // namespace fl::content
