#pragma once
// The armory's counter label ("5/24"): follows the box count of the armory among
// its parents for as long as it is enabled.
#include "engine/core/GameObject.h"

namespace fl {

class Armory;
class Text;

class ArmorNumberIndicator : public Behaviour {
 public:
  Ref<Text> armorNumberText;  // the label; may be empty (nothing is shown)

  // Writes "newCount/maxBoxCount".
  void UpdateText(int newCount, int maxBoxCount);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<Armory> armory_;  // the armory subscribed to while enabled; empty when none was found
};

}  // namespace fl
