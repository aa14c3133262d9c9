#pragma once
// The flag of a tile in the row: the player captures it by touching it once the
// tile is cleared; the enemy cloth comes down, the allied cloth goes up, then play
// moves on to the tile's next-level trigger or, on the last tile, to the level win.
#include "engine/core/GameObject.h"

namespace fl {

class Collider;
class TilesScript;

class FlagScript : public Behaviour {
 public:
  Ref<TilesScript> tilesScript;   // the tile the flag stands on; found among the parents at start
  Ref<Transform> enemyFlagCloth;  // shown at first
  Ref<Transform> allyFlagCloth;   // hidden at start, raised on capture
  Ref<Transform> bottomPosition;  // where the enemy cloth comes down to
  Ref<Transform> topPosition;     // where the allied cloth goes up to
  float flagMoveSpeed = 5.0f;     // share of the remaining distance covered per second of game time
  bool captured = false;          // set once; a captured flag never captures again

  // The two cloth movements; each ends when its cloth is within 0.05 of its target.
  Routine EnemyFlagDown();
  Routine AllyFlagUp();

  // Any collider entering the flag's trigger touches it; the scene's layers decide which can.
  void OnTriggerEnter(Collider* other) override;

 protected:
  void Start() override;

 private:
  Routine Capture();
};

}  // namespace fl
