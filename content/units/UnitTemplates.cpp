#include "content/units/UnitTemplates.h"

#include <memory>

#include "content/art/Models.h"
#include "content/player/PowerupField.h"
#include "content/level/LevelContent.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ProceduralClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Assets.h"
#include "engine/core/Prefab.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/ParticleSystem.h"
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
#include "game/economy/goldcoin.h"
#include "game/economy/griscoin.h"
#include "game/presentation/SoundManager.h"
#include "game/units/ai/AIAssets.h"
#include "game/units/ai/AIState.h"
#include "game/units/ai/EnemyTankStateController.h"
#include "game/units/ai/TankStateController.h"

namespace fl::content {

namespace {

// The unit's own gun-shot source (its pitch varies per shot). Many units fire at
// once, so it is quiet; with sound effects off it is silent.
AudioSource* ShotSource(GameObject* root) {
  auto* src = root->AddComponent<AudioSource>();
  src->SetPlayOnAwake(false);
  if (SoundManager* sm = SoundManager::instance.get())
    for (const Sounds& snd : sm->sounds)
      if (snd.name == "shot") src->SetClip(snd.clip);
  src->SetVolume(PlayerPrefs::GetInt("Sound", 1) == 1 ? 0.25f : 0.0f);
  return src;
}

// Tuning of one unit template.
struct UnitStats {
  const char* states;  // AI file prefix: "<prefix>.Start" and "<prefix>.Remain"
  int maxHealth;
  int bulletDamage;
  float shootingSpeed;  // seconds between shots; never 0 (that would fire every frame)
  float movingSpeed;
  float shootingDistance;  // below the zone radius of 15, so the enemies can answer
  bool aoe;
  float aoeRadius;
  const char* bullet;  // projectile template id
};

constexpr UnitStats kAllySoldier{"AllySoldier", 10, 2, 1.0f, 4.5f, 8.0f, false, 0.0f, "ally_bullet"};
constexpr UnitStats kAllyTank{"AllyTank", 40, 5, 2.0f, 3.5f, 7.0f, true, 3.0f, "ally_shell"};
constexpr UnitStats kEnemySoldier{"EnemySoldier", 6, 1, 1.2f, 3.5f, 8.0f, false, 0.0f, "enemy_bullet"};
constexpr UnitStats kEnemyBigSoldier{"EnemyBigSoldier", 16, 2, 1.0f, 3.0f, 8.0f, false, 0.0f, "enemy_bullet"};
constexpr UnitStats kEnemyTank{"EnemyTank", 40, 4, 2.5f, 3.0f, 10.0f, true, 3.0f, "enemy_shell"};

std::shared_ptr<AnimatorController> SoldierController() {
  static std::shared_ptr<AnimatorController> c = [] {
    auto ctrl = AnimatorController::Create("Soldier");
    ctrl->AddState("Idle", ProceduralClips::Idle(""));
    ctrl->AddState("Run", ProceduralClips::Bob("", 0.1f, 0.35f));
    ctrl->AddState("WeaponIdle", ProceduralClips::Idle("", 0.015f, 1.2f));
    ctrl->AddState("Shoot", ProceduralClips::Recoil(""));
    ctrl->AddState("Dead", ProceduralClips::Fall(""));
    return ctrl;
  }();
  return c;
}

std::shared_ptr<AnimatorController> TankController() {
  static std::shared_ptr<AnimatorController> c = [] {
    auto ctrl = AnimatorController::Create("Tank");
    ctrl->AddState("Idle", ProceduralClips::Idle("", 0.01f, 1.5f));
    ctrl->AddState("Run", ProceduralClips::Bob("", 0.04f, 0.25f));
    ctrl->AddState("WeaponIdle", ProceduralClips::Idle("", 0.01f, 1.5f));
    ctrl->AddState("Shoot", ProceduralClips::Recoil("", 0.3f, 4.0f, 0.4f));
    ctrl->AddState("Dead", ProceduralClips::Fall("", 0.6f, 0.8f, 0.8f, 0.6f));
    return ctrl;
  }();
  return c;
}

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
  if (!coin) return;
  GameObject* c = Instantiate(coin, root->transform());
  c->transform()->SetLocalPosition({0, 0.3f, 0});
  c->SetActive(false);
  health->coin = c->transform();
}

Transform* AddMuzzle(GameObject* root, Vector3 local) {
  GameObject* muzzle = GameObject::Create("Muzzle", root->transform());
  muzzle->transform()->SetLocalPosition(local);
  return muzzle->transform();
}

template <class Controller>
Controller* AddBrain(GameObject* root, const UnitStats& s, float stoppingDistance) {
  auto* sc = root->AddComponent<Controller>();
  const std::string prefix = s.states;
  sc->currentState = AssetDatabase::Find<AIState>(prefix + ".Start");
  sc->remainInState = AssetDatabase::Find<AIState>(prefix + ".Remain");
  sc->movingSpeed = s.movingSpeed;
  sc->shootingSpeed = s.shootingSpeed;
  sc->stoppingDistance = stoppingDistance;
  sc->shootingDistance = s.shootingDistance;
  return sc;
}

UnitShooting* AddGun(GameObject* root, const UnitStats& s, Transform* muzzle) {
  auto* gun = root->AddComponent<UnitShooting>();
  gun->bulletSpawnPoint = muzzle;
  gun->bulletSound = ShotSource(root);
  gun->bulletTemplate = PrefabRegistry::Find(s.bullet);
  gun->shootingParticles = PrefabRegistry::Find("muzzle_flash");
  gun->bulletDamage = s.bulletDamage;
  gun->isAOE = s.aoe;
  if (s.aoe) gun->AOERadius = s.aoeRadius;
  return gun;
}

void AddBody(GameObject* root, float radius, float height, float agentRadius) {
  auto* capsule = root->AddComponent<CapsuleCollider>();
  capsule->SetRadius(radius);
  capsule->SetHeight(height);
  capsule->SetCenter({0, height * 0.5f, 0});
  auto* agent = root->AddComponent<NavMeshAgent>();
  agent->radius = agentRadius;
  agent->height = height;
  agent->angularSpeed = 540.0f;
  agent->acceleration = 20.0f;
}

void BuildSoldier(GameObject* root, art::Team team, const UnitStats& s, float scale, UnitType type, const char* coin) {
  root->SetLayer(team == art::Team::Ally ? kArmyLayer : kEnemyLayer);
  AddAnimatedModel(root, art::SoldierMesh(team), art::SharedMaterial("white", Color::white()), SoldierController(),
                   Vector3::one() * scale);
  AddBody(root, 0.4f * scale, 1.8f * scale, 0.45f * scale);
  Transform* muzzle = AddMuzzle(root, Vector3{0.25f, 1.2f, 0.7f} * scale);
  AlliesHealth* health =
      team == art::Team::Ally ? root->AddComponent<AlliesHealth>() : root->AddComponent<EnemiesHealth>();
  health->unitType = type;
  health->maxHealth = s.maxHealth;
  AddGun(root, s, muzzle);
  if (coin) AddCoin(root, coin, health);
}

void BuildAllySoldier(GameObject* root) {
  BuildSoldier(root, art::Team::Ally, kAllySoldier, 1.0f, UnitType::FootSoldier, nullptr);
  AddBrain<SoldierStateController>(root, kAllySoldier, 0.2f);
  root->AddComponent<AllySetupScript>()->unitType = UnitType::FootSoldier;
  AddAlliesBooster(root);
  auto* skin = root->AddComponent<AllyArmySkinSelector>();
  GameObject* armour =
      art::AddModelChild(root->transform(), "Armor", MeshFactory::Box({0.62f, 0.5f, 0.42f}),
                         art::SharedMaterial("ally_trim", art::TeamTrim(art::Team::Ally)), {0, 1.15f, 0});
  armour->SetActive(false);
  skin->armorTransform = armour->transform();
}

void BuildEnemySoldier(GameObject* root) {
  BuildSoldier(root, art::Team::Enemy, kEnemySoldier, 1.0f, UnitType::FootSoldier, "silver_coin");
  AddBrain<EnemySoldierStateController>(root, kEnemySoldier, 0.2f);
}

void BuildEnemyBigSoldier(GameObject* root) {
  BuildSoldier(root, art::Team::Enemy, kEnemyBigSoldier, 1.5f, UnitType::BigSoldier, "gold_coin");
  AddBrain<EnemySoldierStateController>(root, kEnemyBigSoldier, 0.2f);
}

// The wreck: the tank in dark grey, tilted, hidden until the tank dies.
GameObject* AddWreck(GameObject* root) {
  GameObject* wreck = GameObject::Create("Wreck", root->transform());
  GameObject* model = art::AddModelChild(wreck->transform(), "Model", art::TankMesh(),
                                         art::SharedMaterial("wreck", Color::Hex(0x3A3A3C)), {0, 0.1f, 0},
                                         Quaternion::Euler({8, 0, 12}));
  auto* animator = model->AddComponent<Animator>();
  animator->SetRuntimeAnimatorController(TankController());
  wreck->AddComponent<DeadTankScript>();
  wreck->SetActive(false);
  return wreck;
}

void BuildTank(GameObject* root, art::Team team, const UnitStats& s) {
  const bool ally = team == art::Team::Ally;
  root->SetLayer(ally ? kArmyLayer : kEnemyLayer);
  AddAnimatedModel(root, art::TankMesh(team), art::SharedMaterial("white", Color::white()), TankController());
  AddBody(root, 1.3f, 2.6f, 1.4f);
  if (auto* capsule = root->GetComponent<CapsuleCollider>()) {
    capsule->SetDirection(2);
    capsule->SetCenter({0, 1.0f, 0});
  }
  Transform* muzzle = AddMuzzle(root, {0, 1.4f, 2.0f});
  GameObject* wreck = AddWreck(root);
  if (ally) {
    auto* health = root->AddComponent<AllyTankHealth>();
    health->unitType = UnitType::Tank;
    health->maxHealth = s.maxHealth;
    health->destroyParticles = PrefabRegistry::Find("tank_explosion");
    health->deadTank = wreck->transform();
  } else {
    auto* health = root->AddComponent<EnemyTankHealth>();
    health->unitType = UnitType::Tank;
    health->maxHealth = s.maxHealth;
    health->destroyParticles = PrefabRegistry::Find("tank_explosion");
    health->deadTankTransform = wreck->transform();
  }
  AddGun(root, s, muzzle);
}

void BuildAllyTank(GameObject* root) {
  BuildTank(root, art::Team::Ally, kAllyTank);
  AddBrain<TankStateController>(root, kAllyTank, 0.5f);
  root->AddComponent<AllySetupScript>()->unitType = UnitType::Tank;
}

void BuildEnemyTank(GameObject* root) {
  BuildTank(root, art::Team::Enemy, kEnemyTank);
  AddBrain<EnemyTankStateController>(root, kEnemyTank, 0.5f);
}

template <class Script>
void BuildProjectile(GameObject* root, Color color, float size, bool aoe, uint32_t targetLayers) {
  auto* b = root->AddComponent<Script>();
  auto material = art::SharedMaterial(aoe ? "shell" : "bullet", color);
  GameObject* round = art::AddModelChild(root->transform(), "Round", MeshFactory::Sphere(size, 6, 4), material);
  GameObject* tracer =
      art::AddModelChild(root->transform(), "Tracer", MeshFactory::Box({size, size, size * 4}), material);
  b->bulletSkins = {round->transform(), tracer->transform()};
  b->impactParticles = PrefabRegistry::Find(aoe ? "shell_impact" : "bullet_impact");
  b->bulletSpeed = aoe ? 18.0f : 24.0f;
  b->isAOE = aoe;
  b->targetLayers = targetLayers;
}

void BuildEffect(GameObject* root, Color color, int count, float speed, float size, float life) {
  auto* ps = root->AddComponent<ParticleSystem>();
  ps->looping = false;
  ps->playOnAwake = false;
  ps->duration = 0.2f;
  ps->rateOverTime = 0.0f;
  ps->bursts = {ParticleBurst{0.0f, count, 1, 0.01f}};
  ps->startLifetime = ParticleRange(life * 0.5f, life);
  ps->startSpeed = ParticleRange(speed * 0.5f, speed);
  ps->startSize = ParticleRange(size * 0.6f, size);
  ps->startColor = color;
  ps->startColor2 = Color::Hex(0xFFE38A);
  ps->shape = ParticleShape::Sphere;
  ps->radius = 0.2f;
  ps->blend = ParticleBlend::Additive;
  ps->maxParticles = count;
  root->AddComponent<UnitEffect>()->lifetime = life + 0.3f;
}

void BuildCoin(GameObject* root, Color color, const char* tag) {
  root->SetTag(tag);
  art::AddModelChild(root->transform(), "Model", art::CoinMesh(), art::SharedMaterial(tag, color));
  auto* trigger = root->AddComponent<SphereCollider>();
  trigger->SetRadius(0.6f);
  trigger->SetIsTrigger(true);
  // The coin's own motion: lining up on the figure's stack, flying into pay spots.
  if (std::string_view(tag) == "griscoin")
    root->AddComponent<griscoin>();
  else
    root->AddComponent<goldcoin>();
}

}  // namespace

