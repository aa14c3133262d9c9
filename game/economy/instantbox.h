#pragma once
// An unlock box of the base: takes silver coins from the figure's silver
// transfer and, once its price is paid (or an unlock is requested), reveals the
// building it stands for and removes itself.
#include "engine/core/GameObject.h"

namespace fl {

class Text;
class Image;
class TweenPlayer;

class instantbox : public Behaviour {
 public:
  Ref<Text> numbertag;                    // shows the remaining price; its first text is the price
  int numbercointag = 0;                  // remaining price in silver coins
  Ref<GameObject> tagbug;                 // coin destination, tagged "tagneeded"
  bool instantobject = false;             // unlock request, served on the next frame
  Ref<GameObject> gm;                     // the building revealed; inactive until then
  Ref<Image> fillingImage;                // progress fill; may be empty
  Ref<TweenPlayer> CoinCollectAnimation;  // played for each coin received; may be empty
  float initialPrice = 0;                 // the price read when the box first becomes active

  // Reveals `gm` under the base holder ("PlayerBaseHolder"), plays "tent", vibrates, destroys the box.
  void UnlockBuilding();
  // Fill = paid / initial price, then the coin tween.
  void SetFillVisuals();

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace fl
