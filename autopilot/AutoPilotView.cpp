/*
 * Takes a snapshot of the running scene and answers questions about it. Look() first drops the old
 * snapshot, then fills in the figure, base, tile, enemies, coins and pay spots, and gives up early
 * when no active figure is found. The choosing methods read only that snapshot, so they know
 * nothing of changes since the last Look(), and the coin and spot pointers they return point into
 * its lists. Coins and spots share one array of sort keys, so each list has to be sorted before
 * the keys are reused. Distances ignore height.
 */
#include "autopilot/AutoPilotView.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Text.h"
#include "game/buildings/ArmorAddTrigger.h"
#include "game/buildings/GunBuildingTrigger.h"
#include "game/core/LevelLoadManager.h"
#include "game/core/LevelManager.h"
#include "game/core/Tags.h"
#include "game/economy/CoinHolders.h"
#include "game/economy/ICoinCollector.h"
#include "game/economy/LevelBasedFreeUnlock.h"
#include "game/economy/UpgradeBuilding.h"
#include "game/economy/coincolid.h"
#include "game/economy/instantbox.h"
#include "game/economy/solidlvlup.h"
#include "game/level/EnemyHolder.h"
#include "game/level/EnemySpawnManager.h"
#include "game/level/FlagScript.h"
#include "game/level/LevelSpawnManager.h"
#include "game/level/TilesScript.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerShooting.h"
#include "game/ui/older/UiManager.h"
#include "game/units/ArmySpawnManager.h"
#include "game/units/MarchLineManager.h"
#include "game/units/instantarmy.h"

namespace fl {

namespace {

Vector2 Flat(Vector3 v) { return {v.x, v.z}; }

// The number a price label shows; `fallback` when it shows none.
int LabelNumber(const Text* label, int fallback) {
  // Leading spaces are skipped by hand because from_chars accepts none. Trailing text is ignored,
  // so " 12 left" gives 12, while an empty label, "+5" or a number too big for an int gives the
  // fallback.
  if (!label) return fallback;
  const std::string& s = label->text;
  int value = 0;
  const char* begin = s.data();
  while (begin < s.data() + s.size() && *begin == ' ') ++begin;
  auto [end, ec] = std::from_chars(begin, s.data() + s.size(), value);
  return ec == std::errc() && end != begin ? value : fallback;
}

// Where the figure has to stand to be inside a spot: the middle of its trigger.
Vector3 TriggerCentre(const GameObject* go) {
  // Only an enabled trigger counts; with a solid or disabled collider the object's own position is
  // used. The height is taken from the object in both cases, so a tall trigger does not lift the
  // target off the ground.
  if (const Collider* c = go->GetComponent<Collider>(); c && c->isTrigger() && c->enabled()) {
    Vector3 centre = c->bounds().center;
    centre.y = go->transform()->position().y;
    return centre;
  }
  return go->transform()->position();
}

bool IsCarriedOrPaid(const GameObject* coin) {
  // Only the direct parent is looked at: a coin held deeper under a stack or a pay target would
  // still pass as loose.
  Transform* parent = coin->transform()->parent();
  if (!parent) return false;
  const std::string& name = parent->gameObject()->name();
  return name == holders::kSilver || name == holders::kGold || parent->gameObject()->CompareTag(tags::kCoinTarget);
}

// A box that reveals a barracks (the building is hidden until the box is paid):
// one of the scene's barracks stands somewhere under its building.
bool RevealsBarracks(const instantbox* box, const std::vector<instantarmy*>& barracks) {
  // The climb starts at the barracks itself, so a box whose building is the barracks object
  // matches as well as one whose building is an ancestor of it.
  const GameObject* building = box->gm.get();
  if (!building) return false;
  for (const instantarmy* b : barracks)
    for (const Transform* t = b->transform(); t; t = t->parent())
      if (t == building->transform()) return true;
  return false;
}

bool Avoided(const GameObject* target, const std::vector<Ref<GameObject>>& avoid) {
  for (const Ref<GameObject>& a : avoid)
    if (a.get() == target) return true;
  return false;
}

float DistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
  // The point is projected onto the line and t is clamped to the segment's ends. From a = (0, 0)
  // to b = (10, 0), p = (4, 3) gives t = 0.4 and distance 3; p = (13, 4) gives t = 1.3, clamped to
  // 1, and distance 5. When a and b coincide, t is 0, which avoids dividing by zero and measures
  // to a.
  const Vector2 ab = b - a;
  const float len2 = ab.sqrMagnitude();
  const float t = len2 > 0 ? Mathf::Clamp01(Vector2::Dot(p - a, ab) / len2) : 0.0f;
  return Vector2::Distance(p, a + ab * t);
}

}  // namespace

