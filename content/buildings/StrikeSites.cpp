/*
 * Puts together the supply truck with its follow camera, registers the dust puff, and calls the
 * builders of the other special sites. The truck mesh and the puff prefab are made on first use
 * and shared afterwards through static locals. Truck and camera start inactive and are handed to
 * the TruckManager along with the puff and the segment time.
 */
#include "content/buildings/StrikeSites.h"

#include "content/art/Models.h"
#include "content/buildings/SiteKit.h"
#include "content/buildings/StrikeSitesData.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFactory.h"
#include "game/buildings/TruckManager.h"

namespace fl::content {

namespace {

constexpr Color kCabBlue = Color::Hex(0x3B7DFF);
constexpr Color kCabTrim = Color::Hex(0x244C9E);
constexpr Color kGlass = Color::Hex(0xBFE3FF);
constexpr Color kTyre = Color::Hex(0x2B2B2E);
constexpr Color kHub = Color::Hex(0xC9CFD6);
constexpr Color kBed = Color::Hex(0x6B7B3A);
constexpr Color kTarp = Color::Hex(0x8A9A4E);
constexpr Color kCrate = Color::Hex(0xA0703C);

// Camera priorities: the player camera is 10, the free look 11, the nuke 12.
constexpr int kTruckCameraPriority = 14;

// About 6.5 long along +z, 2.6 wide, cab in front.
std::shared_ptr<Mesh> TruckMesh() {
  static std::shared_ptr<Mesh> mesh = [] {
    const Quaternion id = Quaternion::identity();
    const Vector3 one = Vector3::one();
    MeshBuilder b;
    b.Add(*MeshFactory::Box({2.2f, 0.35f, 6.2f}), {0, 0.75f, 0}, id, one, kCabTrim);      // chassis
    b.Add(*MeshFactory::Box({2.4f, 1.6f, 1.9f}), {0, 1.75f, 2.1f}, id, one, kCabBlue);    // cab
    // The cab's front face lies at z 2.1 + 0.95 = 3.05; glass 0.05 thick centred on 3.06 reaches
    // 3.085, so it stands out from the cab instead of being buried in it.
    b.Add(*MeshFactory::Box({2.0f, 0.7f, 0.05f}), {0, 2.15f, 3.06f}, id, one, kGlass);    // windscreen
    b.Add(*MeshFactory::Box({2.45f, 0.3f, 0.2f}), {0, 1.05f, 3.1f}, id, one, kCabTrim);   // bumper
    b.Add(*MeshFactory::Box({2.5f, 0.15f, 2.0f}), {0, 2.6f, 2.1f}, id, one, kCabTrim);    // roof trim
    b.Add(*MeshFactory::Box({2.4f, 0.5f, 4.0f}), {0, 1.2f, -1.0f}, id, one, kBed);        // bed
    b.Add(*MeshFactory::Box({2.2f, 1.1f, 2.2f}), {0, 2.0f, -1.6f}, id, one, kTarp);       // covered load
    b.Add(*MeshFactory::Box({0.9f, 0.8f, 0.9f}), {0.55f, 1.85f, 0.3f}, id, one, kCrate);  // crates
    b.Add(*MeshFactory::Box({0.8f, 0.7f, 0.8f}), {-0.5f, 1.8f, 0.35f}, id, one, kCrate);
    // Cylinders are built upright along y, and this quarter turn lays them along x. Wheel centres
    // sit at 0.55, the tyre radius, so the tyres just touch y 0.
    const Quaternion axle = Quaternion::Euler({0, 0, 90});
    for (float z : {2.1f, -0.6f, -2.2f})
      for (float x : {-1.15f, 1.15f}) {
        b.Add(*MeshFactory::Cylinder(0.55f, 0.45f, 14), {x, 0.55f, z}, axle, one, kTyre);
        b.Add(*MeshFactory::Cylinder(0.25f, 0.5f, 10), {x, 0.55f, z}, axle, one, kHub);
      }
    return b.Build("supply_truck");
  }();
  return mesh;
}

}  // namespace

const Prefab* TruckPuffTemplate() {
  static const Prefab* p =
      PrefabRegistry::Register("truck_puff", Prefab{"TruckPuff", [](GameObject* g) {
                                                      site::BuildBurst(g, Color::Hex(0xB9B2A4), Color::Hex(0xF2F4F7),
                                                                       28, 3.0f, 1.2f, 0.9f, 1.0f, false);
                                                    }});
  return p;
}

void BuildSpecialSites(Transform* baseRoot) {
  // The drone manager goes beside the base, under its parent, while the sites below go under the
  // base itself.
  BuildDroneManager(baseRoot->parent());
  BuildNukeSite(baseRoot);
  BuildDroneSite(baseRoot);
  BuildStorageBox(baseRoot);
}

void BuildSupplyTruck(TruckManager* manager) {
  const TruckTuning& tuning = SpecialBuildings().truck;
  Transform* parent = manager->transform();
  GameObject* truck = GameObject::Create("SupplyTruck", parent);
  art::AddModelChild(truck->transform(), "Model", TruckMesh(), art::SharedMaterial("supply_truck", Color::white()));
  truck->SetActive(false);

  // A sibling of the truck, not its child, so either can be switched on or off without the other.
  GameObject* camObject = GameObject::Create("Truck Camera", parent);
  auto* cam = camObject->AddComponent<VirtualCamera>();
  cam->priority = kTruckCameraPriority;
  // Following and looking at the same transform aims the camera back along its offset: the default
  // (0, 26, -20) looks down at about 52 degrees.
  cam->follow = truck->transform();
  cam->lookAt = truck->transform();
  cam->followOffset = tuning.cameraOffset;
  // Starts off, because its priority of 14 would outrank the player camera while the truck is
  // still hidden.
  camObject->SetActive(false);

  manager->spawnedTruck = truck;
  manager->TruckCamera = camObject;
  manager->truckSpawnParticles = TruckPuffTemplate();
  manager->timeToReachNextBase = tuning.secondsPerSegment;
}

}  // namespace fl::content
