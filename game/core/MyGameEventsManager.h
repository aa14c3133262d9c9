/*
 * Joins announcers to listeners through one shared object. An announcer fetches the hub from the
 * static slot and calls an Activate method, which invokes the matching list with the arguments
 * unchanged. The hub stores no game values and checks none, so whoever raises an event is
 * responsible for what it carries.
 */
#pragma once
// The game's global event hub: named callback lists that let one part announce
// something without knowing who listens. Subscribers add and remove themselves
// on the lists directly; each list has one raise operation.
#include <string>

#include "engine/core/Callback.h"
#include "engine/core/GameObject.h"

namespace fl {

class MyGameEventsManager : public Behaviour {
 public:
  // Claimed in Awake. Code that raises events, such as EconomyRescue, tests it for null first and
  // skips the announcement when there is no hub.
  static inline Ref<MyGameEventsManager> instance;

  Callback<int> onSilverCoinChange{"onSilverCoinChange"};
  Callback<int> onGoldCoinChange{"onGoldCoinChange"};
  Callback<> onTileClear{"onTileClear"};
  Callback<std::string, int> onLevelLoad{"onLevelLoad"};
  Callback<> onTutorialArrowReached{"onTutorialArrowReached"};
  // Carries the objective line to show. EconomyRescue raises it with its notice, and raises
  // onObjectiveDeativation once an army building stands.
  Callback<std::string> onObjectiveChanged{"onObjectiveChanged"};
  Callback<> onObjectiveDeativation{"onObjectiveDeativation"};
  Callback<> onMarchLineFull{"onMarchLineFull"};
  Callback<bool> onMusicStatusChange{"onMusicStatusChange"};
  Callback<> onAdNotAvailable{"onAdNotAvailable"};
  Callback<int> onLevelComplete{"onLevelComplete"};
  Callback<> onInterstitialActivation{"onInterstitialActivation"};
  Callback<> onMissileLaunch{"onMissileLaunch"};
  Callback<> onMissileHit{"onMissileHit"};
  Callback<std::string> onErrorInGDPR{"onErrorInGDPR"};

  void ActivateSilverCoinChange(int silverCoins) { onSilverCoinChange.Invoke(silverCoins); }
  void ActivateGoldCoinChange(int goldCoins) { onGoldCoinChange.Invoke(goldCoins); }
  void ActivateTileClear() { onTileClear.Invoke(); }
  // The name is taken by value and moved on, so the caller's own string is left as it was.
  void ActivateLevelLoad(std::string levelName, int tiles) { onLevelLoad.Invoke(std::move(levelName), tiles); }
  void ActivateTutorialArrowReached() { onTutorialArrowReached.Invoke(); }
  void ActivateObjectiveChanged(std::string message) { onObjectiveChanged.Invoke(std::move(message)); }
  void ActivateObjectiveDeativation() { onObjectiveDeativation.Invoke(); }
  void ActivateMarchLineFull() { onMarchLineFull.Invoke(); }
  void ActivateMusicStatusChange(bool musicOn) { onMusicStatusChange.Invoke(musicOn); }
  void ActivateAdNotAvailable() { onAdNotAvailable.Invoke(); }
  void ActivateOnLevelComplete(int levelIndex) { onLevelComplete.Invoke(levelIndex); }
  void ActivateInterstitialActivation() { onInterstitialActivation.Invoke(); }
  void ActivateMissileLaunch() { onMissileLaunch.Invoke(); }
  void ActivateMissileHit() { onMissileHit.Invoke(); }
  void ActivateOnErrorInGDPR(std::string message) { onErrorInGDPR.Invoke(std::move(message)); }

 protected:
  void Awake() override;
};

}  // namespace fl