// The positions keep their old values, so fightPadPosition means something only while fightPad is
// set, and figurePosition only after a Look() that returned true.
void AutoPilotView::Clear() {
  figure = nullptr;
  figureCanMove = false;
  figureArmed = false;
  silver = gold = 0;
  joystick = nullptr;
  fightPad = nullptr;
  fightButton = nullptr;
  allies = 0;
  marchLineFull = false;
  inFight = false;
  tileIndex = -1;
  enemiesPlaced = tileClear = flagCaptured = false;
  flag = nullptr;
  nextTrigger = nullptr;
  coins.clear();
  spots.clear();
  zones.clear();
  enemies.clear();
}

bool AutoPilotView::Look() {
  Clear();
  LevelManager* level = LevelManager::instance.get();
  Transform* body = level ? level->playerTransform.get() : nullptr;
  // The level manager's figure comes first; the tag search is the fallback when there is no
  // manager or it holds no figure.
  if (!body) {
    if (GameObject* tagged = GameObject::FindWithTag(tags::kPlayer)) body = tagged->transform();
  }
  if (!body || !body->gameObject()->activeInHierarchy()) return false;
  figure = body;
  figurePosition = body->position();
  auto* controller = body->GetComponent<PlayerController>();
  // A figure without a controller counts as unable to move.
  figureCanMove = controller && !controller->die && PlayerController::canMove;
  if (controller) {
    joystick = controller->joystick;
    if (PlayerShooting* gun = controller->shootingScript.get()) figureArmed = gun->shootingActive();
  }
  if (auto* stacks = body->GetComponent<coincolid>()) {
    silver = stacks->SilverCount();
    gold = stacks->GoldCount();
  }

  basePosition = figurePosition;
  if (level && level->playerBaseParent) basePosition = level->playerBaseParent->position();
  if (level) inFight = level->isInFight;
  if (ArmySpawnManager* army = ArmySpawnManager::instance.get()) allies = army->ShareSpawnNumber();
  if (MarchLineManager* line = MarchLineManager::instance.get()) marchLineFull = line->IsMarchLineFull();
  if (UiManager* hud = UiManager::instance.get())
    if (GameObject* button = hud->buttonfight.get())
      if (button->activeInHierarchy()) fightButton = button;

  if (LevelSpawnManager* row = LevelSpawnManager::instance.get()) {
    tileIndex = row->ShareCurrentTileIndex();
    if (TilesScript* tile = row->ShareCurrentTileScript()) {
      // A showing flag marks the enemies as placed even when it is already captured; `flag` itself
      // is set only while there is still something to capture.
      if (Transform* f = tile->flag.get(); f && f->gameObject()->activeInHierarchy()) {
        enemiesPlaced = true;
        auto* script = f->GetComponent<FlagScript>();
        flagCaptured = script && script->captured;
        if (!flagCaptured) flag = f;
      }
      if (Transform* t = tile->nextLevelButton.get(); t && t->gameObject()->activeInHierarchy()) nextTrigger = t;
    }
  }
  if (EnemySpawnManager* foes = EnemySpawnManager::instance.get()) {
    for (const Ref<Transform>& z : foes->spawnedEnemyZones) {
      Transform* zone = z.get();
      if (!zone || !zone->gameObject()->activeInHierarchy()) continue;
      auto* holder = zone->GetComponent<EnemyHolder>();
      // Cleared zones are dropped here, which is why the distance checks below treat every listed
      // zone as occupied.
      if (!holder || holder->AllEnemiesDead()) continue;
      SeenZone seen;
      seen.centre = zone->position();
      seen.enemies = static_cast<int>(holder->spawnedEnemies.size());
      // The collider's radius is in local units, so it is scaled to the world: 5 on a zone scaled
      // by 2 reaches 10. Without a sphere the default radius of SeenZone stays.
      if (SphereCollider* sphere = holder->sphereCollider.get()) seen.radius = sphere->radius() * zone->lossyScale().x;
      zones.push_back(seen);
    }
    for (const Ref<Transform>& e : foes->spawnedEnemies)
      if (Transform* enemy = e.get(); enemy && enemy->gameObject()->activeInHierarchy())
        enemies.push_back(enemy->position());
    // Without the flag the tile is not reported clear, whatever the spawn manager answers, so a
    // tile still waiting for its enemies is not taken for a beaten one.
    tileClear = enemiesPlaced && foes->IsAllEnemiesDead();
  }

  const int levelIndex = LevelLoadManager::instance ? LevelLoadManager::instance->currentLevelIndex : 0;
  // Each kind of target comes from its own tag or type list; the lists are then
  // merged into the order the objects were created in, the order a tie between
  // equally good targets is settled by.
  spotOrder_.clear();
  // The freed test comes first so that a freed object is not asked whether it is active.
  auto seen = [](const GameObject* go) { return !go->freed() && go->activeInHierarchy(); };
  for (std::string_view tag : {std::string_view(tags::kSilverCoin), std::string_view(tags::kGoldCoin)}) {
    const bool isGold = tag == tags::kGoldCoin;
    for (GameObject* go : GameObject::TaggedObjects(tag))
      if (seen(go) && !IsCarriedOrPaid(go)) {
        coins.push_back({go, go->transform()->position(), isGold});
        // Pushed in step with `coins`: entry i here is the sort key of coin i. AddSpot keeps the
        // same pairing for the spots.
        spotOrder_.push_back({go->creationSerial(), 0});
      }
  }
  // The coins have to be sorted before the keys are cleared for the spots.
  SortByOrder(coins, sortedCoins_);
  spotOrder_.clear();
  barracks_.clear();
  FindObjectsOfType<instantarmy>(barracks_, true);
  for (GameObject* go : GameObject::TaggedObjects(tags::kUnlockBox)) {
    if (!seen(go)) continue;
    auto* box = go->GetComponent<instantbox>();
    if (!box || !box->isActiveAndEnabled()) continue;
    SeenSpot spot{go, TriggerCentre(go), RevealsBarracks(box, barracks_) ? SpotKind::BarracksBox : SpotKind::UnlockBox,
                  LabelNumber(box->numbertag.get(), box->numbercointag)};
    // Free only on exactly the required level, not on later ones.
    if (auto* unlock = go->GetComponent<LevelBasedFreeUnlock>()) spot.free = unlock->requiredLevel == levelIndex;
    // A box asking for nothing is left out unless it opens for free.
    if (spot.price > 0 || spot.free) AddSpot(spot, go, 0);
  }
  for (GameObject* go : GameObject::TaggedObjects(tags::kLevelUpSpot)) {
    if (!seen(go)) continue;
    auto* lvl = go->GetComponent<solidlvlup>();
    if (!lvl) continue;
    const int price = LabelNumber(lvl->numbertag.get(), lvl->numbercointag);
    if (price > 0) AddSpot({go, TriggerCentre(go), SpotKind::LevelUp, price}, go, 0);
  }
  float nearestPad = Mathf::Infinity;
  for (GameObject* go : GameObject::TaggedObjects(tags::kFightPad)) {
    if (!seen(go)) continue;
    // The pad is chosen by its distance to the base, not to the figure, so the choice does not
    // change as the figure walks about.
    const float d = Vector2::Distance(Flat(go->transform()->position()), Flat(basePosition));
    if (d < nearestPad) {
      nearestPad = d;
      fightPad = go;
      fightPadPosition = TriggerCentre(go);
    }
  }
  collectors_.clear();
  FindObjectsOfType<ICoinCollector>(collectors_);
  for (ICoinCollector* collector : collectors_) {
    if (collector->isFull()) continue;
    // A cast across from the interface to the component side; it relies on each collector found
    // being a Component as well.
    auto* part = dynamic_cast<Component*>(collector);
    GameObject* go = part->gameObject();
    // The object's first collector speaks for it; an unlock box or level-up spot
    // without its working script offers none.
    if (go->GetComponent<ICoinCollector>() != collector) continue;
    if (go->CompareTag(tags::kUnlockBox)) {
      auto* box = go->GetComponent<instantbox>();
      if (!box || !box->isActiveAndEnabled()) continue;
    } else if (go->CompareTag(tags::kLevelUpSpot) && !go->GetComponent<solidlvlup>()) {
      continue;
    }
    SeenSpot spot{go, TriggerCentre(go), SpotKind::Collector, collector->ShareRemainingCoins()};
    if (ComponentCast<UpgradeBuilding>(part)) {
      spot.kind = SpotKind::Upgrade;
    } else if (ComponentCast<GunBuildingTrigger>(part)) {
      // Ten coins buy fifty bullets: worth it only while the figure has no gun.
      if (figureArmed) continue;
      spot.kind = SpotKind::Gun;
    } else if (ComponentCast<ArmorAddTrigger>(part)) {
      spot.kind = SpotKind::Armory;
    }
    // A collector can report that it is not full and still have no coins to ask for; such a spot
    // is dropped.
    if (spot.price > 0) AddSpot(spot, go, 1);
  }
  SortByOrder(spots, sortedSpots_);
  return true;
}

