/*
 * Builds the drone strike's objects in code: the drone, bomb and blast prefabs, the manager with
 * its camera and overlay, and the launch site in the base. The prefabs refer to each other through
 * their template functions: the site's building holds the drone, the drone holds the bomb, and all
 * three use the blast. Gameplay numbers such as flight time, damage and prices come from
 * SpecialBuildings().drone, while shapes and colours are fixed here. The site, the camera and the
 * overlay all start inactive.
 */
#include <string>

#include "content/art/Models.h"
#include "content/buildings/SiteKit.h"
#include "content/buildings/StrikeSites.h"
#include "content/buildings/StrikeSitesData.h"
#include "content/economy/PaySpots.h"
#include "content/ui/UiKit.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/buildings/DroneBuilding.h"
#include "game/buildings/DroneController.h"
#include "game/buildings/DroneManager.h"
#include "game/core/Layers.h"
#include "game/presentation/FanScript.h"

namespace fl::content {

namespace {

constexpr Color kBody = Color::Hex(0x3A3A3C);
constexpr Color kAllyBlue = Color::Hex(0x3B7DFF);
constexpr Color kAllyTrim = Color::Hex(0x244C9E);
constexpr Color kRotor = Color::Hex(0x8E8E93);
constexpr Color kBomb = Color::Hex(0x2B2B2E);
constexpr Color kConcrete = Color::Hex(0xCBC5B8);
constexpr Color kHazard = Color::Hex(0xF5C542);
constexpr Color kOrange = Color::Hex(0xFF9F0A);

constexpr int kDroneCameraPriority = 13;  // above the player (10), free look (11) and nuke (12) cameras
constexpr float kArm = 0.95f;             // rotor distance from the centre along each diagonal

const Quaternion kId = Quaternion::identity();
const Vector3 kOne = Vector3::one();

std::shared_ptr<Mesh> DroneBodyMesh() {
  // The static is filled on the first call and shared by later ones, so every drone uses the same
  // mesh. The other mesh functions here work the same way.
  static std::shared_ptr<Mesh> mesh = [] {
    MeshBuilder b;
    b.Add(*MeshFactory::Box({0.9f, 0.3f, 0.9f}), {0, 0, 0}, kId, kOne, kBody);
    b.Add(*MeshFactory::Box({0.7f, 0.12f, 0.7f}), {0, 0.2f, 0}, kId, kOne, kAllyBlue);
    b.Add(*MeshFactory::Sphere(0.16f, 8, 5), {0, -0.1f, 0.45f}, kId, kOne, kAllyTrim);
    for (float yaw : {45.0f, 135.0f}) {
      const Quaternion q = Quaternion::Euler({0, yaw, 0});
      b.Add(*MeshFactory::Box({0.12f, 0.1f, kArm * 2.0f + 0.2f}), {0, 0.05f, 0}, q, kOne, kBody);
    }
    // kArm is measured along the diagonal, so 0.7071 turns it into x and z: 0.95 becomes about
    // 0.67. BuildDrone places the rotors with the same factor, and the two must change together or
    // the rotors leave their hubs.
    for (float x : {-kArm, kArm})
      for (float z : {-kArm, kArm})
        b.Add(*MeshFactory::Cylinder(0.09f, 0.2f, 8), {x * 0.7071f, 0.15f, z * 0.7071f}, kId, kOne, kAllyTrim);
    for (float x : {-0.25f, 0.25f}) b.Add(*MeshFactory::Box({0.06f, 0.3f, 0.7f}), {x, -0.28f, 0}, kId, kOne, kBody);
    return b.Build("drone_body");
  }();
  return mesh;
}

// Two blades in the rotor's own x-y plane; the rotor spins about its z axis.
std::shared_ptr<Mesh> RotorMesh() {
  static std::shared_ptr<Mesh> mesh = [] {
    MeshBuilder b;
    b.Add(*MeshFactory::Box({0.9f, 0.1f, 0.03f}), {}, kId, kOne, kRotor);
    b.Add(*MeshFactory::Box({0.1f, 0.9f, 0.03f}), {}, kId, kOne, kRotor);
    return b.Build("drone_rotor");
  }();
  return mesh;
}

std::shared_ptr<Mesh> BombMesh() {
  static std::shared_ptr<Mesh> mesh = [] {
    MeshBuilder b;
    b.Add(*MeshFactory::Sphere(0.22f, 10, 6), {}, kId, {1, 1.3f, 1}, kBomb);
    b.Add(*MeshFactory::Box({0.3f, 0.04f, 0.04f}), {0, 0.32f, 0}, kId, kOne, kOrange);
    b.Add(*MeshFactory::Box({0.04f, 0.04f, 0.3f}), {0, 0.32f, 0}, kId, kOne, kOrange);
    return b.Build("drone_bomb");
  }();
  return mesh;
}

std::shared_ptr<Mesh> DronePadMesh() {
  static std::shared_ptr<Mesh> mesh = [] {
    MeshBuilder b;
    b.Add(*MeshFactory::Box({4.4f, 0.3f, 4.4f}), {0, 0.15f, 0}, kId, kOne, kConcrete);
    // The slab's top is at 0.3, so the markings sit at 0.32 to stay clear of it and not flicker.
    // The bars below form an H: the side bars' inner edges are at 0.3 either side, which is just
    // where the 0.6 crossbar ends.
    b.Add(*MeshFactory::Ring(1.2f, 1.5f, 24), {0, 0.32f, 0}, kId, kOne, kHazard);
    b.Add(*MeshFactory::Box({0.3f, 0.02f, 1.6f}), {-0.45f, 0.32f, 0}, kId, kOne, kHazard);
    b.Add(*MeshFactory::Box({0.3f, 0.02f, 1.6f}), {0.45f, 0.32f, 0}, kId, kOne, kHazard);
    b.Add(*MeshFactory::Box({0.6f, 0.02f, 0.3f}), {0, 0.32f, 0}, kId, kOne, kHazard);
    return b.Build("drone_pad");
  }();
  return mesh;
}

void BuildBomb(GameObject* root) {
  const DroneTuning& t = SpecialBuildings().drone;
  art::AddModelChild(root->transform(), "Model", BombMesh(), site::PlainMaterial());
  // A body that is not kinematic, unlike the drone's, so physics moves the bomb once it exists.
  // The mask below limits the blast to the enemy layer.
  auto* body = root->AddComponent<Rigidbody>();
  body->SetMass(1.0f);
  root->AddComponent<SphereCollider>()->SetRadius(0.25f);
  auto* bomb = root->AddComponent<BombScript>();
  bomb->blastParticles = DroneBlastTemplate();
  bomb->enemiesLayer = LayerMask::GetMask({layers::kEnemy});
  bomb->blastRadius = t.bombBlastRadius;
  bomb->damage = t.bombDamage;
  bomb->destroyTime = t.bombDestroyTime;
}

void BuildDrone(GameObject* root) {
  const DroneTuning& t = SpecialBuildings().drone;
  // The root is the bomb bay's sensor: its volume hangs below the drone down to
  // the ground at flying height, and its layer meets enemies only.
  root->SetLayer(site::kDroneSensorLayer);
  auto* body = root->AddComponent<Rigidbody>();
  // Kinematic and without gravity, so the drone goes where code moves it and neither falls nor
  // gets pushed.
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  auto* sensor = root->AddComponent<BoxCollider>();
  sensor->SetIsTrigger(true);
  sensor->SetSize({3.0f, t.droneHeight, 3.0f});
  // Moving the centre down by half the height puts the top of the box at the root: a droneHeight
  // of 10 would cover y = 0 down to -10.
  sensor->SetCenter({0, -t.droneHeight * 0.5f, 0});

  GameObject* model = GameObject::Create("Model", root->transform());
  model->transform()->SetLocalPosition({0, 0.6f, 0});
  model->AddComponent<DroneSkinHandler>();
  art::AddModelChild(model->transform(), "Body", DroneBodyMesh(), site::PlainMaterial());
  // Added before the rotors because the loop below fills its fanTransforms as it creates them.
  auto* controller = root->AddComponent<DroneController>();
  for (float x : {-kArm, kArm})
    for (float z : {-kArm, kArm}) {
      // The rotor mesh lies in its own x-y plane and spins about z, so the -90 degree turn about x
      // lays it flat and makes the spin axis vertical.
      GameObject* rotor = art::AddModelChild(model->transform(), "Rotor", RotorMesh(), site::PlainMaterial(),
                                             {x * 0.7071f, 0.27f, z * 0.7071f}, Quaternion::Euler({-90, 0, 0}));
      rotor->AddComponent<FanScript>()->rotationSpeed = 1440.0f;
      controller->fanTransforms.emplace_back(rotor->transform());
    }
  GameObject* glow = GameObject::Create("Engines", model->transform());
  // A faint blue downwash while flying.
  auto* wash = glow->AddComponent<ParticleSystem>();
  wash->looping = true;
  // At 24 a second and at most 0.5 seconds of life, about 12 particles are alive at once, well
  // under the limit of 24. Gravity is what bends the spray from the sphere shape downwards.
  wash->rateOverTime = 24.0f;
  wash->startLifetime = ParticleRange(0.3f, 0.5f);
  wash->startSpeed = ParticleRange(1.0f, 2.0f);
  wash->startSize = ParticleRange(0.2f, 0.35f);
  wash->startColor = Color::Hex(0xBFE3FF);
  wash->startColor2 = kAllyBlue;
  wash->gravityModifier = 1.0f;
  wash->shape = ParticleShape::Sphere;
  wash->radius = 0.6f;
  wash->blend = ParticleBlend::Additive;
  wash->maxParticles = 24;
  controller->activationParticles.emplace_back(glow);
  controller->movementSpeed = t.movementSpeed;
  controller->droneHeight = t.droneHeight;
  controller->takeOffTime = t.takeOffTime;
  controller->destructionParticles = DroneBlastTemplate();
  controller->timeIndicator = site::MakeLabel(root->transform(), "FlightTime", {0, 2.0f, 0}, "", 72);
  root->AddComponent<DroneTarget>();

  // A child of the root, not of the raised model, so bombs start 0.2 below the root whatever
  // happens to the model's own position.
  GameObject* bay = GameObject::Create("BombSpawnPoint", root->transform());
  bay->transform()->SetLocalPosition({0, -0.2f, 0});
  auto* shooting = root->AddComponent<DroneShooting>();
  shooting->bombSpawnPoint = bay->transform();
  shooting->bombTemplate = DroneBombTemplate();
  shooting->enemyLayer = LayerMask::GetMask({layers::kEnemy});
  shooting->bombNumber = t.bombNumber;
  shooting->fireRate = t.fireRate;
}

// The drone-mode overlay: a pill below the top HUD band with the flight time left as a bar.
GameObject* BuildDroneOverlay(Transform* parent, Slider** slider) {
  // Returns the canvas and also writes the slider through the out parameter, which must not be
  // null; BuildDroneManager passes both on to the manager.
  GameObject* canvas = ui::MakeCanvas("Drone UI", parent, 40);
  ui::MakeImage("Back", canvas->transform(), ui::Place::At({0.5f, 1.0f}, {0, -370}, {640, 110}), "pill",
                Color(0, 0, 0, 0.55f));
  ui::MakeText("Title", canvas->transform(), ui::Place::At({0.5f, 1.0f}, {0, -342}, {600, 60}), "DRONE", 44,
               Color::white());
  RectTransform* track = ui::MakeRect("Track", canvas->transform(), ui::Place::At({0.5f, 1.0f}, {0, -395}, {560, 26}));
  ui::MakeImage("TrackImage", track->transform(), ui::Place::Fill(), "pill", Color(1, 1, 1, 0.3f));
  Image* fill = ui::MakeImage("Fill", track->transform(), ui::Place::Fill(), "pill", kAllyBlue);
  // A filled image is uncovered from one side instead of being resized, so the bar shortens
  // without squashing the pill. The slider only displays a value, hence it is not interactable.
  fill->type = ImageType::Filled;
  fill->fillMethod = FillMethod::Horizontal;
  *slider = track->gameObject()->AddComponent<Slider>();
  (*slider)->fillRect = fill->rectTransform();
  (*slider)->interactable = false;
  canvas->SetActive(false);
  return canvas;
}

}  // namespace

const Prefab* DroneTemplate() {
  // Registration happens on the first call, and later calls return the same pointer. What is
  // registered is the build function, so the bomb and blast templates it uses are not asked for
  // until a drone is built.
  static const Prefab* p = PrefabRegistry::Register("drone", Prefab{"Drone", BuildDrone});
  return p;
}

const Prefab* DroneBombTemplate() {
  static const Prefab* p = PrefabRegistry::Register("drone_bomb", Prefab{"DroneBomb", BuildBomb});
  return p;
}

const Prefab* DroneBlastTemplate() {
  static const Prefab* p = PrefabRegistry::Register(
      "drone_blast", Prefab{"DroneBlast", [](GameObject* g) {
                              site::BuildBurst(g, kOrange, Color::Hex(0xFFE38A), 40, 7.0f, 1.4f, 0.8f, 0.6f, true);
                            }});
  return p;
}

DroneManager* BuildDroneManager(Transform* parent) {
  const DroneTuning& t = SpecialBuildings().drone;
  GameObject* go = GameObject::Create("DroneManager", parent);
  auto* manager = go->AddComponent<DroneManager>();
  manager->droneFlyTime = t.droneFlyTime;
  GameObject* camObject = GameObject::Create("Drone Cam", go->transform());
  auto* cam = camObject->AddComponent<VirtualCamera>();
  cam->priority = kDroneCameraPriority;
  cam->followOffset = t.cameraOffset;
  // This camera outranks the player's, so it has to stay inactive until drone mode or it would
  // take over the view.
  camObject->SetActive(false);
  manager->droneCam = cam;
  Slider* slider = nullptr;
  manager->droneUI = BuildDroneOverlay(go->transform(), &slider);
  manager->droneTimeIndicator = slider;
  return manager;
}

GameObject* BuildDroneSite(Transform* baseRoot) {
  // Comes first because drones put their sensor on one of these layers.
  site::RegisterLayers();
  const DroneTuning& t = SpecialBuildings().drone;
  GameObject* root = GameObject::Create("DroneSite", baseRoot);
  // Switched off before the children and components are added, so the site stays hidden and idle
  // while it is locked. The same root is handed to BuildUnlockBox at the end.
  root->SetActive(false);
  root->transform()->SetLocalPosition(t.site.position);
  art::AddModelChild(root->transform(), "Pad", DronePadMesh(), site::PlainMaterial());
  GameObject* spot = GameObject::Create("DroneSpawnPoint", root->transform());
  // Matches the top of the pad's slab, which is 0.3 thick, so a drone starts on the surface and
  // not inside it.
  spot->transform()->SetLocalPosition({0, 0.3f, 0});
  auto* building = root->AddComponent<DroneBuilding>();
  building->droneTemplate = DroneTemplate();
  building->droneSpawnPoint = spot->transform();
  building->droneSpawnParticles = DroneBlastTemplate();
  building->waitTime = t.waitTime;
  building->waitTimeIndicator = site::MakeLabel(root->transform(), "Countdown", {0, 4.2f, 0}, "0 : 0");

  // The walk-in trigger, on the pad's enemy side: off the paths across the base
  // and clear of the unlock box, so nobody launches by walking past; no hold.
  GameObject* pad = GameObject::Create("DroneTrigger", root->transform());
  // The plate is 2.8 deep, so it runs from z = 2.4 to 5.2 and leaves a gap of 0.2 to the pad,
  // whose edge is at 2.2.
  pad->transform()->SetLocalPosition({0, 0, 3.8f});
  art::NoShadow(art::AddModelChild(pad->transform(), "Plate", MeshFactory::Box({2.8f, 0.05f, 2.8f}),
                     art::SharedMaterial("drone_trigger", Color::Lerp(kAllyBlue, Color::white(), 0.55f)),
                     {0, 0.03f, 0}));
  auto* box = pad->AddComponent<BoxCollider>();
  box->SetIsTrigger(true);
  box->SetSize({2.8f, 2.0f, 2.8f});
  // Half the height of 2, so the trigger starts at ground level and reaches up around whoever
  // steps on the plate.
  box->SetCenter({0, 1.0f, 0});
  pad->AddComponent<DroneTrigger>();

  // The box hangs on baseRoot and not on root, because as a child of the inactive site it would be
  // hidden too and could not be used to unlock it.
  BuildUnlockBox(baseRoot, t.site.boxPosition, t.site.price, root, std::nullopt, t.site.fromLevel);
  return root;
}

}  // namespace fl::content
