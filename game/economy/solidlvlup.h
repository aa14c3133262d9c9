#pragma once
// The soldier level-up spot: paid with gold coins, it never finishes. Each paid
// price raises the saved soldier level "solidlvl", renews the price (pricePerLevel
// more per level) and resizes the march line.
#include <vector>

#include "engine/core/GameObject.h"
#include "game/core/SaveKeys.h"
#include "game/economy/IUpgradable.h"

namespace fl {

class Text;

class solidlvlup : public Behaviour, public IUpgradable {
 public:
  static constexpr std::string_view kPriceKey = save::kLevelUpGoldAmount.name;

  Ref<Text> numbertag;    // shows the remaining price; may be empty
  int numbercointag = 0;  // remaining price in gold coins
  // The price rule, in gold coins (the base builder sets them from its price list):
  int pricePerLevel = 10;                      // added per soldier level, >= 0
  int openingPrice = 20;                       // price at the first visit, before any level-up was paid
  int priceAfterLevelUp = 30;                  // base of the price set by each level-up
  Ref<GameObject> tagbug;                      // coin destination, tagged "tagneeded"
  bool instantobject = false;                  // set at each level-up; read by nothing
  Ref<GameObject> gm;                          // not used
  std::vector<Ref<GameObject>> upgradeEffect;  // switched on at each level-up; entries may be empty

  // Raises "solidlvl", renews the price, runs OnUpgrade, resizes the march line, stores the price.
  void LevelUp();
  // Switches on every upgrade effect, playing "up" for each.
  void OnUpgrade() override;
  // Writes numbercointag into the label.
  void ShowPrice();
  // Stores the remaining price under "LevelUpGoldAmount".
  void StorePrice() const;

 protected:
  void Awake() override;
};

}  // namespace fl
