#pragma once
// The commander figure: walks with the joystick inside a rectangle around the
// world origin, turns toward the stick or the enemy it shoots, plays footsteps and
// ends the level as lost when it dies.
#include "engine/core/GameObject.h"

namespace fl {

class Animator;
class AudioSource;
class Joystick;
class PlayerShooting;
class Rigidbody;

class PlayerController : public Behaviour {
 public:
  Ref<PlayerShooting> shootingScript;    // the figure's shooting component (on the range child)
  Ref<Rigidbody> thisRigidbody;          // moved by velocity
  Ref<Joystick> joystick;                // axes in [-1, 1]; no joystick reads as a centred stick
  float moveSpeed = 300.0f;              // velocity per unit of stick per second of step time (see Move)
  float maxX = 50.0f;                    // x stays within [-maxX, maxX]
  float maxZ = 400.0f;                   // z stays within [-maxZ, maxZ]
  // The playable stretch of the current row (its cities' grass and the strips
  // between and beside them), when the row is known; z also stays within it.
  bool rowLimited = false;
  float rowMinZ = 0, rowMaxZ = 0;
  float acceleration = 10.0f;            // velocity blending rate per second
  float rotationSpeed = 25.0f;           // turning blending rate per second
  bool move = false;                     // the stick is off centre this frame
  static inline bool canMove = true;     // one switch for every figure; set true on first activation
  uint32_t lr = 0;                       // layers whose nearby colliders show the heal effect
  Ref<GameObject> heal;                  // heal effect around the figure; may be empty
  Ref<GameObject> imgheal, effectls;     // not used
  bool die = false;                      // the figure is dead; stops movement and shooting for good
  bool footstepEnabled = false;          // not used
  Ref<AudioSource> footstepAudioSource;  // looping footsteps; looked up on first activation
  std::string footstepSoundName;         // effect the footsteps play, set up on first activation; empty: as built
  Ref<Transform> currentTarget;          // the enemy being shot at (written by PlayerShooting)
  Ref<Transform> gunHoldingPosition;     // hand that holds the gun
  Ref<Animator> animator;                // the figure's animator; looked up among the children when empty

  // Radius around the figure in which a collider on `lr` shows the heal effect.
  static constexpr float kHealEffectRadius = 8.5f;

  void ChangeMovementStatus(bool newMoveStatus) { canMove = newMoveStatus; }
  void SetCurrentTarget(Transform* _currentTarget) { currentTarget = _currentTarget; }
  void SetGunHoldingPosition(Transform* newGunHoldingPosition);
  void SetGun();
  // One physics step of velocity blending toward the stick direction.
  void Move();
  // Called by healthctr when the figure's hit points run out; once per run.
  void KillPlayer();
  void SetFootstepStatus(bool on);

 protected:
  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  Vector2 StickAxes() const;
  void PlayState(const char* state);
};

}  // namespace fl
