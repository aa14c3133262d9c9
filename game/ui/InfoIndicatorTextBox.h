#pragma once
// Text boxes that each show one number, taken afresh whenever they are enabled;
// the number is not refreshed while the panel stays open.
#include "engine/core/GameObject.h"

namespace fl {

class Text;

class InfoIndicatorTextBox : public Behaviour {
 public:
  Ref<Text> textBox;  // the label on its own object, taken on every enable

  virtual void UpdateTextBox() = 0;

 protected:
  void OnEnable() override;
  void SetNumber(int value);
};

// Allies lost in this level run.
class AlliesDiedText : public InfoIndicatorTextBox {
 public:
  void UpdateTextBox() override;
};

// Enemies killed in this level run.
class EnemiesKilledText : public InfoIndicatorTextBox {
 public:
  void UpdateTextBox() override;
};

// Gold carried out of this level.
class CoinsCollectedScript : public InfoIndicatorTextBox {
 public:
  void UpdateTextBox() override;
};

// The saved gold, shown in the main menu.
class MM_GoldCoinIndicator : public InfoIndicatorTextBox {
 public:
  void UpdateTextBox() override;

 protected:
  void Start() override;
};

}  // namespace fl
