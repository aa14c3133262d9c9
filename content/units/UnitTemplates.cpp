/*
 * Turns the plain numbers of the unit tuning into game objects. RegisterUnitTemplates checks the
 * content, then puts a builder function for each coin, burst effect, projectile and unit into the
 * PrefabRegistry. Each builder captures its own copy of its definition and adds the components
 * when it runs on a new root object. Definitions name each other by id, so coins, effects and
 * projectiles are registered before the units whose builders look them up. Soldiers and tanks
 * share the small Add... helpers and differ in scaling, collider, health class and controller.
 */
#include "content/units/UnitTemplates.h"

#include <map>
#include <memory>

#include "content/art/Models.h"
#include "content/effects/Effects.h"
#include "content/player/PowerupField.h"
#include "content/level/LevelContent.h"
#include "content/units/SteeringUnits.h"
#include "content/units/UnitStats.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ProceduralClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Assets.h"
#include "engine/core/Prefab.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/Tags.h"
#include "game/economy/goldcoin.h"
#include "game/economy/griscoin.h"
#include "game/units/AllyArmySkinSelector.h"
#include "game/units/AllyBulletScript.h"
#include "game/units/AllySetupScript.h"
#include "game/units/AllyTankHealth.h"
#include "game/units/AnimationHandler.h"
#include "game/units/DeadTankScript.h"
#include "game/units/EnemiesHealth.h"
#include "game/units/EnemyTankHealth.h"
#include "game/units/UnitEffect.h"
#include "game/units/UnitShooting.h"
#include "game/units/ai/AIAssets.h"
#include "game/units/ai/AIState.h"
#include "game/units/ai/EnemyTankStateController.h"
#include "game/units/ai/TankStateController.h"

