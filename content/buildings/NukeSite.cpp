/*
 * Builds the nuke site under a base root, along with the prefabs for its missile and the blast.
 * BuildNukeSite assembles pad, rail, showcase missile, animator, countdown label and launch pad on
 * an inactive root, fills a NukeBuilding from the tuning and passes the root to BuildUnlockBox.
 * The NukeBuilding gets the missile as a prefab, and the missile in turn carries the blast prefab.
 * Meshes, the animator controller and the prefabs are made on first use and shared by later calls.
 */
#include "content/art/Models.h"
#include "content/buildings/SiteKit.h"
#include "content/buildings/StrikeSites.h"
#include "content/buildings/StrikeSitesData.h"
#include "content/economy/PaySpots.h"
#include "content/ui/UiKit.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFactory.h"
#include "engine/ui/Text.h"
#include "game/buildings/NukeBuilding.h"
#include "game/buildings/NukeBullet.h"
#include "game/core/Layers.h"

namespace fl::content {

namespace {

constexpr Color kConcrete = Color::Hex(0xCBC5B8);
constexpr Color kStone = Color::Hex(0xB9A58A);
constexpr Color kMetal = Color::Hex(0x5A5F66);
constexpr Color kMetalLight = Color::Hex(0x8A9098);
constexpr Color kHazard = Color::Hex(0xF5C542);
constexpr Color kMissileWhite = Color::Hex(0xF2F4F7);
constexpr Color kAllyBlue = Color::Hex(0x3B7DFF);
constexpr Color kBlastOrange = Color::Hex(0xFF9F0A);

constexpr float kRailTilt = -50.0f;  // degrees about x: the rail's front end up
// Sets both the length of the moving clips and the time of their last key, so the swing still ends
// exactly with its clip when this changes.
constexpr float kRailSeconds = 0.8f;

const Quaternion kId = Quaternion::identity();
const Vector3 kOne = Vector3::one();

// A white missile along +z, about 2.6 long, with a blue band and four fins.
std::shared_ptr<Mesh> MissileMesh() {
  // Built on the first call and shared afterwards: the showcase on the rail and the skin of the
  // flying missile use this one mesh.
  static std::shared_ptr<Mesh> mesh = [] {
    // Cylinders and cones stand along y, and 90 degrees about x lays them along +z.
    const Quaternion alongZ = Quaternion::Euler({90, 0, 0});
    MeshBuilder b;
    b.Add(*MeshFactory::Cylinder(0.22f, 1.8f, 14), {0, 0, 0}, alongZ, kOne, kMissileWhite);
    // The body ends at z = 0.9, so a 0.7 long cone centred at 0.9 + 0.35 = 1.25 sits flush on it.
    b.Add(*MeshFactory::Cone(0.22f, 0.7f, 14), {0, 0, 1.25f}, alongZ, kOne, kMissileWhite);
    // A little wider than the body (0.235 against 0.22), otherwise the two surfaces would coincide
    // and the band would flicker.
    b.Add(*MeshFactory::Cylinder(0.235f, 0.3f, 14), {0, 0, 0.45f}, alongZ, kOne, kAllyBlue);
    for (int i = 0; i < 4; ++i) {
      // One roll turns both the fin and its offset, so the fin keeps pointing outward: i = 1 gives
      // 90 degrees and moves the centre from (0, 0.3) to (-0.3, 0) in x and y.
      const Quaternion roll = Quaternion::Euler({0, 0, 90.0f * static_cast<float>(i)});
      b.Add(*MeshFactory::Box({0.04f, 0.5f, 0.45f}), roll * Vector3(0, 0.3f, -0.75f), roll, kOne, kAllyBlue);
    }
    return b.Build("nuke_missile");
  }();
  return mesh;
}

// The pad: a concrete slab with hazard corners and a launcher pedestal.
std::shared_ptr<Mesh> PadMesh() {
  static std::shared_ptr<Mesh> mesh = [] {
    MeshBuilder b;
    b.Add(*MeshFactory::Box({5.6f, 0.3f, 5.6f}), {0, 0.15f, 0}, kId, kOne, kConcrete);
    // The slab's top is at y = 0.3, so plates 0.04 thick centred at 0.32 rest on it.
    for (float x : {-2.5f, 2.5f})
      for (float z : {-2.5f, 2.5f}) b.Add(*MeshFactory::Box({0.5f, 0.04f, 0.5f}), {x, 0.32f, z}, kId, kOne, kHazard);
    b.Add(*MeshFactory::Box({1.6f, 0.9f, 1.6f}), {0, 0.75f, -1.0f}, kId, kOne, kStone);
    // Reaches from y = 1.0, sunk 0.2 into the pedestal, up to 2.0, the height at which
    // BuildNukeSite places the rail's pivot.
    b.Add(*MeshFactory::Box({0.5f, 1.0f, 0.5f}), {0, 1.5f, -1.0f}, kId, kOne, kMetal);
    return b.Build("nuke_pad");
  }();
  return mesh;
}

// The rail, pivoting at its back end (the origin), running along +z.
std::shared_ptr<Mesh> RailMesh() {
  static std::shared_ptr<Mesh> mesh = [] {
    MeshBuilder b;
    // Covers z -0.3 to 2.9, so nearly the whole length swings up when the object turns about its
    // origin.
    b.Add(*MeshFactory::Box({0.9f, 0.2f, 3.2f}), {0, 0, 1.3f}, kId, kOne, kMetal);
    for (float x : {-0.38f, 0.38f})
      b.Add(*MeshFactory::Box({0.1f, 0.25f, 3.2f}), {x, 0.12f, 1.3f}, kId, kOne, kMetalLight);
    b.Add(*MeshFactory::Box({0.7f, 0.5f, 0.4f}), {0, -0.2f, 0}, kId, kOne, kHazard);
    return b.Build("nuke_rail");
  }();
  return mesh;
}

// Starts in Ready with the rail raised. The Open trigger swings it from flat to kRailTilt and
// Close swings it back, from whichever state is current. The tracks address "Rail", the name
// BuildNukeSite gives the object under the animator's model, so rename both together.
std::shared_ptr<AnimatorController> LauncherController() {
  static std::shared_ptr<AnimatorController> controller = [] {
    auto up = AnimationClip::Create("RailUp", 0.1f, false);
    // A single key holds the raised pose, the same angle at which Opening ends and Closing begins,
    // so the rail does not jump between them.
    up->AddTrack("Rail", AnimProperty::LocalRotation, true).Key(0.0f, Vector3{kRailTilt, 0, 0});
    auto opening = AnimationClip::Create("Opening", kRailSeconds, false);
    opening->AddTrack("Rail", AnimProperty::LocalRotation, true)
        .Key(0.0f, Vector3{0, 0, 0}, KeyInterpolation::EaseInOut)
        .Key(kRailSeconds, Vector3{kRailTilt, 0, 0});
    auto closing = AnimationClip::Create("Closing", kRailSeconds, false);
    closing->AddTrack("Rail", AnimProperty::LocalRotation, true)
        .Key(0.0f, Vector3{kRailTilt, 0, 0}, KeyInterpolation::EaseInOut)
        .Key(kRailSeconds, Vector3{0, 0, 0});
    auto c = AnimatorController::Create("NukeLauncher");
    c->AddParameter("Open", AnimatorParameterType::Trigger);
    c->AddParameter("Close", AnimatorParameterType::Trigger);
    c->AddState("Ready", up);
    c->AddState("Opening", opening);
    c->AddState("Closing", closing);
    c->defaultState = "Ready";
    c->AddAnyStateTransition("Opening").When("Open");
    c->AddAnyStateTransition("Closing").When("Close");
    return c;
  }();
  return controller;
}

void BuildMissile(GameObject* root) {
  const NukeTuning& n = SpecialBuildings().nuke;
  // RegisterLayers makes this layer ignore all 32 layers, so the sphere collider below never stops
  // the missile; the detonation distance and enemy mask are passed to NukeBullet instead.
  root->SetLayer(site::kMissileLayer);
  auto* body = root->AddComponent<Rigidbody>();
  body->SetMass(1.0f);
  body->SetUseGravity(true);
  root->AddComponent<SphereCollider>()->SetRadius(0.3f);
  GameObject* skin = art::AddModelChild(root->transform(), "Skin", MissileMesh(), site::PlainMaterial());
  auto* bullet = root->AddComponent<NukeBullet>();
  bullet->rb = body;
  bullet->skinHolder = skin;
  bullet->distanceToDetonate = n.distanceToDetonate;
  bullet->blastRadius = n.blastRadius;
  bullet->nukeDamage = n.nukeDamage;
  bullet->enemyLayer = LayerMask::GetMask({layers::kEnemy});
  bullet->destroyParticles = NukeBlastTemplate();
}

// A fireball, a ring of dust along the ground and a rising smoke column.
void BuildBlast(GameObject* root) {
  // The fireball is additive, so overlapping particles brighten. Dust and smoke use alpha
  // blending, because dark greys would hardly show when added to the picture.
  site::BuildBurst(root, kBlastOrange, Color::Hex(0xFFE38A), 90, 12.0f, 3.0f, 1.3f, 1.5f, true);
  GameObject* dust = GameObject::Create("Dust", root->transform());
  site::BuildBurst(dust, Color::Hex(0xB9A58A), Color::Hex(0x8E8E93), 60, 16.0f, 2.2f, 1.6f, 2.5f, false);
  GameObject* smoke = GameObject::Create("Smoke", root->transform());
  smoke->transform()->SetLocalPosition({0, 2, 0});
  site::BuildBurst(smoke, Color::Hex(0x5A5F66), Color::Hex(0x3A3A3C), 40, 5.0f, 3.5f, 2.2f, 2.0f, false);
}

}  // namespace

// The static local registers the prefab on the first call, and later calls return the same pointer
// without registering the id again.
const Prefab* NukeMissileTemplate() {
  static const Prefab* p = PrefabRegistry::Register("nuke_missile", Prefab{"NukeMissile", BuildMissile});
  return p;
}

const Prefab* NukeBlastTemplate() {
  static const Prefab* p = PrefabRegistry::Register("nuke_blast", Prefab{"NukeBlast", BuildBlast});
  return p;
}

GameObject* BuildNukeSite(Transform* baseRoot) {
  // Sets up the missile layer's name and collisions before anything here can launch. Repeating the
  // call just writes the same settings.
  site::RegisterLayers();
  const NukeTuning& n = SpecialBuildings().nuke;
  GameObject* root = GameObject::Create("NukeSite", baseRoot);
  // Stays inactive through the whole function, so a half-wired site is not running, and is
  // returned that way.
  root->SetActive(false);
  root->transform()->SetLocalPosition(n.site.position);
  art::AddModelChild(root->transform(), "Pad", PadMesh(), site::PlainMaterial());

  GameObject* rail = GameObject::Create("Rail", root->transform());
  rail->transform()->SetLocalPosition({0, 2.0f, -1.6f});
  art::AddModelChild(rail->transform(), "RailModel", RailMesh(), site::PlainMaterial());
  // A child of the rail, so it tilts with it. At 0.35 above the pivot the 0.22 radius body clears
  // the rail's top at 0.1 and lies between the side bars.
  GameObject* showcase =
      art::AddModelChild(rail->transform(), "Showcase", MissileMesh(), site::PlainMaterial(), {0, 0.35f, 1.4f});

  auto* animator = root->AddComponent<Animator>();
  animator->SetRuntimeAnimatorController(LauncherController());
  animator->SetModel(root->transform());

  auto* nuke = root->AddComponent<NukeBuilding>();
  nuke->nukeAnim = animator;
  nuke->showcaseProjectile = showcase;
  nuke->actualProjectile = NukeMissileTemplate();
  // Hangs on the root and not on the rail, so the launch point stays put while the rail swings.
  GameObject* spawn = GameObject::Create("ProjectileSpawnPoint", root->transform());
  spawn->transform()->SetLocalPosition({0, n.launchHeight, 0});
  nuke->projectileSpawnPoint = spawn->transform();
  nuke->waitTime = n.waitTime;
  nuke->initialVelocity = n.initialVelocity;
  nuke->timerText = site::MakeLabel(root->transform(), "Countdown", {0, 5.2f, 0}, "0 : 0");

  // The launch trigger, on the corner facing the base's centre and the player's
  // side, clear of the unlock box (whoever opens the box does not fire at once).
  const float inward = n.site.position.x < 0 ? 1.0f : -1.0f;
  // With the default site at x = -21, inward is 1 and the pad's centre lands at base (-17.6, 0,
  // 5.4). Its near edge, at z = 6.9, is then 2.1 short of the unlock box's centre at z = 9.
  GameObject* pad = site::MakeHoldPad(root->transform(), "LaunchTrigger", {inward * 3.4f, 0, -3.6f}, 3.0f,
                                      Color::Hex(0xE5483B), n.holdSeconds);
  // MakeHoldPad returns the pad inactive. This sets the pad's own flag, while the root above it is
  // still off.
  pad->SetActive(true);

  // Comes last, when the root it receives is fully wired.
  BuildUnlockBox(baseRoot, n.site.boxPosition, n.site.price, root, std::nullopt, n.site.fromLevel);
  return root;
}

}  // namespace fl::content
