#pragma once
// The tuning of every unit, projectile, loose coin and unit animator, read from
// content/units/units.json. The unit builders join these numbers to the game's
// components; nothing here decides how a unit behaves.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace fl {
struct AssetErrors;
}

namespace fl::content {

// One animator state: its name and the procedural clip that plays in it.
struct ClipDef {
  std::string state;          // the state name the game plays ("Run", "Dead", ...)
  int kind = 0;               // ClipKind
  std::vector<float> params;  // the clip's numbers, in the order of its ProceduralClips maker
};
enum ClipKind { kClipIdle, kClipBob, kClipRecoil, kClipFall };

struct AnimatorDef {
  std::string name;
  std::vector<ClipDef> states;
};

// One unit template.
struct UnitDef {
  std::string id;              // template id ("ally_soldier")
  std::string name;            // object name of its instances
  bool ally = false;           // team: ally (army layer) or enemy
  bool tank = false;           // kind: a tank (wreck, shell) or a soldier
  int unitType = 0;            // UnitType
  std::string states;          // AI file prefix: "<states>.Start" and "<states>.Remain"
  std::string animator;        // AnimatorDef name
  float scale = 0;             // model and body scale, > 0
  int maxHealth = 0;           // hit points, > 0
  int bulletDamage = 0;        // per hit, >= 0
  float shootingSpeed = 0;     // seconds between shots, > 0 (0 would fire every frame)
  float movingSpeed = 0;       // units per second, > 0
  float shootingDistance = 0;  // units, > 0; below the zone radius of 15 so the enemies can answer
  float stoppingDistance = 0;  // units, >= 0
  bool areaDamage = false;
  float areaRadius = 0;                                   // units, > 0 with area damage
  std::string bullet;                                     // projectile id
  std::string drop;                                       // coin id released on death; empty: none
  float deathDelay = 0;                                   // seconds the body stays after death, >= 0
  float bodyRadius = 0, bodyHeight = 0, agentRadius = 0;  // before `scale`, > 0
  float turnSpeed = 0;                                    // degrees per second, > 0
  float acceleration = 0;                                 // units per second squared, > 0
  Vector3 muzzle;                                         // where shots leave, local, before `scale`
  std::string shotSound;                                  // sound effect of a shot
  float shotVolume = 0;                                   // 0 .. 1
  std::string muzzleFlash;                                // burst effect at the muzzle per shot; empty: none
  std::string explosion;                                  // burst effect where the unit dies; empty: none
};

struct ProjectileDef {
  std::string id, name;
  bool ally = false;        // ally rounds hit enemies, enemy rounds hit allies
  bool areaDamage = false;  // a shell (area damage) or a bullet
  Color colour;
  float size = 0;      // units, > 0
  float speed = 0;     // units per second, > 0
  std::string impact;  // burst effect id
};

struct CoinDef {
  std::string id, name, tag;
  Color colour;
  float pickupRadius = 0;  // units, > 0
};

// The player's figure.
struct FigureDef {
  std::string animator;
  float moveSpeed = 0;                      // scaled by the 0.02 s physics step: 550 gives 11 units per second; > 0
  float maxX = 0;                           // half the reachable width across the row, > 0
  float maxZ = 0;                           // the reachable length along the row, > 0
  int maxHealth = 0;                        // > 0
  float bulletSpeed = 0;                    // units per second, > 0
  int bulletDamage = 0;                     // per hit, >= 0
  std::string footstepSound, gunshotSound;  // sound effect names
  float rangeRadius = 0;                    // the shooting range round the figure, units, > 0
  float shotInterval = 0;                   // seconds between two shots of the figure's gun, > 0
  float acceleration = 0;                   // velocity blending rate per second, > 0
  float turnRate = 0;                       // turning blending rate per second, > 0
  float bodyRadius = 0, bodyHeight = 0;     // the figure's capsule, units, > 0
  float modelScale = 0;                     // of the soldier model, > 0
  float flagSensorRadius = 0;               // reach of the figure for a flag, units, > 0
};

struct UnitTuning {
  FigureDef figure;
  std::vector<AnimatorDef> animators;
  std::vector<UnitDef> units;
  std::vector<ProjectileDef> projectiles;
  std::vector<CoinDef> coins;
  std::vector<std::string> enemyForType;             // by UnitType
  std::vector<std::string> armySoldiers, armyTanks;  // the barracks' and the factory's templates
};

// Loads content/units/units.json, recording every problem in `errors`; false on any.
bool LoadUnitStats(AssetErrors* errors);
// The loaded tuning (loads the shipped file on first use when no loader ran).
const UnitTuning& Units();
const AnimatorDef* FindAnimator(const std::string& name);

}  // namespace fl::content
