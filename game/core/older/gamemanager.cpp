#include "game/core/older/gamemanager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameSettings.h"
#include "game/core/LevelLoadManager.h"
#include "game/core/LoadingScreen.h"
#include "game/economy/GameCurrencyManager.h"
#include "game/meta/SkinManager.h"

namespace fl {

namespace {
std::string SkinKey(int number) { return "skin" + std::to_string(number); }
}  // namespace

int gamemanager::getLevel() const { return PlayerPrefs::GetInt("level"); }
void gamemanager::setLevel(int v) { PlayerPrefs::SetInt("level", v); }
int gamemanager::getsolidlvl() const { return PlayerPrefs::GetInt("solidlvl"); }
void gamemanager::setsolidlvl(int v) { PlayerPrefs::SetInt("solidlvl", v); }
int gamemanager::getflaglvl() const { return PlayerPrefs::GetInt("flaglvl"); }
void gamemanager::setflaglvl(int v) { PlayerPrefs::SetInt("flaglvl", v); }
int gamemanager::getcountActive() const { return PlayerPrefs::GetInt("count"); }
void gamemanager::setcountActive(int v) { PlayerPrefs::SetInt("count", v); }
int gamemanager::getplayerCounter() const { return PlayerPrefs::GetInt("playerCounter"); }
void gamemanager::setplayerCounter(int v) { PlayerPrefs::SetInt("playerCounter", v); }
int gamemanager::getcoin() const { return PlayerPrefs::GetInt("coin"); }
void gamemanager::setcoin(int v) { PlayerPrefs::SetInt("coin", v); }
int gamemanager::getMenuActive() const { return PlayerPrefs::GetInt("menu"); }
void gamemanager::setMenuActive(int v) { PlayerPrefs::SetInt("menu", v); }
int gamemanager::getpourcentage() const { return PlayerPrefs::GetInt("pourcentage"); }
void gamemanager::setpourcentage(int v) { PlayerPrefs::SetInt("pourcentage", v); }
int gamemanager::getactivSkin() const { return PlayerPrefs::GetInt("activSkin"); }
void gamemanager::setactivSkin(int v) { PlayerPrefs::SetInt("activSkin", v); }
int gamemanager::getskin(int number) const { return PlayerPrefs::GetInt(SkinKey(number)); }
void gamemanager::setskin(int number, int v) { PlayerPrefs::SetInt(SkinKey(number), v); }

void gamemanager::Awake() {
  instance = this;
  onstartfirsttime();
}

void gamemanager::Start() { instantiateLevel(); }

void gamemanager::onstartfirsttime() {
  if (PlayerPrefs::HasKey("firsttime")) return;
  PlayerPrefs::SetInt("count", 1);
  PlayerPrefs::SetInt("coin", 0);
  PlayerPrefs::SetInt("level", 0);
  PlayerPrefs::SetInt("solidlvl", 0);
  PlayerPrefs::SetInt("flaglvl", 0);
  PlayerPrefs::SetInt("playerCounter", 0);
  PlayerPrefs::SetInt("firsttime", 0);
  PlayerPrefs::SetInt("pourcentage", 0);
  PlayerPrefs::SetInt("activSkin", 0);
  PlayerPrefs::SetInt("skin0", 1);
  for (int i = 1; i <= 8; ++i) PlayerPrefs::SetInt(SkinKey(i), 0);
}

void gamemanager::instantiateLevel() {
  int level = getLevel();
  // A negative stored counter shows nothing rather than reading before the list.
  if (level >= 0 && level < static_cast<int>(LevelsContenu.size()))
    if (GameObject* content = LevelsContenu[static_cast<size_t>(level)].get()) content->SetActive(true);
  Log::Info(std::to_string(LevelsContenu.size()));
  Log::Info(std::to_string(level));
}

void gamemanager::resetall() {
  PlayerPrefs::SetInt("count", 1);
  PlayerPrefs::SetInt("coin", 0);
  PlayerPrefs::DeleteKey("firsttime");
  PlayerPrefs::SetInt("pourcentage", 0);
  PlayerPrefs::SetInt("level", 0);
  PlayerPrefs::SetInt("solidlvl", 0);
  PlayerPrefs::SetInt("flaglvl", 0);
  PlayerPrefs::SetInt("skin0", 1);
  PlayerPrefs::SetInt("activSkin", 0);
  PlayerPrefs::DeleteKey("LevelUpGoldAmount");
  for (int i = 1; i <= 8; ++i) PlayerPrefs::SetInt(SkinKey(i), 0);
  if (GameCurrencyManager* gcm = GameCurrencyManager::instance.get()) gcm->ResetAllCurrencies();
  if (LevelLoadManager* llm = LevelLoadManager::instance.get()) llm->ResetLevels();
  if (SkinManager* sm = SkinManager::instance.get()) sm->ResetSkinSaveFile();
}

void gamemanager::LevelToLoad() {
  if (PlayerPrefs::HasKey("Level"))
    SceneManager::LoadScene(PlayerPrefs::GetInt("Level"));
  else
    SceneManager::LoadScene(1);
}

void gamemanager::Update() {
  // Developer shortcuts; on a desktop A is also "walk left", so they only exist with --dev.
  if (!GameSettings::devMode()) return;
  if (Input::GetKeyDown(KeyCode::A)) resetall();
  if (Input::GetKeyDown(KeyCode::N)) {
    setLevel(getLevel() + 1);
    if (LoadingScreen* ls = LoadingScreen::Instance.get()) ls->StartCoroutine(ls->Load_Scene());
  }
}

}  // namespace fl
