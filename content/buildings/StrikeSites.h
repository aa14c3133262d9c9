#pragma once
// Builders of the special buildings and their props: the supply truck with its
// camera, and the effects they share.
namespace fl {
class GameObject;
class Transform;
class TruckManager;
class RewardBoxSpawnManager;
class DroneManager;
struct Prefab;
}  // namespace fl

namespace fl::content {

// The supply truck (a blue cab on six wheels with a loaded bed), hidden, under
// `manager`'s object, with the truck camera above the player camera and the
// truck's puff; the manager's tuning comes from strike_sites.json.
void BuildSupplyTruck(TruckManager* manager);

// Registered on first use: a grey dust puff ("truck_puff").
const Prefab* TruckPuffTemplate();

// Every special site of the base under `baseRoot`, each behind its unlock box.
void BuildSpecialSites(Transform* baseRoot);

// The nuke site under `baseRoot` (placement, price and tuning from the data
// file): a pad whose launcher rail tilts up when loaded, the white missile on
// it, the reload countdown, the hold-to-launch pad facing the base's centre, and
// the unlock box revealing it (from the data's level on). Returns the site.
GameObject* BuildNukeSite(Transform* baseRoot);
// The flying missile ("nuke_missile") and its blast ("nuke_blast").
const Prefab* NukeMissileTemplate();
const Prefab* NukeBlastTemplate();

// The drone site under `baseRoot`: a landing pad that keeps one quadcopter
// parked, the countdown to the next drone, the walk-in trigger facing the base's
// centre and the unlock box revealing it. Returns the site.
GameObject* BuildDroneSite(Transform* baseRoot);
// The scene's drone manager under `parent`: drone camera above the nuke camera
// and the flight-time overlay.
DroneManager* BuildDroneManager(Transform* parent);
// The quadcopter ("drone"), its bomb ("drone_bomb") and the small blast both use ("drone_blast").
const Prefab* DroneTemplate();
const Prefab* DroneBombTemplate();
const Prefab* DroneBlastTemplate();

// The falling supply crate under its parachute ("reward_box"), with its hold
// trigger and the reward list of the data file; the burst shown when it lands,
// opens or leaves ("reward_reveal").
const Prefab* RewardBoxTemplate();
const Prefab* RewardRevealTemplate();
// Gives the drop schedule its box template, timing and drop area.
void SetUpRewardDrops(RewardBoxSpawnManager* drops);
// The storage chest on the base: a gold chest with the saved-gold label and its
// hold pad in front.
GameObject* BuildStorageBox(Transform* baseRoot);

}  // namespace fl::content