template <class Seen> void AutoPilotView::SortByOrder(std::vector<Seen>& items, std::vector<Seen>& scratch) {
  // Indices are sorted instead of the items, because the keys live in a separate array. Serials
  // 30, 10, 20 give the order 1, 2, 0. The keys themselves are not moved, so afterwards they no
  // longer line up with `items`.
  std::vector<size_t>& order = orderIndex_;
  order.resize(items.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [this](size_t a, size_t b) { return spotOrder_[a] < spotOrder_[b]; });
  scratch.clear();
  for (size_t i : order) scratch.push_back(items[i]);
  // The swap hands the old buffer to `scratch`, so both keep their capacity for the next look.
  items.swap(scratch);
}

void AutoPilotView::AddSpot(const SeenSpot& spot, const GameObject* go, int pass) {
  spots.push_back(spot);
  // Pairs compare by serial first, then by pass. An object listed both by its tag (pass 0) and as
  // a collector (pass 1) thus gets a fixed order between its two entries.
  spotOrder_.push_back({go->creationSerial(), pass});
}

bool AutoPilotView::IsSafe(Vector3 p, float margin, float enemyDistance) const {
  const Vector2 at = Flat(p);
  // Standing exactly on the limit is allowed: with radius 15 and margin 2, a distance of 17 passes
  // and 16.9 fails.
  for (const SeenZone& z : zones)
    if (Vector2::Distance(at, Flat(z.centre)) < z.radius + margin) return false;
  for (const Vector3& e : enemies)
    if (Vector2::Distance(at, Flat(e)) < enemyDistance) return false;
  return true;
}

