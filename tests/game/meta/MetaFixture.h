#pragma once
// A headless engine over a fresh store with the pieces the meta panels talk to:
// a screen switcher with six empty screens, the saved gold and the sound table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentBackend.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/economy/GameCurrencyManager.h"
#include "game/meta/SO_Ranks.h"
#include "game/ui/UIManager.h"
#include "support/GameFixture.h"
#include "support/GameSounds.h"

namespace fl::test {

class MetaFixture : public GameFixture {
 protected:
  static constexpr const char* kGoldKey = "GoldSaved";

  // Six screens under a switcher; all hidden.
  UIManager* MakeScreens() {
    auto* ui = GameObject::Create("UIManager")->AddComponent<UIManager>();
    for (int i = 0; i < 6; ++i) {
      GameObject* s = GameObject::Create("Screen " + std::to_string(i));
      s->SetActive(false);
      ui->uiScreens.emplace_back(s);
      screens.push_back(s);
    }
    return ui;
  }
  GameCurrencyManager* MakeGold(int amount) {
    auto* gold = GameObject::Create("Currencies")->AddComponent<GameCurrencyManager>();
    gold->gameCurrencies = {{"Gold", kGoldKey, 0}};
    PlayerPrefs::SetInt(kGoldKey, amount);
    return gold;
  }
  int Gold() const { return PlayerPrefs::GetInt(kGoldKey, 0); }
  // Ranks with these thresholds, named R0, R1...
  std::vector<const SO_Ranks*> MakeRanks(std::vector<int> thresholds) {
    std::vector<const SO_Ranks*> out;
    for (size_t i = 0; i < thresholds.size(); ++i) {
      auto r = std::make_shared<SO_Ranks>();
      r->name = r->rankName = "R" + std::to_string(i);
      r->requiredPoints = thresholds[i];
      rankStore.push_back(r);
      out.push_back(r.get());
    }
    return out;
  }
  // The index of the one showing screen, or -1.
  int ShowingScreen() const {
    int showing = -1;
    for (size_t i = 0; i < screens.size(); ++i)
      if (screens[i]->activeSelf()) {
        EXPECT_EQ(showing, -1) << "two screens show at once";
        showing = static_cast<int>(i);
      }
    return showing;
  }
  SilentBackend& audio() { return *AudioSystem::Get().silent(); }

  std::vector<GameObject*> screens;
  std::vector<std::shared_ptr<SO_Ranks>> rankStore;
};

}  // namespace fl::test
