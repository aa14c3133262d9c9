#include <gtest/gtest.h>

#include "SpineFixture.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "game/core/GameSettings.h"
#include "game/core/LevelLoadManager.h"
#include "game/core/older/gamemanager.h"
#include "game/economy/GameCurrencyManager.h"
#include "game/meta/SkinManager.h"

namespace fl::test {
namespace {

class ProgressTest : public SpineFixture {
 protected:
  LevelLoadManager* MakeLoader() {
    auto* llm = GameObject::Create("loader")->AddComponent<LevelLoadManager>();
    for (auto& l : levels) llm->levels.push_back(l.get());
    return llm;
  }
  int PrefsWrites(const std::vector<std::string>& lines) {
    int n = 0;
    for (auto& l : lines) n += l.find("\"kind\":\"prefs\"") != std::string::npos;
    return n;
  }
};

TEST_F(ProgressTest, LevelIndexLoadSaveIncrementAndTheEnd) {
  LevelLoadManager* llm = MakeLoader();
  EXPECT_FALSE(PlayerPrefs::HasKey("CurrentLevelIndex"));
  llm->LoadCurrentLevelIndex();
  EXPECT_EQ(llm->currentLevelIndex, 0);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevelIndex", -1), 0);

  int complete = 0;
  int key = 0;
  llm->onGameComplete.Add(&key, [&] { ++complete; });
  llm->IncrementCurrentLevelIndex();
  llm->IncrementCurrentLevelIndex();
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevelIndex"), 2);
  EXPECT_EQ(llm->ShareCurrentLevelName(), "Level 3");
  Log::BeginCapture();
  llm->IncrementCurrentLevelIndex();  // the last level was won
  auto lines = Log::EndCapture();
  EXPECT_EQ(llm->currentLevelIndex, 3);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevelIndex"), 2) << "the stored index stays at the last level";
  EXPECT_EQ(complete, 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "Reached end");
  // Past the end the lookups stay on the last level instead of reading past the list.
  EXPECT_EQ(llm->ShareCurrentLevel(), levels.back().get());
  EXPECT_EQ(llm->ShareCurrentLevelId(), 3);

  llm->ResetLevels();
  EXPECT_EQ(llm->currentLevelIndex, 0);
  EXPECT_FALSE(PlayerPrefs::HasKey("CurrentLevelIndex"));
  llm->LoadCurrentLevelIndex();
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevelIndex", -1), 0);
}

TEST_F(ProgressTest, FirstRunKeysAreWrittenOnce) {
  Trace::BeginCapture();
  GameObject::Create("p1")->AddComponent<gamemanager>();
  int first = PrefsWrites(Trace::EndCapture());
  EXPECT_EQ(first, 18);
  const std::vector<std::pair<const char*, int>> expected = {
      {"count", 1},   {"coin", 0},         {"level", 0},    {"solidlvl", 0},  {"flaglvl", 0},
      {"playerCounter", 0}, {"firsttime", 0}, {"pourcentage", 0}, {"activSkin", 0}, {"skin0", 1},
      {"skin1", 0},   {"skin8", 0}};
  for (auto& [k, v] : expected) {
    EXPECT_TRUE(PlayerPrefs::HasKey(k)) << k;
    EXPECT_EQ(PlayerPrefs::GetInt(k, -99), v) << k;
  }
  Trace::BeginCapture();
  GameObject::Create("p2")->AddComponent<gamemanager>();
  EXPECT_EQ(PrefsWrites(Trace::EndCapture()), 0);
  EXPECT_EQ(gamemanager::instance->gameObject()->name(), "p2") << "the slot is simply overwritten";
}

TEST_F(ProgressTest, ResetAllTouchesExactlyItsKeys) {
  LevelLoadManager* llm = MakeLoader();
  llm->LoadCurrentLevelIndex();
  auto* currencies = GameObject::Create("currencies")->AddComponent<GameCurrencyManager>();
  currencies->gameCurrencies = {{"Gold", "GoldSaved", 0}, {"Gems", "GemsSaved", 0}};
  PlayerPrefs::SetInt("GoldSaved", 120);
  auto skinA = std::make_shared<SO_PlayerSkin>();
  skinA->skinID = 0;
  auto skinB = std::make_shared<SO_PlayerSkin>();
  skinB->skinID = 3;
  GameObject* skinsObj = GameObject::Create("skins");
  skinsObj->SetActive(false);
  auto* skins = skinsObj->AddComponent<SkinManager>();
  skins->playerSkins = {{skinA.get(), true}, {skinB.get(), true}};
  skinsObj->SetActive(true);
  skins->UnlockSkin(1);
  PlayerPrefs::SetInt("CurrentSkinIndex", 1);
  auto* older = GameObject::Create("older")->AddComponent<gamemanager>();
  for (const char* k : {"level", "solidlvl", "flaglvl", "pourcentage", "activSkin", "skin4", "coin"})
    PlayerPrefs::SetInt(k, 7);
  PlayerPrefs::SetInt("count", 5);
  PlayerPrefs::SetInt("LevelUpGoldAmount", 9);
  PlayerPrefs::SetInt("TotalRankPoints", 44);
  PlayerPrefs::SetInt("Music", 0);
  PlayerPrefs::SetFloat("existingUnlockAmount", 0.5f);

  older->resetall();

  for (const char* k : {"coin", "pourcentage", "level", "solidlvl", "flaglvl", "activSkin", "skin1", "skin4", "skin8"})
    EXPECT_EQ(PlayerPrefs::GetInt(k, -1), 0) << k;
  EXPECT_EQ(PlayerPrefs::GetInt("count"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("skin0"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("firsttime"));
  EXPECT_FALSE(PlayerPrefs::HasKey("LevelUpGoldAmount"));
  EXPECT_FALSE(PlayerPrefs::HasKey("CurrentLevelIndex"));
  EXPECT_EQ(PlayerPrefs::GetInt("GoldSaved", -1), 0);
  EXPECT_FALSE(PlayerPrefs::HasKey("GemsSaved")) << "resets never create currency keys";
  EXPECT_FALSE(PlayerPrefs::HasKey("3")) << "skins locked";
  EXPECT_TRUE(PlayerPrefs::HasKey("0")) << "the first skin unlocked again";
  EXPECT_FALSE(PlayerPrefs::HasKey("CurrentSkinIndex"));
  // Ranks, unlock progress and settings are not touched.
  EXPECT_EQ(PlayerPrefs::GetInt("TotalRankPoints"), 44);
  EXPECT_EQ(PlayerPrefs::GetInt("Music", 1), 0);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("existingUnlockAmount"), 0.5f);
}

TEST_F(ProgressTest, DeveloperShortcutsOnlyExistInDevRuns) {
  GameObject::Create("older")->AddComponent<gamemanager>();
  Step();
  PlayerPrefs::SetInt("level", 4);
  GameSettings::SetDevMode(false);
  InputEvent down;
  down.kind = InputEvent::Kind::KeyDown;
  down.key = KeyCode::A;
  Input::Queue(down);
  Step(2);
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 4) << "A walks left in a normal run; it must not wipe progress";
  InputEvent up = down;
  up.kind = InputEvent::Kind::KeyUp;
  Input::Queue(up);
  Step();
  GameSettings::SetDevMode(true);
  Input::Queue(down);
  Step(2);
  GameSettings::SetDevMode(false);
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 0);
}

TEST_F(ProgressTest, LevelToLoadReadsTheStoredSceneIndex) {
  auto* older = GameObject::Create("older")->AddComponent<gamemanager>();
  older->LevelToLoad();
  Step();
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
  older = GameObject::Create("older")->AddComponent<gamemanager>();
  PlayerPrefs::SetInt("Level", 3);
  older->LevelToLoad();
  Step();
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 3);
}

}  // namespace
}  // namespace fl::test
