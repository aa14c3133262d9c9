/*
 * Hangs one rounded plate near the top of the menu canvas and gives it to a BGScaler, along with
 * the canvas rectangle to follow and one sprite for each orientation; a null canvas builds
 * nothing.
 */
#include "content/ui/MenuBackdrop.h"

#include "content/ui/UiKit.h"
#include "engine/ui/SpriteAtlas.h"
#include "game/presentation/BGScaler.h"

namespace fl::content {

using namespace fl::ui;

void AddTitleBackdrop(Transform* canvas) {
  if (!canvas) return;
  Image* plate = MakeImage("Title Backdrop", canvas, Place::At({0.5f, 1}, {0, -410}, {1060, 420}), "panel",
                           Color::Hex(0x244C9E, 0.35f));
  plate->raycastTarget = false;
  auto* scaler = plate->gameObject()->AddComponent<BGScaler>();
  scaler->Scaler_Img_RT = canvas->GetComponent<RectTransform>();
  scaler->backgroundImage = plate;
  scaler->potraitBg = UISprites::Get("panel");
  scaler->landscapeBg = UISprites::Get("pill");
}

}  // namespace fl::content
