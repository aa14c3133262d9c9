/*
 * Compares the rectangle's width with its height each frame and assigns the matching picture; an
 * exact square counts as landscape.
 */
#include "game/presentation/BGScaler.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace fl {

void BGScaler::Update() {
  if (!Scaler_Img_RT) return;
  const Rect r = Scaler_Img_RT->rect();
  Current_Orientation = r.width < r.height ? "P" : "L";
  if (backgroundImage) backgroundImage->sprite = Current_Orientation == "P" ? potraitBg : landscapeBg;
}

}  // namespace fl
