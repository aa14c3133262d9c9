#pragma once
// The direct-steering units (enemy soldier, enemy tank, factory tank), their rounds
// and the scorch mark, tuned in content/units/steering.json and registered as templates.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace fl {
struct AssetErrors;
}

namespace fl::content {

struct SteeringBody {
  float radius = 0, height = 0, agentRadius = 0;  // units, > 0
  float turnSpeed = 0;                            // degrees per second, > 0
  float acceleration = 0;                         // units per second squared, > 0
};

struct SteeringUnitDef {
  std::string id, name;
  std::string animator;            // units.json animator of the living model (soldiers; tanks have none)
  float scale = 1;                 // > 0
  int maxHealth = 0;               // healthctr.maxHealth, > 0
  int bulletDamage = 0;            // soldier rounds, >= 0 (tank shells carry fixed damage)
  float waitMin = 0, waitMax = 0;  // seconds between soldier shots, 0 < min <= max
  float movingSpeed = 0;           // units per second, > 0 (the enemy tank does not move)
  std::string bullet;              // round id
  std::string deathEffect;         // burst shown where the unit dies
  Vector3 muzzle;                  // tank muzzle, local
  SteeringBody body;
};

struct SteeringRoundDef {
  std::string id, name;
  bool ally = false;   // ally rounds hit the enemy layer, enemy rounds the army layer
  bool shell = false;  // a tank shell (zone or blast damage) or a soldier bullet
  Color colour;
  float size = 0;      // units, > 0
  std::string impact;  // burst id
};

struct SteeringTuning {
  SteeringUnitDef enemySoldier, enemyTank, allyTank;
  std::vector<SteeringRoundDef> rounds;
  float bodyLifetime = 0;  // seconds a dead body or wreck stays, > 0
  std::string scorchId;
  Color scorchColour;
  float scorchRadius = 0, scorchLifetime = 0;  // units, seconds, > 0
};

// Loads content/units/steering.json; false (with every problem in `errors`) on bad content.
bool LoadSteeringStats(AssetErrors* errors);
const SteeringTuning& Steering();
// Registers the templates of the loaded tuning (after the burst effects and animators).
void RegisterSteeringTemplates();

}  // namespace fl::content
