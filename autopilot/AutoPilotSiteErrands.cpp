// The bot's errands at the base's strike and supply sites: the nuke and the drone in a fight,
// supply boxes and the storage chest in peace.
#include <algorithm>

#include "autopilot/AutoPilot.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Joystick.h"

namespace fl {

namespace {
constexpr double kNukeStand = 2.5;     // a hold takes 1 s; standing longer means it did nothing
constexpr double kBoxStand = 2.5;      // hold, then the ad prompt
constexpr double kStorageStand = 1.5;  // the hold before the first coin
constexpr float kPadRest = 30.0f;      // a pad that did nothing is left alone this long
constexpr float kDroneReach = 0.8f;    // over the target when this close (x and z)
}  // namespace

void AutoPilot::Go(AutoPilotPhase phase, GameObject* target, Vector3 position) {
  if (phase != phase_ || target != target_.get()) {
    EnterPhase(phase);
    target_ = target;
  }
  targetPosition_ = position;
}

bool AutoPilot::Avoided(const GameObject* target) const {
  return std::any_of(avoided_.begin(), avoided_.end(),
                     [target](const Ref<GameObject>& r) { return r.get() == target; });
}

// A ready nuke is fired at the zones; once per run the bot also asks for the
// reload video while it reloads.
bool AutoPilot::PlanNuke() {
  GameObject* pad = sites_.nukePad.get();
  if (!pad || view_.zones.empty() || Avoided(pad)) return false;
  if (!sites_.nukeReady && askedNukeVideo_) return false;
  if (!view_.IsSafe(sites_.nukePadPosition, zoneMargin, enemyDistance)) return false;
  if (!view_.IsSafeWalk(view_.figurePosition, sites_.nukePadPosition, zoneMargin)) return false;
  Go(AutoPilotPhase::Nuke, pad, sites_.nukePadPosition);
  return true;
}

// A parked drone is launched by walking into its trigger.
bool AutoPilot::PlanDrone() {
  GameObject* pad = sites_.dronePad.get();
  if (!pad || !sites_.droneParked || view_.enemies.empty() || Avoided(pad)) return false;
  if (!view_.IsSafe(sites_.dronePadPosition, zoneMargin, enemyDistance)) return false;
  if (!view_.IsSafeWalk(view_.figurePosition, sites_.dronePadPosition, zoneMargin)) return false;
  Go(AutoPilotPhase::Drone, pad, sites_.dronePadPosition);
  return true;
}

// A landed supply box out of the fire is held open; its coins are gathered as any others.
bool AutoPilot::PlanBox() {
  for (const Ref<GameObject>& ref : sites_.boxes) {
    GameObject* box = ref.get();
    if (!box || Avoided(box)) continue;
    const Vector3 at = box->transform()->position();
    if (!view_.IsSafe(at, zoneMargin, enemyDistance) || !view_.IsSafeWalk(view_.figurePosition, at, zoneMargin))
      continue;
    Go(AutoPilotPhase::OpenBox, box, at);
    return true;
  }
  return false;
}

// Saved gold is taken back while the level-up spot asks for more gold than is
// carried, and only once the savings (beyond the reserve) pay the whole price:
// short of that they stay in the bank.
bool AutoPilot::PlanStorage() {
  GameObject* pad = sites_.storagePad.get();
  if (!pad || Avoided(pad) || sites_.savedGold <= 0) return false;
  const auto levelUp = std::find_if(view_.spots.begin(), view_.spots.end(),
                                    [](const SeenSpot& s) { return s.kind == SpotKind::LevelUp && s.price > 0; });
  if (levelUp == view_.spots.end() || view_.gold >= levelUp->price) return false;
  if (sites_.savedGold + view_.gold - goldReserve < levelUp->price) return false;
  if (!view_.IsSafeWalk(view_.figurePosition, sites_.storagePadPosition, zoneMargin)) return false;
  Go(AutoPilotPhase::Storage, pad, sites_.storagePadPosition);
  return true;
}

// Standing on a hold pad: once the hold has had its effect (or had none), the
// pad is left alone for a while.
void AutoPilot::ActOnSitePad() {
  const double now = Time::time;
  if (onSpotSince_ < 0) onSpotSince_ = now;
  const double stood = now - onSpotSince_;
  switch (phase_) {
    case AutoPilotPhase::Nuke:
      if (stood < kNukeStand) return;
      if (!sites_.nukeReady) askedNukeVideo_ = true;
      break;
    case AutoPilotPhase::OpenBox:
      if (stood < kBoxStand) return;
      break;
    case AutoPilotPhase::Storage:
      if (stood < kStorageStand || sites_.storageTransferring) return;
      break;
    default:
      return;
  }
  Block(target_.get(), kPadRest);
  target_ = nullptr;
  EnterPhase(AutoPilotPhase::Wait);
}

// While a drone flies the figure stands frozen; the stick steers the drone to
// the enemy nearest to it and holds still over it.
bool AutoPilot::FlyDrone() {
  if (!sites_.droneFlying) return false;
  if (phase_ != AutoPilotPhase::FlyDrone) EnterPhase(AutoPilotPhase::FlyDrone);
  view_.Look();
  Vector3 target;
  Vector2 axes;
  if (view_.NearestEnemy(sites_.dronePosition, Mathf::Infinity, target)) {
    Vector2 d(target.x - sites_.dronePosition.x, target.z - sites_.dronePosition.z);
    if (d.magnitude() > kDroneReach) axes = d * (1.0f / d.magnitude());
  }
  hands_.Steer(view_.joystick.get(), axes);
  return true;
}

}  // namespace fl
