/*
 * Each box writes one manager's number into the Text beside it. The base OnEnable finds the label
 * and then calls the subclass's UpdateTextBox, which reads its manager and hands the value to
 * SetNumber. When the manager is absent the label keeps its old text.
 */
#include "game/ui/InfoIndicatorTextBox.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/economy/GameCurrencyManager.h"
#include "game/level/EnemySpawnManager.h"
#include "game/units/ArmySpawnManager.h"

namespace fl {

void InfoIndicatorTextBox::OnEnable() {
  // Has to come before UpdateTextBox, because SetNumber drops the value when there is no label.
  textBox = GetComponent<Text>();
  UpdateTextBox();
}

void InfoIndicatorTextBox::SetNumber(int value) {
  if (textBox) textBox->SetText(std::to_string(value));
}

void AlliesDiedText::UpdateTextBox() {
  if (ArmySpawnManager* army = ArmySpawnManager::instance.get()) SetNumber(army->ShareNumberOfAlliesDied());
}

void EnemiesKilledText::UpdateTextBox() {
  if (EnemySpawnManager* enemies = EnemySpawnManager::instance.get()) SetNumber(enemies->ShareNumberOfEnemiesKilled());
}

void CoinsCollectedScript::UpdateTextBox() {
  if (GameCurrencyManager* currencies = GameCurrencyManager::instance.get())
    SetNumber(currencies->ShareGoldCollectedThisLevel());
}

void MM_GoldCoinIndicator::UpdateTextBox() {
  if (GameCurrencyManager* currencies = GameCurrencyManager::instance.get())
    SetNumber(currencies->LoadCurrencyAmount(0));
}

void MM_GoldCoinIndicator::Start() { UpdateTextBox(); }

}  // namespace fl
