/*
 * Checks how progress is stored: the level index, the older manager's first-run keys, the full
 * reset, the developer shortcut and the stored scene index. Most checks read PlayerPrefs with a
 * default that is never stored, such as -1, so a missing key cannot pass for a saved 0. Several
 * tests depend on the older manager writing its missing keys as soon as it is added, so values
 * meant to differ from those are stored afterwards.
 */
#include <gtest/gtest.h>

#include "SpineFixture.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "game/core/GameSettings.h"
#include "game/core/LevelLoadManager.h"
#include "game/core/SaveKeys.h"
#include "game/core/older/gamemanager.h"
#include "game/economy/GameCurrencyManager.h"
#include "game/meta/SkinManager.h"

namespace fl::test {
namespace {

class ProgressTest : public SpineFixture {
 protected:
  // The loader receives raw pointers, while the fixture's list keeps owning the levels, so the
  // loader must not be used after the fixture is gone.
  LevelLoadManager* MakeLoader() {
    auto* llm = GameObject::Create("loader")->AddComponent<LevelLoadManager>();
    for (auto& l : levels) llm->levels.push_back(l.get());
    return llm;
  }
  // Counts the trace lines that record a saved-store write, by searching for the exact text of
  // their kind field; a change in the trace's spacing would make this return 0.
  int PrefsWrites(const std::vector<std::string>& lines) {
    int n = 0;
    for (auto& l : lines) n += l.find("\"kind\":\"prefs\"") != std::string::npos;
    return n;
  }
};

TEST_F(ProgressTest, LevelIndexLoadSaveIncrementAndTheEnd) {
  LevelLoadManager* llm = MakeLoader();
  EXPECT_FALSE(save::Has(save::kCurrentLevelIndex));
  llm->LoadCurrentLevelIndex();
  EXPECT_EQ(llm->currentLevelIndex, 0);
  // Loading an absent index also writes it: the key was missing above, and reading it with -1 as
  // the default now gives 0.
  EXPECT_EQ(PlayerPrefs::GetInt(save::kCurrentLevelIndex.name, -1), 0);

  int complete = 0;
  int key = 0;
  llm->onGameComplete.Add(&key, [&] { ++complete; });
  // From index 0, two steps reach 2, which is the third and last level. The next step moves the
  // index in memory to 3 but stores nothing.
  llm->IncrementCurrentLevelIndex();
  llm->IncrementCurrentLevelIndex();
  EXPECT_EQ(save::Get(save::kCurrentLevelIndex), 2);
  EXPECT_EQ(llm->ShareCurrentLevelName(), "Level 3");
  Log::BeginCapture();
  llm->IncrementCurrentLevelIndex();  // the last level was won
  auto lines = Log::EndCapture();
  EXPECT_EQ(llm->currentLevelIndex, 3);
  EXPECT_EQ(save::Get(save::kCurrentLevelIndex), 2) << "the stored index stays at the last level";
  EXPECT_EQ(complete, 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "Reached end");
  // Past the end the lookups stay on the last level instead of reading past the list.
  EXPECT_EQ(llm->ShareCurrentLevel(), levels.back().get());
  EXPECT_EQ(llm->ShareCurrentLevelId(), 3);

  // A reset deletes the stored key instead of writing 0; the key comes back only with the next
  // load.
  llm->ResetLevels();
  EXPECT_EQ(llm->currentLevelIndex, 0);
  EXPECT_FALSE(save::Has(save::kCurrentLevelIndex));
  llm->LoadCurrentLevelIndex();
  EXPECT_EQ(PlayerPrefs::GetInt(save::kCurrentLevelIndex.name, -1), 0);
}

TEST_F(ProgressTest, FirstRunKeysAreWrittenOnce) {
  Trace::BeginCapture();
  GameObject::Create("p1")->AddComponent<gamemanager>();
  int first = PrefsWrites(Trace::EndCapture());
  // Nine named keys plus the skin keys 0 to 8 account for 18 writes. The table below looks at the
  // skins by sample: 0, which starts unlocked, then 1 and 8.
  EXPECT_EQ(first, 18);
  using namespace save;
  const std::vector<std::pair<std::string, int>> expected = {{std::string(kOlderCount.name), 1},
                                                             {std::string(kOlderCoin.name), 0},
                                                             {std::string(kOlderLevel.name), 0},
                                                             {std::string(kSolidLevel.name), 0},
                                                             {std::string(kOlderFlagLevel.name), 0},
                                                             {std::string(kOlderPlayerCounter.name), 0},
                                                             {std::string(kOlderFirstTime.name), 0},
                                                             {std::string(kOlderPercentage.name), 0},
                                                             {std::string(kOlderActiveSkin.name), 0},
                                                             {OlderSkinKey(0), 1},
                                                             {OlderSkinKey(1), 0},
                                                             {OlderSkinKey(8), 0}};
  for (auto& [k, v] : expected) {
    EXPECT_TRUE(PlayerPrefs::HasKey(k)) << k;
    // The default -99 is not an expected value, so a missing key cannot match.
    EXPECT_EQ(PlayerPrefs::GetInt(k, -99), v) << k;
  }
  Trace::BeginCapture();
  GameObject::Create("p2")->AddComponent<gamemanager>();
  // The keys exist by now, so a second manager must leave them alone; otherwise each start would
  // wipe the player's progress.
  EXPECT_EQ(PrefsWrites(Trace::EndCapture()), 0);
  EXPECT_EQ(gamemanager::instance->gameObject()->name(), "p2") << "the slot is simply overwritten";
}

// Fills the store with values a reset must change and others it must leave, then calls resetall
// once. Three outcomes are kept apart below: keys set to 0, keys deleted, and keys put back to
// their first-run value of 1.
TEST_F(ProgressTest, ResetAllTouchesExactlyItsKeys) {
  LevelLoadManager* llm = MakeLoader();
  llm->LoadCurrentLevelIndex();
  auto* currencies = GameObject::Create("currencies")->AddComponent<GameCurrencyManager>();
  currencies->gameCurrencies = {{"Gold", "GoldSaved", 0}, {"Gems", "GemsSaved", 0}};
  // Gold has a stored amount and Gems has none, so the reset has to zero the first without
  // creating the second.
  PlayerPrefs::SetInt("GoldSaved", 120);
  auto skinA = std::make_shared<SO_PlayerSkin>();
  skinA->skinID = 0;
  auto skinB = std::make_shared<SO_PlayerSkin>();
  skinB->skinID = 3;
  GameObject* skinsObj = GameObject::Create("skins");
  // The object stays inactive while the list is filled, so the skins are in place before it is
  // activated.
  skinsObj->SetActive(false);
  auto* skins = skinsObj->AddComponent<SkinManager>();
  skins->playerSkins = {{skinA.get(), true}, {skinB.get(), true}};
  skinsObj->SetActive(true);
  // The second skin is at index 1 but has the id 3, and the unlock key is made from the id. That
  // is why the check after the reset looks for key 3.
  skins->UnlockSkin(1);
  save::Set(save::kCurrentSkinIndex, 1);
  // Added before the sevens are stored, as adding it writes the first-run keys that are still
  // missing.
  auto* older = GameObject::Create("older")->AddComponent<gamemanager>();
  for (save::IntKey k : {save::kOlderLevel, save::kSolidLevel, save::kOlderFlagLevel, save::kOlderPercentage,
                         save::kOlderActiveSkin, save::kOlderCoin})
    save::Set(k, 7);
  PlayerPrefs::SetInt(save::OlderSkinKey(4), 7);
  save::Set(save::kOlderCount, 5);
  save::Set(save::kLevelUpGoldAmount, 9);
  save::Set(save::kTotalRankPoints, 44);
  save::Set(save::kMusic, 0);
  save::Set(save::kExistingUnlockAmount, 0.5f);

  older->resetall();

  // The value must be present and 0: with -1 as the default, a deleted key would fail here.
  for (save::IntKey k : {save::kOlderCoin, save::kOlderPercentage, save::kOlderLevel, save::kSolidLevel,
                         save::kOlderFlagLevel, save::kOlderActiveSkin})
    EXPECT_EQ(PlayerPrefs::GetInt(k.name, -1), 0) << k.name;
  for (int skin : {1, 4, 8}) EXPECT_EQ(PlayerPrefs::GetInt(save::OlderSkinKey(skin), -1), 0) << skin;
  EXPECT_EQ(save::Get(save::kOlderCount), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(save::OlderSkinKey(0)), 1);
  EXPECT_FALSE(save::Has(save::kOlderFirstTime));
  EXPECT_FALSE(save::Has(save::kLevelUpGoldAmount));
  EXPECT_FALSE(save::Has(save::kCurrentLevelIndex));
  EXPECT_EQ(PlayerPrefs::GetInt("GoldSaved", -1), 0);
  EXPECT_FALSE(PlayerPrefs::HasKey("GemsSaved")) << "resets never create currency keys";
  EXPECT_FALSE(PlayerPrefs::HasKey(save::SkinUnlockKey(3))) << "skins locked";
  EXPECT_TRUE(PlayerPrefs::HasKey(save::SkinUnlockKey(0))) << "the first skin unlocked again";
  EXPECT_FALSE(save::Has(save::kCurrentSkinIndex));
  // Ranks, unlock progress and settings are not touched.
  EXPECT_EQ(save::Get(save::kTotalRankPoints), 44);
  EXPECT_EQ(save::Get(save::kMusic), 0);
  EXPECT_FLOAT_EQ(save::Get(save::kExistingUnlockAmount), 0.5f);
}

// The same key press is sent twice, first with developer mode off and then on, and only the second
// may reset the stored level from 4 to 0.
TEST_F(ProgressTest, DeveloperShortcutsOnlyExistInDevRuns) {
  GameObject::Create("older")->AddComponent<gamemanager>();
  Step();
  save::Set(save::kOlderLevel, 4);
  GameSettings::SetDevMode(false);
  InputEvent down;
  down.kind = InputEvent::Kind::KeyDown;
  down.key = KeyCode::A;
  Input::Queue(down);
  Step(2);
  EXPECT_EQ(save::Get(save::kOlderLevel), 4) << "A walks left in a normal run; it must not wipe progress";
  // The key is released before the second press; otherwise it would still count as held and the
  // next event would not be a fresh press.
  InputEvent up = down;
  up.kind = InputEvent::Kind::KeyUp;
  Input::Queue(up);
  Step();
  GameSettings::SetDevMode(true);
  Input::Queue(down);
  Step(2);
  // Developer mode is switched off again before the check, so the setting does not carry over into
  // later tests.
  GameSettings::SetDevMode(false);
  EXPECT_EQ(save::Get(save::kOlderLevel), 0);
}

TEST_F(ProgressTest, LevelToLoadReadsTheStoredSceneIndex) {
  auto* older = GameObject::Create("older")->AddComponent<gamemanager>();
  // No scene index is stored yet, so the key's default of 1 picks the scene.
  older->LevelToLoad();
  Step();
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
  // The load has replaced the scene, so a new manager is made instead of using the pointer from
  // before it.
  older = GameObject::Create("older")->AddComponent<gamemanager>();
  save::Set(save::kOlderSceneIndex, 3);
  older->LevelToLoad();
  Step();
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 3);
}

}  // namespace
}  // namespace fl::test
