/*
 * Runs one level: reports its start, may show an interstitial, and then serves as the meeting
 * point for fight, player, base and camera changes. StartFight and ActivateFightOver flip
 * isInFight and raise the callbacks that other objects listen to. Player control passes through
 * SetPlayerMovement, which the nuke, base and respawn methods share. Scene references and other
 * managers are mostly optional, and a step whose object is absent is skipped. LoadNextLevel
 * advances the counter in the older gamemanager and then re-enters the gameplay state.
 */
#include "game/core/LevelManager.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraDirector.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/input/Joystick.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/AnalyticsWrapper.h"
#include "game/buildings/Armory.h"
#include "game/core/GameManager.h"
#include "game/core/LevelLoadManager.h"
#include "game/core/SaveKeys.h"
#include "game/core/older/gamemanager.h"
#include "game/level/LevelSpawnManager.h"
#include "game/level/TilesScript.h"
#include "game/player/PlayerController.h"
#include "game/presentation/BackgroundSoundManager.h"
#include "game/presentation/MoveLookCamTarget.h"
#include "game/services/MediationAds.h"
#include "game/ui/VibrationManager.h"
#include "game/ui/older/UiManager.h"
#include "game/units/ArmySpawnManager.h"

namespace fl {

namespace {

// Falls back to 0 without a level manager, which also keeps the interstitial branch in Start from
// running.
int LevelIndex() { return LevelLoadManager::instance ? LevelLoadManager::instance->currentLevelIndex : 0; }
std::string LevelName() { return LevelLoadManager::instance ? LevelLoadManager::instance->ShareCurrentLevelName() : ""; }

// The parameters shared by the level-start interstitial's three events ("result"
// stays "Start" in all of them, as the dashboards expect).
AnalyticsParams InterstitialParams() {
  return AnalyticsParams{{"ad_type", "Interstitial"}, {"placement", "On_Level_Start"}, {"result", "Start"},
                         {"connection", true},        {"level_number", LevelIndex()}, {"level_name", LevelName()},
                         {"level_random", false},     {"level_type", "normal"}};
}

}  // namespace

void LevelManager::Awake() { ClaimSingleton(instance, this); }

void LevelManager::Start() {
  AnalyticsWrapper::CustomEvent("level_start",
                                AnalyticsParams{{"level_number", LevelIndex()},
                                                {"level_name", LevelName()},
                                                {"level_random", false},
                                                {"level_type", "normal"}},
                                true);
  // From the third level on. The menu's play button stores 0 under "ShowAd", so the
  // first level started from the menu only arms the ad for the next start.
  if (LevelIndex() > 1) {
    const bool online = GameManager::instance && GameManager::instance->IsInternetConnected();
    // Read once, so both branches judge the same value. A stored 0 is turned into 1 without
    // showing an ad, even offline; a non-zero value with no connection changes nothing and stays
    // armed.
    const int showAd = save::Get(save::kShowAd);
    if (online && showAd != 0) {
      LogInfo("Internet Available");
      AnalyticsWrapper::CustomEvent("video_ads_started", InterstitialParams(), false);
      // The callback holds a Ref and tests it, because the ad may close after this manager has
      // gone.
      const AdResult r = MediationAds::ShowInterstitial(
          this, [self = Ref<LevelManager>(this)](bool ok) {
            if (self) self->OnInterDismissed(ok);
          },
          "inter_after_level");
      // A request that is not accepted is reported as a failed ad right here.
      if (r != AdResult::OK) OnInterDismissed(false);
    } else if (showAd == 0) {
      save::Set(save::kShowAd, 1);
    }
  }
  if (BackgroundSoundManager::instance) BackgroundSoundManager::instance->PlayBackgroundMusic("Gameplay");
}

void LevelManager::OnInterDismissed(bool success) {
  AnalyticsWrapper::CustomEvent(success ? "video_ads_watch" : "video_ads_Failed",
                                InterstitialParams(), false);
}

// Repeated calls during a fight are ignored, so onFightStart is raised once per fight. The flag is
// set before the callback: listeners read isInFight as true, and one that calls StartFight again
// returns at once.
void LevelManager::StartFight() {
  if (isInFight) return;
  if (UiManager::instance) UiManager::instance->fightstart();
  isInFight = true;
  onFightStart.Invoke();
  if (BackgroundSoundManager::instance) BackgroundSoundManager::instance->PlayBackgroundMusic("Fight");
  if (VibrationManager::instance) VibrationManager::instance->VibrateDevice();
}

// Has no guard, so onFightOver is raised even when no fight was running. The flag is cleared
// first, which lets a listener start the next fight.
void LevelManager::ActivateFightOver() {
  isInFight = false;
  onFightOver.Invoke();
}

// Switches the controller and the navigation agent together, so neither keeps driving the figure
// while it is meant to stand still. Either component may be absent.
void LevelManager::SetPlayerMovement(bool canMove) {
  if (!playerTransform) {
    LogInfo("No player loaded in level manager");
    return;
  }
  if (auto* pc = playerTransform->GetComponent<PlayerController>()) pc->ChangeMovementStatus(canMove);
  if (auto* agent = playerTransform->GetComponent<NavMeshAgent>()) agent->SetEnabled(canMove);
}

// The figure is looked up after the wait, since it may have gone by then. It is placed before
// movement is switched on, so control resumes at the new position.
Routine LevelManager::ActivatePlayerAfterSomeTime(float seconds, Vector3 position) {
  co_await WaitForSeconds{seconds};
  if (playerTransform) playerTransform->SetPosition(position);
  SetPlayerMovement(true);
}

// Must be paired with DeactivateNukeMode, which hides the camera and gives movement back. Movement
// is blocked even when there is no nuke camera.
void LevelManager::ActivateNukeMode(Transform* missile) {
  if (nukeCam) {
    nukeCam->gameObject()->SetActive(true);
    nukeCam->lookAt = missile;
    nukeCam->follow = missile;
  }
  SetPlayerMovement(false);
}

void LevelManager::DeactivateNukeMode() {
  if (nukeCam) nukeCam->gameObject()->SetActive(false);
  SetPlayerMovement(true);
}

void LevelManager::ChangeCameraUpdateMethod(int mode) {
  Camera* cam = Camera::main();
  if (!cam) return;
  if (auto* director = cam->GetComponent<CameraDirector>()) director->updateMethod = mode;
}

void LevelManager::DeactivateBase() {
  if (playerBaseParent) playerBaseParent->gameObject()->SetActive(false);
  SetPlayerMovement(false);
}

// Counterpart of DeactivateBase: moves the base to the current tile, discards the units, shows the
// base, and places the figure before movement returns. Without a current tile nothing changes, so
// a hidden base stays hidden and movement stays off.
void LevelManager::SetBaseParentOnCurrentTile() {
  TilesScript* tile = LevelSpawnManager::instance ? LevelSpawnManager::instance->ShareCurrentTileScript() : nullptr;
  if (!tile) return;
  if (playerBaseParent && tile->ShareBasePosition()) playerBaseParent->SetPosition(tile->ShareBasePosition()->position());
  if (ArmySpawnManager::instance) ArmySpawnManager::instance->DiscardAllUnits();
  if (playerBaseParent) playerBaseParent->gameObject()->SetActive(true);
  if (playerTransform) playerTransform->SetPosition(tile->SharePlayerSpawnPosition()->position());
  SetPlayerMovement(true);
}

void LevelManager::SetLookCamera(bool status) {
  if (!status) {
    if (lookCam) lookCam->gameObject()->SetActive(false);
    ResetLookCamTarget();
    return;
  }
  if (lookCam) lookCam->gameObject()->SetActive(true);
  // Detached from the figure so that the target can move on its own while the player looks around;
  // ResetLookCamTarget attaches it again.
  if (lookCamTarget) lookCamTarget->SetParent(nullptr, true);
  if (lookCam) {
    lookCam->lookAt = lookCamTarget.get();
    lookCam->follow = lookCamTarget.get();
  }
}

// Lets go of the camera first, then puts the target on the figure before parenting it, so it
// travels with the figure from there and the next look starts at the figure.
void LevelManager::ResetLookCamTarget() {
  if (lookCam) {
    lookCam->lookAt = nullptr;
    lookCam->follow = nullptr;
  }
  if (lookCamTarget && playerTransform) {
    lookCamTarget->SetPosition(playerTransform->position());
    lookCamTarget->SetParent(playerTransform.get(), true);
  }
}

void LevelManager::SetLimitForLookCam() {
  LevelSpawnManager* lsm = LevelSpawnManager::instance.get();
  TilesScript* tile = lsm ? lsm->ShareCurrentTileScript() : nullptr;
  if (!tile || !lookCamTarget) return;
  // The limit lies half a tile spacing below the tile's z: a tile at z 100 with a spacing of 40
  // gives 80.
  if (auto* mover = lookCamTarget->GetComponent<MoveLookCamTarget>())
    mover->SetMovementLimit(tile->transform()->position().z - lsm->distanceBetweenTwoTiles / 2.0f);
}

// Not a plain query: a true answer also takes a box from the armory, so call it only when the
// protection is really used up. No armory or no boxes gives false.
bool LevelManager::IsArmoured() {
  if (!currentArmory || currentArmory->currentBoxCount <= 0) return false;
  currentArmory->DecreaseBox();
  return true;
}

void LevelManager::SetArmory(Armory* armory) { currentArmory = armory; }

Joystick* LevelManager::ShareActiveJoystick() const { return joystick.get(); }

// Changes only the time scale; GameManager's pause also mutes the sounds.
void LevelManager::PauseGame() { Time::timeScale = 0.0f; }
void LevelManager::ResumeGame() { Time::timeScale = 1.0f; }

void LevelManager::ActivateCelebrationParticles(Vector3 position) {
  if (!celebrationParticlesHolder) return;
  celebrationParticlesHolder->SetPosition(position);
  celebrationParticlesHolder->gameObject()->SetActive(true);
}

void LevelManager::DeactivateCelebrationParticles() {
  if (celebrationParticlesHolder) celebrationParticlesHolder->gameObject()->SetActive(false);
}

// Adds one without checking the level count; LoadNextLevel makes that check before calling it.
void LevelManager::IncrementLevel() {
  if (gamemanager::instance) gamemanager::instance->setLevel(gamemanager::instance->getLevel() + 1);
}

// Past the last level the counter stays on it and the last level is played
// again, so the next-level button never leads nowhere and nothing indexes past
// the level list.
void LevelManager::LoadNextLevel() {
  gamemanager* older = gamemanager::instance.get();
  if (!older) return;
  const int count = static_cast<int>(older->LevelsContenu.size());
  if (count == 0) return;
  // With 5 levels, level 3 passes (4 < 5) and becomes 4; level 4 fails (5 < 5) and is set to 4
  // again.
  if (older->getLevel() + 1 < count)
    IncrementLevel();
  else
    older->setLevel(count - 1);
  // The state is usually Gameplay already, but the change still runs the entry effects, and those
  // load the scene.
  if (GameManager::instance) GameManager::instance->ChangeGameState(GameStates::Gameplay);
}

}  // namespace fl
