/*
 * Switches panels on and off, some on direct calls and some on events. At the end of the frame
 * after being enabled it subscribes to the tile change and the game-complete event and remembers
 * each source, so that disabling can undo those subscriptions. A tile change fills the city
 * banner, shows it and starts a coroutine that hides it later. The pause menu and the advert popup
 * also call the game or level manager, which does the pausing.
 */
#include "game/ui/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/LevelLoadManager.h"
#include "game/core/LevelManager.h"
#include "game/level/LevelSpawnManager.h"
#include "game/level/TilesScript.h"
#include "game/ui/CityCompleteScreen.h"

namespace fl {

void UIManager::Awake() { ClaimSingleton(instance, this); }

// The managers may be created later in the same frame, so subscribing waits for its end.
void UIManager::OnEnable() { connecting_ = StartCoroutine(ConnectEvents()); }

Routine UIManager::ConnectEvents() {
  co_await WaitForEndOfFrame{};
  connecting_ = {};
  if (LevelSpawnManager* tiles = LevelSpawnManager::instance.get()) {
    tiles->onNextTileActivate.Add(this, &UIManager::ActivateCityCompleteScreen);
    tileSource_ = tiles;
  }
  // Each source is looked up on its own, so one missing manager does not prevent the other
  // subscription.
  if (LevelLoadManager* levels = LevelLoadManager::instance.get()) {
    levels->onGameComplete.Add(this, &UIManager::ActivateGameCompleteUI);
    completeSource_ = levels;
  }
}

void UIManager::OnDisable() {
  if (connecting_) StopCoroutine(connecting_);
  connecting_ = {};
  if (LevelSpawnManager* tiles = tileSource_.get())
    tiles->onNextTileActivate.Remove(this, &UIManager::ActivateCityCompleteScreen);
  if (LevelLoadManager* levels = completeSource_.get())
    levels->onGameComplete.Remove(this, &UIManager::ActivateGameCompleteUI);
  tileSource_ = nullptr;
  completeSource_ = nullptr;
}

void UIManager::DeactivateAllScreens() {
  for (auto& s : uiScreens)
    if (GameObject* g = s.get()) g->SetActive(false);
}

void UIManager::ActivateScreen(int index) {
  // Runs before the range check, so a bad index leaves no screen showing.
  DeactivateAllScreens();
  if (index < 0 || index >= static_cast<int>(uiScreens.size())) {
    Log::Error("UIManager: no screen at index " + std::to_string(index));
    return;
  }
  if (GameObject* g = uiScreens[static_cast<size_t>(index)].get()) g->SetActive(true);
}

void UIManager::DeactivateSpecificScreen(int index) {
  // An index out of range is ignored without a log entry, unlike in ActivateScreen.
  if (index < 0 || index >= static_cast<int>(uiScreens.size())) return;
  if (GameObject* g = uiScreens[static_cast<size_t>(index)].get()) g->SetActive(false);
}

void UIManager::ActivateCityCompleteScreen(TilesScript* newTileScript, TilesScript* oldTileScript) {
  auto cityName = [](TilesScript* tile) {
    // A missing tile or label gives an empty name, so the banner still appears.
    return tile && tile->tileNameText ? tile->tileNameText->text : std::string();
  };
  GameObject* banner = CityCompleteScreen.get();
  if (!banner) return;
  // The fl:: is needed because inside this class the plain name means the member, not the type.
  if (auto* screen = banner->GetComponent<fl::CityCompleteScreen>())
    screen->SetText(cityName(newTileScript), cityName(oldTileScript));
  banner->SetActive(true);
  StartCoroutine(HideCityBanner());
}

Routine UIManager::HideCityBanner() {
  co_await WaitForSeconds{kCityBannerSeconds};
  // Looked up again after the wait instead of being kept from before, since the banner may be gone
  // by then.
  if (GameObject* banner = CityCompleteScreen.get()) banner->SetActive(false);
}

void UIManager::ActivateGameCompleteUI() {
  if (GameObject* panel = GameCompleteUI.get()) panel->SetActive(true);
}

void UIManager::ActivateAdvertUI() {
  // Pauses before it is known whether a popup exists; the branch without one has to undo this.
  if (LevelManager* level = LevelManager::instance.get()) level->PauseGame();
  if (GameObject* popup = AdvertPermissionUI.get()) {
    popup->SetActive(true);
    // The game stays paused while the popup is open; this method does not resume it.
    return;
  }
  Log::Info("No advertisement permissionUI is set up in UIManager");
  // Without a game manager (a level started on its own) the level run controller
  // undoes its own pause, so the game is never left frozen.
  if (GameManager* gm = GameManager::instance.get())
    gm->ResumeGame();
  else if (LevelManager* level = LevelManager::instance.get())
    level->ResumeGame();
}

void UIManager::ActivatePauseMenu() {
  // Here the pause goes through the GameManager, not straight to the level as for the advert;
  // without one the menu still opens.
  if (GameManager* gm = GameManager::instance.get()) gm->PauseGame();
  if (GameObject* menu = PauseMenuUI.get()) menu->SetActive(true);
}

}  // namespace fl
