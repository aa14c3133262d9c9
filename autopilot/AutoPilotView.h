#pragma once
// What the autopilot sees of a level, as a person would see it on the screen:
// the figure and its two coin stacks, loose coins, the base's pay spots with
// their prices, the fight pad and button, the allies, the enemy zones and
// enemies, the tile's flag and next-level trigger. Look() reads the scene in one
// pass and changes nothing; the choices below pick targets from what was seen.
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"

namespace fl {

class Joystick;
class ICoinCollector;
class instantarmy;

// A loose coin on the ground (not carried, not flying into a pay spot).
struct SeenCoin {
  Ref<GameObject> coin;
  Vector3 position;
  bool gold = false;
};

// What a pay spot takes and what it is worth paying into, best first.
enum class SpotKind {
  BarracksBox,  // the unlock box of a barracks: without soldiers nothing else matters
  UnlockBox,    // any other unlock box
  Upgrade,      // an upgrade pad (a better building)
  Gun,          // the gun building's pay trigger, while the figure is unarmed
  Armory,       // the armory's pay trigger, while its pile is not full
  Collector,    // any other silver collector
  LevelUp,      // the soldier level-up spot, paid with gold
};
inline constexpr int kSpotKinds = 7;
// "barracks", "unlock", "upgrade", "gun", "armory", "collector", "levelup".
const char* SpotKindName(SpotKind kind);

struct SeenSpot {
  Ref<GameObject> spot;
  Vector3 position;  // centre of its trigger on the ground
  SpotKind kind = SpotKind::UnlockBox;
  int price = 0;      // coins still asked for, as its label shows
  bool free = false;  // opens for free on this level when walked onto
};

// An enemy zone that still holds enemies.
struct SeenZone {
  Vector3 centre;
  float radius = 15.0f;  // its trigger's reach on the ground
  int enemies = 0;
};

class AutoPilotView {
 public:
  // The figure.
  Ref<Transform> figure;
  Vector3 figurePosition;
  bool figureCanMove = false;  // alive and not frozen by a capture, the truck or a pause
  bool figureArmed = false;
  int silver = 0;  // coins on the stacks
  int gold = 0;
  Ref<Joystick> joystick;

  // The base.
  Vector3 basePosition;  // where the base stands (the figure's spawn when there is no base)
  Ref<GameObject> fightPad;
  Vector3 fightPadPosition;
  Ref<GameObject> fightButton;  // the HUD's fight button, only while it shows
  int allies = 0;
  bool marchLineFull = false;
  bool inFight = false;

  // The tile.
  int tileIndex = -1;
  bool enemiesPlaced = false;  // the tile's flag stands: its enemies are out
  bool tileClear = false;      // every zone and enemy of the tile is gone
  Ref<Transform> flag;         // only while it shows and is not yet captured
  bool flagCaptured = false;
  Ref<Transform> nextTrigger;  // the walk-in trigger to the next tile, only while it shows

  std::vector<SeenCoin> coins;
  std::vector<SeenSpot> spots;
  std::vector<SeenZone> zones;
  std::vector<Vector3> enemies;

  // Reads the gameplay scene; false (with the lists emptied) when there is no figure.
  bool Look();

  // Safety: outside every zone that holds enemies by `margin`, and at least
  // `enemyDistance` from every enemy.
  bool IsSafe(Vector3 p, float margin, float enemyDistance) const;
  // The straight walk from `from` to `to` stays out of every occupied zone.
  bool IsSafeWalk(Vector3 from, Vector3 to, float margin) const;
  // The nearest occupied zone (null when there is none).
  const SeenZone* NearestZone(Vector3 p) const;
  // The nearest enemy closer than `within`; false when there is none.
  bool NearestEnemy(Vector3 p, float within, Vector3& out) const;

  // Choices; targets in `avoid` are left out. The nearest loose coin closer
  // than `within` to the figure that lies outside the fire and is reached
  // without crossing an occupied zone.
  const SeenCoin* NearestSafeCoin(float within, float margin, float enemyDistance,
                                  const std::vector<Ref<GameObject>>& avoid) const;
  // The safe pay spot most worth walking to with the coins carried: the better
  // kind first (SpotKind order), then the lower price, then the nearer. Silver
  // spots need silver on the stack (or a free unlock), the level-up spot needs
  // gold and `spendGold`.
  const SeenSpot* BestSpot(bool spendGold, float margin, float enemyDistance,
                           const std::vector<Ref<GameObject>>& avoid) const;

 private:
  void Clear();
  // Lists a spot with its place in the scan order: object creation, then `pass`.
  void AddSpot(const SeenSpot& spot, const GameObject* go, int pass);

  // Puts `items` into the order spotOrder_ gives each of them.
  template <class Seen> void SortByOrder(std::vector<Seen>& items, std::vector<Seen>& scratch);

  // Scratch kept between looks so a look allocates nothing once grown.
  std::vector<ICoinCollector*> collectors_;
  std::vector<instantarmy*> barracks_;
  std::vector<std::pair<uint64_t, int>> spotOrder_;  // per entry being sorted: creation serial, pass
  std::vector<size_t> orderIndex_;
  std::vector<SeenCoin> sortedCoins_;
  std::vector<SeenSpot> sortedSpots_;
};

}  // namespace fl