namespace fl::content {

namespace {

// The unit's own gun-shot source (its pitch varies per shot); UnitShooting gives it its clip and volume.
AudioSource* ShotSource(GameObject* root) {
  auto* src = root->AddComponent<AudioSource>();
  // A source that played on awake would sound as soon as the unit appeared, before any shot.
  src->SetPlayOnAwake(false);
  return src;
}

// The loader gives every clip all the numbers of its kind.
std::shared_ptr<AnimationClip> MakeClip(const ClipDef& c) {
  const std::vector<float>& p = c.params;
  // The numbers are read by position without a size check: two for an idle or bob clip, three for
  // a recoil, four for a fall. An unlisted kind plays as idle and so needs two numbers. The clips
  // stay nameless because the controller's state carries the name.
  switch (c.kind) {
    case kClipBob:
      return ProceduralClips::Bob("", p[0], p[1]);
    case kClipRecoil:
      return ProceduralClips::Recoil("", p[0], p[1], p[2]);
    case kClipFall:
      return ProceduralClips::Fall("", p[0], p[1], p[2], p[3]);
    default:
      return ProceduralClips::Idle("", p[0], p[1]);
  }
}

}  // namespace

// One controller per animator of units.json, shared by every unit that names it.
std::shared_ptr<AnimatorController> UnitController(const std::string& name) {
  // The cache lives as long as the process, so a controller keeps the clips it was first built
  // with, even if the tuning changes later.
  static std::map<std::string, std::shared_ptr<AnimatorController>> controllers;
  auto it = controllers.find(name);
  if (it != controllers.end()) return it->second;
  auto ctrl = AnimatorController::Create(name);
  if (const AnimatorDef* def = FindAnimator(name))
    for (const ClipDef& c : def->states) ctrl->AddState(c.state, MakeClip(c));
  // A name without a definition is stored as well, so later calls share the same stateless
  // controller.
  controllers[name] = ctrl;
  return ctrl;
}

namespace {

// The scale goes to the "Model" child alone and the root keeps its own, so callers must scale
// colliders and muzzle themselves. The Animator sits on that child too, which makes it the root of
// the clips' track paths; the AnimationHandler on the unit's root reaches it through `anim`.
GameObject* AddAnimatedModel(GameObject* root, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                             std::shared_ptr<AnimatorController> controller, Vector3 scale = Vector3::one()) {
  GameObject* model = art::AddModelChild(root->transform(), "Model", std::move(mesh), std::move(material), {},
                                         Quaternion::identity(), scale);
  auto* animator = model->AddComponent<Animator>();
  animator->SetRuntimeAnimatorController(std::move(controller));
  root->AddComponent<AnimationHandler>()->anim = animator;
  return model;
}

// A hidden coin child, released where the unit falls.
void AddCoin(GameObject* root, const char* coinId, AlliesHealth* health) {
  const Prefab* coin = PrefabRegistry::Find(coinId);
  // With an unregistered coin id the unit is still built, and `health->coin` keeps its default.
  if (!coin) return;
  GameObject* c = Instantiate(coin, root->transform());
  c->transform()->SetLocalPosition({0, 0.3f, 0});
  // The coin is a child and moves along with the unit, inactive while it waits; the health
  // component gets its transform to release it.
  c->SetActive(false);
  health->coin = c->transform();
}

// An empty child, so the point where shots leave follows the unit's position and turning. `local`
// must already include any scale.
Transform* AddMuzzle(GameObject* root, Vector3 local) {
  GameObject* muzzle = GameObject::Create("Muzzle", root->transform());
  muzzle->transform()->SetLocalPosition(local);
  return muzzle->transform();
}

// The controller class is the only difference between the four brains; all have the same tuning
// fields. The prefix "AllySoldier", for instance, looks up "AllySoldier.Start" and
// "AllySoldier.Remain". RegisterUnitTemplates has checked that both states exist for every unit
// before it registers any.
template <class Controller>
Controller* AddBrain(GameObject* root, const UnitDef& s) {
  auto* sc = root->AddComponent<Controller>();
  const std::string& prefix = s.states;
  sc->currentState = AssetDatabase::Find<AIState>(prefix + ".Start");
  sc->remainInState = AssetDatabase::Find<AIState>(prefix + ".Remain");
  sc->movingSpeed = s.movingSpeed;
  sc->shootingSpeed = s.shootingSpeed;
  sc->stoppingDistance = s.stoppingDistance;
  sc->shootingDistance = s.shootingDistance;
  return sc;
}

// Projectile and flash are looked up by id when the unit is built, so they must be registered by
// then.
UnitShooting* AddGun(GameObject* root, const UnitDef& s, Transform* muzzle) {
  auto* gun = root->AddComponent<UnitShooting>();
  gun->bulletSpawnPoint = muzzle;
  gun->bulletSound = ShotSource(root);
  gun->shotSoundName = s.shotSound;
  gun->shotVolume = s.shotVolume;
  gun->bulletTemplate = PrefabRegistry::Find(s.bullet);
  gun->shootingParticles = s.muzzleFlash.empty() ? nullptr : PrefabRegistry::Find(s.muzzleFlash);
  gun->bulletDamage = s.bulletDamage;
  gun->isAOE = s.areaDamage;
  // Without area damage the component keeps its default radius; `isAOE` tells the two cases apart.
  if (s.areaDamage) gun->AOERadius = s.areaRadius;
  return gun;
}

// Takes final sizes, with any scale already applied by the caller. Turn speed and acceleration
// come straight from the definition and do not grow with the unit.
void AddBody(GameObject* root, const UnitDef& s, float radius, float height, float agentRadius) {
  auto* capsule = root->AddComponent<CapsuleCollider>();
  capsule->SetRadius(radius);
  capsule->SetHeight(height);
  // Half the height puts the capsule's lower end at the root's origin: a height of 2 gives a
  // centre at 1.
  capsule->SetCenter({0, height * 0.5f, 0});
  auto* agent = root->AddComponent<NavMeshAgent>();
  agent->radius = agentRadius;
  agent->height = height;
  agent->angularSpeed = s.turnSpeed;
  agent->acceleration = s.acceleration;
}

// Model, body and muzzle are all multiplied by `scale`, so one mesh serves soldiers of several
// sizes. With a scale of 1.5, a body height of 2 becomes a capsule 3 high, centred at 1.5.
void BuildSoldier(GameObject* root, const UnitDef& s) {
  const art::Team team = s.ally ? art::Team::Ally : art::Team::Enemy;
  const float scale = s.scale;
  root->SetLayer(s.ally ? kArmyLayer : kEnemyLayer);
  AddAnimatedModel(root, art::SoldierMesh(team), art::SharedMaterial("white", Color::white()),
                   UnitController(s.animator), Vector3::one() * scale);
  AddBody(root, s, s.bodyRadius * scale, s.bodyHeight * scale, s.agentRadius * scale);
  Transform* muzzle = AddMuzzle(root, s.muzzle * scale);
  // EnemiesHealth converts to AlliesHealth, so the common fields and the coin are set once through
  // the base pointer for both teams.
  AlliesHealth* health = s.ally ? root->AddComponent<AlliesHealth>() : root->AddComponent<EnemiesHealth>();
  health->unitType = static_cast<UnitType>(s.unitType);
  health->maxHealth = s.maxHealth;
  health->deathDelay = s.deathDelay;
  AddGun(root, s, muzzle);
  if (!s.drop.empty()) AddCoin(root, s.drop.c_str(), health);
  if (s.ally) {
    AddBrain<SoldierStateController>(root, s);
    // Copied from the health component, so `unitType` must be set there first.
    root->AddComponent<AllySetupScript>()->unitType = health->unitType;
    AddAlliesBooster(root);
    auto* skin = root->AddComponent<AllyArmySkinSelector>();
    GameObject* armour =
        art::AddModelChild(root->transform(), "Armor", MeshFactory::Box({0.62f, 0.5f, 0.42f}),
                           art::SharedMaterial("ally_trim", art::TeamTrim(art::Team::Ally)), {0, 1.15f, 0});
    // The armour starts hidden; the skin selector receives its transform.
    armour->SetActive(false);
    skin->armorTransform = armour->transform();
  } else {
    AddBrain<EnemySoldierStateController>(root, s);
  }
}

// The wreck: the tank in dark grey, tilted, hidden until the tank dies.
GameObject* AddWreck(GameObject* root, const UnitDef& s) {
  // Two levels: the tilt and the small lift belong to the inner model, so the wreck's own
  // transform, which the health component holds, stays level with the tank.
  GameObject* wreck = GameObject::Create("Wreck", root->transform());
  GameObject* model = art::AddModelChild(wreck->transform(), "Model", art::TankMesh(),
                                         art::SharedMaterial("wreck", Color::Hex(0x3A3A3C)), {0, 0.1f, 0},
                                         Quaternion::Euler({8, 0, 12}));
  auto* animator = model->AddComponent<Animator>();
  // The same shared controller as the living tank, so both know the same states.
  animator->SetRuntimeAnimatorController(UnitController(s.animator));
  wreck->AddComponent<DeadTankScript>();
  wreck->SetActive(false);
  return wreck;
}

// Null when the unit names no explosion.
const Prefab* Explosion(const UnitDef& s) { return s.explosion.empty() ? nullptr : PrefabRegistry::Find(s.explosion); }

// Unlike a soldier, a tank takes its body sizes and muzzle as given, without `scale`.
void BuildTank(GameObject* root, const UnitDef& s) {
  const bool ally = s.ally;
  root->SetLayer(ally ? kArmyLayer : kEnemyLayer);
  AddAnimatedModel(root, art::TankMesh(ally ? art::Team::Ally : art::Team::Enemy),
                   art::SharedMaterial("white", Color::white()), UnitController(s.animator));
  AddBody(root, s, s.bodyRadius, s.bodyHeight, s.agentRadius);
  if (auto* capsule = root->GetComponent<CapsuleCollider>()) {
    capsule->SetDirection(2);  // lying along the hull
    // Replaces the centre set by AddBody. Once the capsule lies down its height runs along z, so
    // half of it no longer says how far the centre is above the ground.
    capsule->SetCenter({0, 1.0f, 0});
  }
  Transform* muzzle = AddMuzzle(root, s.muzzle);
  GameObject* wreck = AddWreck(root, s);
  // The two tank health classes name their wreck field differently, so each branch fills its own
  // type; the shared fields follow through the base pointer.
  AlliesHealth* health = nullptr;
  if (ally) {
    auto* tank = root->AddComponent<AllyTankHealth>();
    tank->destroyParticles = Explosion(s);
    tank->deadTank = wreck->transform();
    health = tank;
  } else {
    auto* tank = root->AddComponent<EnemyTankHealth>();
    tank->destroyParticles = Explosion(s);
    tank->deadTankTransform = wreck->transform();
    health = tank;
  }
  health->unitType = static_cast<UnitType>(s.unitType);
  health->maxHealth = s.maxHealth;
  health->deathDelay = s.deathDelay;
  AddGun(root, s, muzzle);
  if (!s.drop.empty()) AddCoin(root, s.drop.c_str(), health);
  if (ally) {
    AddBrain<TankStateController>(root, s);
    root->AddComponent<AllySetupScript>()->unitType = health->unitType;
  } else {
    AddBrain<EnemyTankStateController>(root, s);
  }
}

// `Script` decides whose round it is and `targetLayers` is a bit mask of the layers it may hit;
// the caller must pass a matching pair.
template <class Script>
void BuildProjectile(GameObject* root, const ProjectileDef& p, uint32_t targetLayers) {
  auto* b = root->AddComponent<Script>();
  const float size = p.size;
  auto material = art::SharedMaterial(p.areaDamage ? "shell" : "bullet", p.colour);
  GameObject* round = art::NoShadow(art::AddModelChild(root->transform(), "Round", MeshFactory::Sphere(size, 6, 4), material));
  GameObject* tracer =
      art::NoShadow(art::AddModelChild(root->transform(), "Tracer", MeshFactory::Box({size, size, size * 4}), material));
  // Both shapes are built for every projectile and handed over in the order round, tracer. The
  // tracer is four times as long as it is wide: a size of 0.1 gives 0.1 by 0.1 by 0.4 along z.
  b->bulletSkins = {round->transform(), tracer->transform()};
  b->impactParticles = PrefabRegistry::Find(p.impact);
  b->bulletSpeed = p.speed;
  b->isAOE = p.areaDamage;
  b->targetLayers = targetLayers;
}

void BuildEffect(GameObject* root, const BurstDef& e) {
  auto* ps = root->AddComponent<ParticleSystem>();
  ps->looping = false;
  ps->playOnAwake = false;
  ps->duration = e.duration;
  // With no steady emission the burst below is the only source of particles, and `maxParticles`
  // equals its count so that it fits whole.
  ps->rateOverTime = 0.0f;
  ps->bursts = {ParticleBurst{0.0f, e.count, 1, 0.01f}};
  // The low factors are fractions of the upper bound: a lifetime of 0.5 with a low factor of 0.4
  // gives 0.2 to 0.5 seconds.
  ps->startLifetime = ParticleRange(e.lifetime * e.lifetimeLow, e.lifetime);
  ps->startSpeed = ParticleRange(e.speed * e.speedLow, e.speed);
  ps->startSize = ParticleRange(e.size * e.sizeLow, e.size);
  ps->startColor = e.colour;
  ps->startColor2 = e.colour2;
  ps->shape = ParticleShape::Sphere;
  ps->radius = e.radius;
  ps->blend = ParticleBlend::Additive;
  ps->maxParticles = e.count;
  // Counted from the longest particle life, so even the last particles fade before the time is up.
  root->AddComponent<UnitEffect>()->lifetime = e.lifetime + e.linger;
}

// The tag does three jobs: it marks the object, names the shared material and picks the motion
// script. Any tag other than the silver one gets the gold coin's script.
void BuildCoin(GameObject* root, const CoinDef& c) {
  const char* tag = c.tag.c_str();
  root->SetTag(tag);
  art::NoShadow(art::AddModelChild(root->transform(), "Model", art::CoinMesh(), art::SharedMaterial(tag, c.colour)));
  auto* trigger = root->AddComponent<SphereCollider>();
  trigger->SetRadius(c.pickupRadius);
  // A trigger reports overlaps without pushing anything away, so a coin does not block whoever
  // walks over it.
  trigger->SetIsTrigger(true);
  // The coin's own motion: lining up on the figure's stack, flying into pay spots.
  if (c.tag == tags::kSilverCoin)
    root->AddComponent<griscoin>();
  else
    root->AddComponent<goldcoin>();
}

}  // namespace

// Needs only the tuning, no AI states, so it can run alone.
void RegisterCoinTemplates() {
  for (const CoinDef& c : Units().coins)
    PrefabRegistry::Register(c.id, {c.name, [c](GameObject* g) { BuildCoin(g, c); }});
}

// Every check comes before the first registration, so a false result leaves no template of this
// call behind. `error` may be null.
bool RegisterUnitTemplates(std::string* error) {
  AssetErrors errors;
  RegisterAIActionsAndDecisions();
  // One known state stands for the whole set: if it is present, the files are not loaded again.
  // Actions and decisions are registered beforehand so that they exist when the states load.
  if (!AssetDatabase::Find<AIState>("AllySoldier.Start") && !LoadAIStates(&errors)) {
    if (error) *error = errors.first();
    return false;
  }
  const UnitTuning& units = Units();
  if (units.units.empty()) {
    if (error) *error = AssetDatabase::ContentRoot() + "/units/units.json: no unit templates loaded";
    return false;
  }
  // Checked here because AddBrain looks the states up without testing the result.
  for (const UnitDef& u : units.units) {
    for (const char* part : {".Start", ".Remain"}) {
      if (!AssetDatabase::Find<AIState>(u.states + part)) {
        if (error) *error = AssetDatabase::ContentRoot() + "/ai: no state " + u.states + part;
        return false;
      }
    }
  }
  // By layer number, so the masks hold even when the layer names are set up later.
  constexpr uint32_t army = 1u << kArmyLayer;
  // Layer n is bit n, so layer 3 would give the mask 8.
  constexpr uint32_t enem = 1u << kEnemyLayer;
  RegisterCoinTemplates();
  for (const BurstDef& e : Effects().bursts)
    PrefabRegistry::Register(e.id, {e.name, [e](GameObject* g) { BuildEffect(g, e); }});
  // An ally round gets the enemy mask and an enemy round the army mask.
  for (const ProjectileDef& p : units.projectiles) {
    if (p.ally)
      PrefabRegistry::Register(p.id, {p.name, [p](GameObject* g) { BuildProjectile<AllyBulletScript>(g, p, enem); }});
    else
      PrefabRegistry::Register(p.id, {p.name, [p](GameObject* g) { BuildProjectile<BulletScript>(g, p, army); }});
  }
  for (const UnitDef& u : units.units) {
    if (u.tank)
      PrefabRegistry::Register(u.id, {u.name, [u](GameObject* g) { BuildTank(g, u); }});
    else
      PrefabRegistry::Register(u.id, {u.name, [u](GameObject* g) { BuildSoldier(g, u); }});
  }
  RegisterSteeringTemplates();
  return true;
}

}  // namespace fl::content
