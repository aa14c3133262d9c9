#pragma once
// Controller of one level run: knows the figure, the base, the cameras and the
// joystick; holds the fight flag and the fight callbacks; sends the level-start
// event and may show the level-start interstitial.
#include "engine/core/Callback.h"
#include "engine/core/GameObject.h"

namespace fl {

class Armory;
class Joystick;
class VirtualCamera;

class LevelManager : public Behaviour {
 public:
  static inline Ref<LevelManager> instance;

  Ref<Transform> playerTransform;         // the figure; set by the player controller when it starts
  Ref<Transform> tutorialArrowTransform;  // scene reference
  Ref<VirtualCamera> playerCam;           // scene reference
  Ref<Transform> lookCamTarget;           // carries MoveLookCamTarget; the point the look camera follows
  Ref<VirtualCamera> nukeCam;             // follows the nuke missile
  Ref<VirtualCamera> lookCam;             // the free-look camera the player drags
  Ref<Joystick> joystick;                 // the level's movement joystick
  Ref<Transform> playerBaseParent;        // root of the player's base
  Ref<Armory> currentArmory;              // set by the armory when it starts; may be empty
  Ref<Transform> celebrationParticlesHolder;  // flag-capture fireworks, moved and shown on capture
  Callback<> onFightStart{"onFightStart"};
  Callback<> onFightOver{"onFightOver"};
  Callback<int, int> onPlayerHeathChange{"onPlayerHeathChange"};  // current, maximum health
  Callback<> onPlayerDead{"onPlayerDead"};
  bool isInFight = false;

  void StartFight();
  void ActivateFightOver();
  void SetPlayerMovement(bool canMove);
  Routine ActivatePlayerAfterSomeTime(float seconds, Vector3 position);
  void SetPlayerTransform(Transform* player) { playerTransform = player; }
  void ActivateNukeMode(Transform* missile);
  void DeactivateNukeMode();
  void ChangeCameraUpdateMethod(int mode);  // 0 every physics step, 2 automatic
  void DeactivateBase();
  void SetBaseParentOnCurrentTile();
  void SetLookCamera(bool status);
  void ResetLookCamTarget();
  void SetLimitForLookCam();
  bool IsArmoured();
  void SetArmory(Armory* armory);
  Joystick* ShareActiveJoystick() const;
  void PauseGame();
  void ResumeGame();
  void ActivateCelebrationParticles(Vector3 position);
  void DeactivateCelebrationParticles();
  void ActivatePlayerDamageEvent(int current, int maximum) { onPlayerHeathChange.Invoke(current, maximum); }
  void ActivatePlayerDeadEvent() { onPlayerDead.Invoke(); }
  void IncrementLevel();
  void LoadNextLevel();

  // Close callback of the level-start interstitial.
  void OnInterDismissed(bool success);

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace fl
