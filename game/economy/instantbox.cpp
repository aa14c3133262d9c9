#include "game/economy/instantbox.h"

#include <cstdlib>
#include <string>

#include "engine/tween/TweenPlayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Tags.h"
#include "game/presentation/SoundManager.h"
#include "game/ui/VibrationManager.h"

namespace fl {

// A box without a label keeps the price it was given.
void instantbox::Start() {
  const int price = numbertag ? std::atoi(numbertag->text.c_str()) : numbercointag;
  numbercointag = price;
  initialPrice = static_cast<float>(price);
  if (Image* fill = fillingImage.get()) fill->fillAmount = 0.0f;
}

void instantbox::Update() {
  if (instantobject || numbercointag <= 0) {
    instantobject = false;
    UnlockBuilding();
  }
}

void instantbox::SetFillVisuals() {
  if (Image* fill = fillingImage.get(); fill && initialPrice > 0.0f)
    fill->fillAmount = (initialPrice - static_cast<float>(numbercointag)) / initialPrice;
  if (TweenPlayer* tween = CoinCollectAnimation.get()) tween->Restart();
}

// A box opened for free is also paid up by its own frame update in the same
// frame; it reveals (and sounds, and vibrates) only once.
void instantbox::UnlockBuilding() {
  if (gameObject()->IsDestroyPending()) return;
  if (GameObject* building = gm.get()) {
    building->SetActive(true);
    if (GameObject* base = GameObject::FindWithTag(tags::kPlayerBaseHolder))
      building->transform()->SetParent(base->transform(), true);
  }
  if (SoundManager* sound = SoundManager::instance.get()) sound->Play("tent");
  if (VibrationManager* vibration = VibrationManager::instance.get()) vibration->VibrateDevice();
  Destroy(gameObject());
}

}  // namespace fl