void RegisterCoinTemplates() {
  PrefabRegistry::Register("silver_coin",
                           {"SilverCoin", [](GameObject* g) { BuildCoin(g, Color::Hex(0xC9CFD6), "griscoin"); }});
  PrefabRegistry::Register("gold_coin",
                           {"GoldCoin", [](GameObject* g) { BuildCoin(g, Color::Hex(0xF5C542), "goldcoin"); }});
}

bool RegisterUnitTemplates(std::string* error) {
  AssetErrors errors;
  RegisterAIActionsAndDecisions();
  if (!AssetDatabase::Find<AIState>("AllySoldier.Start") && !LoadAIStates(&errors)) {
    if (error) *error = errors.first();
    return false;
  }
  for (const char* prefix : {"AllySoldier", "AllyTank", "EnemySoldier", "EnemyBigSoldier", "EnemyTank"}) {
    for (const char* part : {".Start", ".Remain"}) {
      if (!AssetDatabase::Find<AIState>(std::string(prefix) + part)) {
        if (error) *error = AssetDatabase::ContentRoot() + "/ai: no state " + prefix + part;
        return false;
      }
    }
  }
  // By layer number, so the masks hold even when the layer names are set up later.
  constexpr uint32_t army = 1u << kArmyLayer;
  constexpr uint32_t enem = 1u << kEnemyLayer;
  RegisterCoinTemplates();
  PrefabRegistry::Register("muzzle_flash", {"MuzzleFlash", [](GameObject* g) {
                                              BuildEffect(g, Color::Hex(0xFFB340), 6, 2.0f, 0.25f, 0.15f);
                                            }});
  PrefabRegistry::Register("bullet_impact", {"BulletImpact", [](GameObject* g) {
                                               BuildEffect(g, Color::Hex(0xFFD9A0), 8, 3.0f, 0.2f, 0.3f);
                                             }});
  PrefabRegistry::Register("shell_impact", {"ShellImpact", [](GameObject* g) {
                                              BuildEffect(g, Color::Hex(0xFF7A1A), 24, 6.0f, 0.6f, 0.6f);
                                            }});
  PrefabRegistry::Register("tank_explosion", {"TankExplosion", [](GameObject* g) {
                                                BuildEffect(g, Color::Hex(0xFF6A00), 40, 7.0f, 0.9f, 0.9f);
                                              }});
  PrefabRegistry::Register("ally_bullet", {"AllyBullet", [](GameObject* g) {
                                             BuildProjectile<AllyBulletScript>(g, Color::Hex(0xFFE38A), 0.08f, false,
                                                                               enem);
                                           }});
  PrefabRegistry::Register("ally_shell", {"AllyShell", [](GameObject* g) {
                                            BuildProjectile<AllyBulletScript>(g, Color::Hex(0x244C9E), 0.18f, true,
                                                                              enem);
                                          }});
  PrefabRegistry::Register("enemy_bullet", {"EnemyBullet", [](GameObject* g) {
                                              BuildProjectile<BulletScript>(g, Color::Hex(0xFFB0A0), 0.08f, false,
                                                                            army);
                                            }});
  PrefabRegistry::Register("enemy_shell", {"EnemyShell", [](GameObject* g) {
                                             BuildProjectile<BulletScript>(g, Color::Hex(0x8E2A22), 0.18f, true, army);
                                           }});
  PrefabRegistry::Register("ally_soldier", {"AllySoldier", BuildAllySoldier});
  PrefabRegistry::Register("ally_tank", {"AllyTank", BuildAllyTank});
  PrefabRegistry::Register("enemy_soldier", {"EnemySoldier", BuildEnemySoldier});
  PrefabRegistry::Register("enemy_big_soldier", {"EnemyBigSoldier", BuildEnemyBigSoldier});
  PrefabRegistry::Register("enemy_tank", {"EnemyTank", BuildEnemyTank});
  return true;
}

}  // namespace fl::content