bool AutoPilotView::IsSafeWalk(Vector3 from, Vector3 to, float margin) const {
  // Single enemies are not considered, only zones. A walk that starts inside a zone's margin fails
  // too, whichever way it leads.
  for (const SeenZone& z : zones)
    if (DistanceToSegment(Flat(z.centre), Flat(from), Flat(to)) < z.radius + margin) return false;
  return true;
}

const SeenZone* AutoPilotView::NearestZone(Vector3 p) const {
  const SeenZone* best = nullptr;
  float bestDistance = Mathf::Infinity;
  for (const SeenZone& z : zones) {
    // Measured to the centre, so a large zone whose edge is nearer can lose to a small one.
    const float d = Vector2::Distance(Flat(p), Flat(z.centre));
    if (d < bestDistance) {
      bestDistance = d;
      best = &z;
    }
  }
  return best;
}

bool AutoPilotView::NearestEnemy(Vector3 p, float within, Vector3& out) const {
  // The limit shrinks with each hit. `out` is left untouched when nothing is closer than `within`.
  float best = within;
  bool found = false;
  for (const Vector3& e : enemies) {
    const float d = Vector2::Distance(Flat(p), Flat(e));
    if (d < best) {
      best = d;
      out = e;
      found = true;
    }
  }
  return found;
}

const SeenCoin* AutoPilotView::NearestSafeCoin(float within, float margin, float enemyDistance,
                                               const std::vector<Ref<GameObject>>& avoid) const {
  const SeenCoin* best = nullptr;
  float bestDistance = within;
  for (const SeenCoin& c : coins) {
    const float d = Vector2::Distance(Flat(figurePosition), Flat(c.position));
    // The cheap distance test goes first, so zones and enemies are checked only for coins that
    // would beat the best so far. At equal distance the coin created earlier stays.
    if (d >= bestDistance || Avoided(c.coin.get(), avoid)) continue;
    if (!IsSafe(c.position, margin, enemyDistance) || !IsSafeWalk(figurePosition, c.position, margin)) continue;
    best = &c;
    bestDistance = d;
  }
  return best;
}

const SeenSpot* AutoPilotView::BestSpot(bool spendGold, float margin, float enemyDistance,
                                        const std::vector<Ref<GameObject>>& avoid) const {
  const SeenSpot* best = nullptr;
  float bestDistance = Mathf::Infinity;
  for (const SeenSpot& s : spots) {
    // Level-up spots look only at gold, the others only at silver, except that a free unlock needs
    // no coins at all.
    const bool payable = s.kind == SpotKind::LevelUp ? spendGold && gold > 0 : silver > 0 || s.free;
    // Only the spot's own position is tested; the way there may still cross a zone.
    if (!payable || Avoided(s.spot.get(), avoid) || !IsSafe(s.position, margin, enemyDistance)) continue;
    const float d = Vector2::Distance(Flat(figurePosition), Flat(s.position));
    // Distance decides only between equal kinds and prices. If the best is an upgrade for 5, an
    // unlock box for 50 replaces it, and a second unlock box for 20 then replaces that one even if
    // it is farther away. The kind test relies on SpotKind being declared best first.
    if (best) {
      if (s.kind != best->kind) {
        if (s.kind > best->kind) continue;
      } else if (s.price != best->price) {
        if (s.price > best->price) continue;
      } else if (d >= bestDistance) {
        continue;
      }
    }
    best = &s;
    bestDistance = d;
  }
  return best;
}

}  // namespace fl
