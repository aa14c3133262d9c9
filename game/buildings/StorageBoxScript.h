#pragma once
// The storage chest: gives the saved gold back as gold coins at the figure,
// one every `transferRate` seconds while the player stays after a hold.
#include "engine/core/GameObject.h"
#include "game/buildings/ITriggerable.h"

namespace fl {

class Text;
struct Prefab;

class StorageBoxScript : public Behaviour, public ITriggerable, public ITriggerExitable {
 public:
  Ref<Text> coinsIndicator;                  // shows the saved gold; may be empty
  const Prefab* goldCoinTemplate = nullptr;  // a gold coin the figure picks up
  float transferRate = 0.5f;                 // seconds between coins
  bool startCoinsTransfer = false;
  Coroutine transferRoutine;                 // the running transfer, or none
  int coinsGiven() const { return given_; }  // for summaries

  void UpdateText();
  void OnWaitDone() override;
  void PlayerExitedTrigger() override;
  Routine TransferCoins();

 protected:
  void Start() override;

 private:
  int given_ = 0;
};

}  // namespace fl
