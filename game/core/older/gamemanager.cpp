/*
 * Keeps the older progress counters directly in the saved store: the accessors hold no cached
 * copy, so a set value is what the next get reads. Awake writes first-run defaults before Start
 * uses the level counter to switch on that level's content. The developer keys act on the same
 * store, one wiping progress and the other advancing the level and loading the gameplay scene
 * again.
 */
#include "game/core/older/gamemanager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameSettings.h"
#include "game/core/LevelLoadManager.h"
#include "game/core/LoadingScreen.h"
#include "game/core/SaveKeys.h"
#include "game/core/SceneNames.h"
#include "game/economy/GameCurrencyManager.h"
#include "game/meta/SkinManager.h"

namespace fl {

int gamemanager::getLevel() const { return save::Get(save::kOlderLevel); }
void gamemanager::setLevel(int v) { save::Set(save::kOlderLevel, v); }
int gamemanager::getsolidlvl() const { return save::Get(save::kSolidLevel); }
void gamemanager::setsolidlvl(int v) { save::Set(save::kSolidLevel, v); }
int gamemanager::getflaglvl() const { return save::Get(save::kOlderFlagLevel); }
void gamemanager::setflaglvl(int v) { save::Set(save::kOlderFlagLevel, v); }
int gamemanager::getcountActive() const { return save::Get(save::kOlderCount); }
void gamemanager::setcountActive(int v) { save::Set(save::kOlderCount, v); }
int gamemanager::getplayerCounter() const { return save::Get(save::kOlderPlayerCounter); }
void gamemanager::setplayerCounter(int v) { save::Set(save::kOlderPlayerCounter, v); }
int gamemanager::getcoin() const { return save::Get(save::kOlderCoin); }
void gamemanager::setcoin(int v) { save::Set(save::kOlderCoin, v); }
int gamemanager::getMenuActive() const { return save::Get(save::kOlderMenu); }
void gamemanager::setMenuActive(int v) { save::Set(save::kOlderMenu, v); }
int gamemanager::getpourcentage() const { return save::Get(save::kOlderPercentage); }
void gamemanager::setpourcentage(int v) { save::Set(save::kOlderPercentage, v); }
int gamemanager::getactivSkin() const { return save::Get(save::kOlderActiveSkin); }
void gamemanager::setactivSkin(int v) { save::Set(save::kOlderActiveSkin, v); }
// The number goes into the key as it is, with no range check: 3 reads "skin3". The set-up and
// reset code cover only 0 to 8.
int gamemanager::getskin(int number) const { return PlayerPrefs::GetInt(save::OlderSkinKey(number)); }
void gamemanager::setskin(int number, int v) { PlayerPrefs::SetInt(save::OlderSkinKey(number), v); }

void gamemanager::Awake() {
  instance = this;
  onstartfirsttime();
}

void gamemanager::Start() { instantiateLevel(); }

void gamemanager::onstartfirsttime() {
  if (save::Has(save::kOlderFirstTime)) return;
  save::Set(save::kOlderCount, 1);
  save::Set(save::kOlderCoin, 0);
  save::Set(save::kOlderLevel, 0);
  save::Set(save::kSolidLevel, 0);
  save::Set(save::kOlderFlagLevel, 0);
  save::Set(save::kOlderPlayerCounter, 0);
  // The stored 0 still marks the set-up as done, because the test above asks only whether the key
  // exists.
  save::Set(save::kOlderFirstTime, 0);
  save::Set(save::kOlderPercentage, 0);
  save::Set(save::kOlderActiveSkin, 0);
  // Skin 0 alone starts at 1; the loop below writes 0 for skins 1 to 8.
  PlayerPrefs::SetInt(save::OlderSkinKey(0), 1);
  for (int i = 1; i <= 8; ++i) PlayerPrefs::SetInt(save::OlderSkinKey(i), 0);
}

void gamemanager::instantiateLevel() {
  // With three entries in the list, levels 0 to 2 each switch on one object, while level 3
  // switches on none.
  int level = getLevel();
  // A negative stored counter shows nothing rather than reading before the list.
  if (level >= 0 && level < static_cast<int>(LevelsContenu.size()))
    if (GameObject* content = LevelsContenu[static_cast<size_t>(level)].get()) content->SetActive(true);
  Log::Info(std::to_string(LevelsContenu.size()));
  Log::Info(std::to_string(level));
}

void gamemanager::resetall() {
  save::Set(save::kOlderCount, 1);
  save::Set(save::kOlderCoin, 0);
  // Removing the marker makes the next Awake run the first-run set-up again, which also zeroes the
  // player counter that this method leaves alone.
  save::Delete(save::kOlderFirstTime);
  save::Set(save::kOlderPercentage, 0);
  save::Set(save::kOlderLevel, 0);
  save::Set(save::kSolidLevel, 0);
  save::Set(save::kOlderFlagLevel, 0);
  PlayerPrefs::SetInt(save::OlderSkinKey(0), 1);
  save::Set(save::kOlderActiveSkin, 0);
  // A presence key: it has to be deleted, since writing 0 would still count as a saved remaining
  // price.
  save::Delete(save::kLevelUpGoldAmount);
  for (int i = 1; i <= 8; ++i) PlayerPrefs::SetInt(save::OlderSkinKey(i), 0);
  // These managers are reset through their own methods, and one that does not exist at this moment
  // is skipped.
  if (GameCurrencyManager* gcm = GameCurrencyManager::instance.get()) gcm->ResetAllCurrencies();
  if (LevelLoadManager* llm = LevelLoadManager::instance.get()) llm->ResetLevels();
  if (SkinManager* sm = SkinManager::instance.get()) sm->ResetSkinSaveFile();
}

// Reads "Level", the scene's build index, not the lowercase "level" counter. A saved 2 loads the
// scene at index 2; with no saved key the main menu is loaded.
void gamemanager::LevelToLoad() {
  if (save::Has(save::kOlderSceneIndex))
    SceneManager::LoadScene(save::Get(save::kOlderSceneIndex));
  else
    SceneManager::LoadScene(scenes::kMainMenuIndex);
}

void gamemanager::Update() {
  // Developer shortcuts; on a desktop A is also "walk left", so they only exist with --dev.
  if (!GameSettings::devMode()) return;
  if (Input::GetKeyDown(KeyCode::A)) resetall();
  if (Input::GetKeyDown(KeyCode::N)) {
    // Saved before the load begins, so the reloaded scene's Start reads the new value: 4 becomes
    // 5. There is no upper limit here; instantiateLevel does the bounds check.
    setLevel(getLevel() + 1);
    // The coroutine is started on the loading screen, whose object survives scene loads, rather
    // than on this one.
    if (LoadingScreen* ls = LoadingScreen::Instance.get()) ls->StartCoroutine(ls->Load_Scene());
  }
}

}  // namespace fl
