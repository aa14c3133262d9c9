/*
 * Reads the tuning of the steering units from JSON into one shared table and turns it into prefab
 * templates, whose builder functions assemble units, rounds and scorch marks from components.
 * Registration copies each unit and round definition into its template, while body lifetime and
 * scorch values come from the shared table when an object is built. Builders also look up bullets,
 * bursts and the scorch mark by id at that moment, so these must be registered before a unit is
 * built. Units keep a fixed child order: model, hidden burst, dead body.
 */
#include "content/units/SteeringUnits.h"

#include <algorithm>

#include "content/DefinitionFile.h"
#include "content/art/Models.h"
#include "content/effects/Effects.h"
#include "content/level/LevelContent.h"
#include "content/units/UnitStats.h"
#include "content/units/UnitTemplates.h"
#include "engine/anim/Animator.h"
#include "engine/core/Assets.h"
#include "engine/core/Prefab.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/MeshFactory.h"
#include "game/player/healthctr.h"
#include "game/presentation/DestroyAfterTime.h"
#include "game/units/bulletctr.h"
#include "game/units/bullettank.h"
#include "game/units/bullettankenem.h"
#include "game/units/enemyarmy.h"
#include "game/units/tankctr.h"
#include "game/units/tankenem.h"

namespace fl::content {

namespace {

// Holds default values until a load succeeds. The loaded flag is also set after a failed first
// load, so it means "tried", not "valid".
Tuning<SteeringTuning> gSteering;

// Takes the reader by value, so a caller can hand over the result of Child directly.
SteeringBody ReadBody(AssetReader r) {
  SteeringBody b;
  b.radius = PositiveFloat(r, "radius");
  b.height = PositiveFloat(r, "height");
  b.agentRadius = PositiveFloat(r, "agentRadius");
  b.turnSpeed = PositiveFloat(r, "turnSpeed");
  b.acceleration = PositiveFloat(r, "acceleration");
  return b;
}

// `soldier`: the fields only soldiers have; `moves`: it has a navigation agent.
SteeringUnitDef ReadUnit(AssetReader r, bool soldier, bool moves) {
  SteeringUnitDef u;
  u.id = r.String("id");
  u.name = r.String("name");
  u.maxHealth = PositiveInt(r, "maxHealth");
  u.bullet = r.String("bullet");
  u.deathEffect = r.String("deathEffect");
  u.body = ReadBody(r.Child("body"));
  // The enemy tank is read with moves false, so its speed stays 0 and the file need not give one.
  if (moves) u.movingSpeed = PositiveFloat(r, "movingSpeed");
  if (soldier) {
    u.animator = r.String("animator");
    u.scale = PositiveFloat(r, "scale");
    u.bulletDamage = NonNegativeInt(r, "bulletDamage");
    u.waitMin = PositiveFloat(r, "shootingWaitTimeMin");
    u.waitMax = PositiveFloat(r, "shootingWaitTimeMax");
    // Equal limits are accepted; a minimum of 2 with a maximum of 1.5 is reported.
    if (u.waitMax < u.waitMin) r.Fail("shootingWaitTimeMax", "must not be below shootingWaitTimeMin");
    // FindAnimator goes through Units(), so this check loads units.json if that has not been tried
    // yet.
    if (!u.animator.empty() && !FindAnimator(u.animator))
      r.Fail("animator", "unknown animator \"" + u.animator + "\" (units.json)");
  } else if (r.Has("muzzle")) {
    // The muzzle is optional and read for tanks only; BuildAllyTank is the builder that uses it.
    u.muzzle = Position(r, "muzzle");
  }
  // Burst names are checked only once the effects are loaded, so a problem with the effects does
  // not add an error for each id that refers to them.
  if (EffectsLoaded() && !u.deathEffect.empty() && !FindBurst(u.deathEffect))
    r.Fail("deathEffect", "unknown burst effect \"" + u.deathEffect + "\"");
  return u;
}

void ReadSteering(AssetReader& r, SteeringTuning& t) {
  for (AssetReader& item : r.Array("rounds")) {
    SteeringRoundDef d;
    d.id = item.String("id");
    d.name = item.String("name");
    // Enum gives the index of the matched word, so 1 means Ally and any other result counts as
    // Enemy.
    d.ally = item.Enum("team", {"Enemy", "Ally"}) == 1;
    d.shell = item.Enum("kind", {"Bullet", "Shell"}) == 1;
    d.colour = HexColour(item, "colour");
    d.size = PositiveFloat(item, "size");
    d.impact = item.String("impact");
    if (EffectsLoaded() && !FindBurst(d.impact)) item.Fail("impact", "unknown burst effect \"" + d.impact + "\"");
    t.rounds.push_back(std::move(d));
  }
  t.enemySoldier = ReadUnit(r.Child("enemySoldier"), true, true);
  t.enemyTank = ReadUnit(r.Child("enemyTank"), false, false);
  t.allyTank = ReadUnit(r.Child("allyTank"), false, true);
  // Families stay paired: soldiers fire bullets, tanks fire shells, each at the other side.
  struct Use {
    const char* key;
    const SteeringUnitDef& unit;
    bool ally, shell;
  };
  // Each row states the team and kind that the unit's round must have. For enemyTank that is ally
  // false and shell true, so a Bullet, or a Shell of team Ally, is reported.
  for (const Use& use : {Use{"enemySoldier", t.enemySoldier, false, false}, Use{"enemyTank", t.enemyTank, false, true},
                         Use{"allyTank", t.allyTank, true, true}}) {
    auto it = std::find_if(t.rounds.begin(), t.rounds.end(),
                           [&](const SteeringRoundDef& d) { return d.id == use.unit.bullet; });
    // Opened again by key so that the error is attached to this unit's own entry and not to the
    // whole file.
    AssetReader unit = r.Child(use.key);
    if (it == t.rounds.end())
      unit.Fail("bullet", "unknown round \"" + use.unit.bullet + "\"");
    else if (it->ally != use.ally || it->shell != use.shell)
      unit.Fail("bullet", "\"" + use.unit.bullet + "\" is not an " + (use.ally ? "ally " : "enemy ") +
                              (use.shell ? "shell" : "bullet"));
  }
  t.bodyLifetime = PositiveFloat(r, "bodyLifetime");
  AssetReader scorch = r.Child("scorch");
  t.scorchId = scorch.String("id");
  t.scorchColour = HexColour(scorch, "colour");
  t.scorchRadius = PositiveFloat(scorch, "radius");
  t.scorchLifetime = PositiveFloat(scorch, "lifetime");
}

// Child 1 of a unit or shell: a hidden holder of a burst. The burst plays when the
// holder is first shown; the holder goes a little after it.
void AddHiddenBurst(Transform* parent, const std::string& id, const char* name) {
  GameObject* holder = GameObject::Create(name, parent);
  holder->transform()->SetLocalPosition({0, 1.0f, 0});
  // Hidden before the burst is added, so the burst does not start while the unit is being built.
  holder->SetActive(false);
  const BurstDef* def = FindBurst(id);
  // Covers the burst, its linger and half a second more: a lifetime of 0.8 and a linger of 0.4
  // give 1.7 s. An unknown id falls back to 2 s.
  holder->AddComponent<DestroyAfterTime>()->destroyTime = def ? def->lifetime + def->linger + 0.5f : 2.0f;
  // Without a registered burst the holder stays empty but still takes its place as a child, so the
  // children after it keep their index.
  if (const Prefab* burst = PrefabRegistry::Find(id)) Instantiate(burst, holder->transform());
}

// Child 2: the dead body (or wreck), hidden while the unit lives; it stays a few seconds.
void AddBody(Transform* parent, std::shared_ptr<Mesh> mesh, Quaternion lying, Vector3 scale) {
  const SteeringTuning& t = Steering();
  GameObject* body = art::AddModelChild(parent, "DeadBody", std::move(mesh),
                                        art::SharedMaterial("wreck", Color::Hex(0x3A3A3C)), {0, 0.1f, 0}, lying, scale);
  // Read when the unit is built, so a reloaded lifetime applies to units built after the reload.
  body->AddComponent<DestroyAfterTime>()->destroyTime = t.bodyLifetime;
  body->SetActive(false);
}

// An upright capsule is centred at half its scaled height, so it stands on the root: height 2 at
// scale 1.5 is 3 tall with its centre at 1.5. Lengthwise, the height becomes the length along the
// body, so the centre stays at a fixed 1.0 instead.
void AddCapsule(GameObject* root, const SteeringBody& b, float scale, bool lengthwise) {
  auto* capsule = root->AddComponent<CapsuleCollider>();
  capsule->SetRadius(b.radius * scale);
  capsule->SetHeight(b.height * scale);
  capsule->SetCenter({0, lengthwise ? 1.0f : b.height * scale * 0.5f, 0});
  if (lengthwise) capsule->SetDirection(2);
}

// Radius and height grow with the model's scale; speed, turning and acceleration stay as written
// in the file.
void AddAgent(GameObject* root, const SteeringUnitDef& u, float scale) {
  auto* agent = root->AddComponent<NavMeshAgent>();
  agent->radius = u.body.agentRadius * scale;
  agent->height = u.body.height * scale;
  agent->speed = u.movingSpeed;
  agent->angularSpeed = u.body.turnSpeed;
  agent->acceleration = u.body.acceleration;
}

// Sets both values, so the unit starts at full health.
void AddHealth(GameObject* root, int maxHealth) {
  auto* h = root->AddComponent<healthctr>();
  h->maxHealth = maxHealth;
  h->health = maxHealth;
}

// The calls that add children must keep their order, since the burst has to be child 1 and the
// body child 2. A new child belongs after them.
void BuildEnemySoldier(GameObject* root, const SteeringUnitDef& u) {
  root->SetLayer(kEnemyLayer);
  const Vector3 scale = Vector3::one() * u.scale;
  GameObject* model =
      art::AddModelChild(root->transform(), "Model", art::SoldierMesh(art::Team::Enemy),
                         art::SharedMaterial("white", Color::white()), {}, Quaternion::identity(), scale);
  model->AddComponent<Animator>()->SetRuntimeAnimatorController(UnitController(u.animator));
  AddHiddenBurst(root->transform(), u.deathEffect, "DeathEffect");
  AddBody(root->transform(), art::SoldierMesh(art::Team::Enemy), Quaternion::Euler({-90, 0, 0}), scale);
  AddCapsule(root, u.body, u.scale, false);
  AddAgent(root, u, u.scale);
  AddHealth(root, u.maxHealth);
  auto* c = root->AddComponent<enemyarmy>();
  c->bullet = PrefabRegistry::Find(u.bullet);
  c->lr = 1u << kArmyLayer;
  c->shootingWaitTimeMin = u.waitMin;
  c->shootingWaitTimeMax = u.waitMax;
  c->bulletDamage = u.bulletDamage;
}

// The part both tanks share. It builds at scale 1 and does not look at u.scale, which is read for
// soldiers only. The callers add the unit's script and, for the ally tank, the agent and muzzle.
void BuildTankBase(GameObject* root, const SteeringUnitDef& u, bool ally) {
  root->SetLayer(ally ? kArmyLayer : kEnemyLayer);
  art::AddModelChild(root->transform(), "Model", art::TankMesh(ally ? art::Team::Ally : art::Team::Enemy),
                     art::SharedMaterial("white", Color::white()));
  AddHiddenBurst(root->transform(), u.deathEffect, "DeathEffect");
  AddBody(root->transform(), art::TankMesh(), Quaternion::Euler({8, 0, 12}), Vector3::one());
  AddCapsule(root, u.body, 1.0f, true);
  AddHealth(root, u.maxHealth);
}

// Adds no navigation agent, which matches ReadUnit being called with moves false for this unit.
void BuildEnemyTank(GameObject* root, const SteeringUnitDef& u) {
  BuildTankBase(root, u, false);
  auto* c = root->AddComponent<tankenem>();
  c->bullet = PrefabRegistry::Find(u.bullet);
  c->lr = 1u << kArmyLayer;
  c->groundEffect = PrefabRegistry::Find(Steering().scorchId);
}

void BuildAllyTank(GameObject* root, const SteeringUnitDef& u) {
  BuildTankBase(root, u, true);
  AddAgent(root, u, 1.0f);
  // Created after the shared part, so it becomes child 3 and leaves the burst and the wreck at 1
  // and 2.
  GameObject* muzzle = GameObject::Create("Muzzle", root->transform());
  muzzle->transform()->SetLocalPosition(u.muzzle);
  auto* c = root->AddComponent<tankctr>();
  c->bullet = PrefabRegistry::Find(u.bullet);
  c->pos = muzzle->transform();
  c->groundEffect = PrefabRegistry::Find(Steering().scorchId);
}

// Bullets: two looks, one kept. Shells: look, hidden burst (child 1), second look.
void BuildRound(GameObject* root, const SteeringRoundDef& d) {
  auto material = art::SharedMaterial(d.shell ? "shell" : "bullet", d.colour);
  // A bit mask, not a layer number: for a layer numbered 8 it would be 256. It holds one bit, the
  // layer of the opposing side.
  const uint32_t targets = d.ally ? (1u << kEnemyLayer) : (1u << kArmyLayer);
  Transform* r = root->transform();
  art::NoShadow(art::AddModelChild(r, "Round", MeshFactory::Sphere(d.size, 6, 4), material));
  // Added between the two looks so that it becomes child 1 of a shell. A bullet has no burst, so
  // its tracer is child 1.
  if (d.shell) AddHiddenBurst(r, d.impact, "Burst");
  art::NoShadow(art::AddModelChild(r, "Tracer", MeshFactory::Box({d.size, d.size, d.size * 4}), material));
  // Looked up when the round is built. Only the two shell scripts receive it; bulletctr is given
  // just the layer mask.
  const Prefab* impact = PrefabRegistry::Find(d.impact);
  if (!d.shell) {
    root->AddComponent<bulletctr>()->layer = targets;
  } else if (d.ally) {
    auto* b = root->AddComponent<bullettank>();
    b->layer = targets;
    b->destroyedParticles = impact;
  } else {
    auto* b = root->AddComponent<bullettankenem>();
    b->layer = targets;
    b->destroyedParticles = impact;
  }
}

void BuildScorch(GameObject* root) {
  const SteeringTuning& t = Steering();
  // The small lift keeps the disc from lying in the same plane as the ground under it.
  art::AddModelChild(root->transform(), "Scorch", MeshFactory::Disc(t.scorchRadius, 20),
                     art::SharedMaterial("scorch", t.scorchColour), {0, 0.04f, 0});
  root->AddComponent<DestroyAfterTime>()->destroyTime = t.scorchLifetime;
}

}  // namespace

// Parses into a local tuning and moves it over only on success, so a bad file leaves the previous
// values in use.
bool LoadSteeringStats(AssetErrors* errors) {
  SteeringTuning t;
  const bool ok = ReadDefinitionFile("units/steering.json", errors, [&t](AssetReader& r) { ReadSteering(r, t); });
  if (ok) {
    gSteering.value = std::move(t);
    gSteering.loaded = true;
  }
  return ok;
}

const SteeringTuning& Steering() {
  if (!gSteering.loaded) {
    AssetErrors errors;
    if (!LoadSteeringStats(&errors)) LogProblems(errors);
    // Set even after a failure, so the problems are logged once and later calls return the
    // defaults without reading the file again.
    gSteering.loaded = true;
  }
  return gSteering.value;
}

// Definitions with an empty id are skipped; after a failed first load that leaves nothing to
// register.
void RegisterSteeringTemplates() {
  const SteeringTuning& t = Steering();
  if (!t.scorchId.empty()) PrefabRegistry::Register(t.scorchId, {"Scorch", [](GameObject* g) { BuildScorch(g); }});
  // The lambda outlives this call and a reload replaces the table, so it holds its own copy of the
  // definition. Templates already registered therefore keep their old numbers after a reload.
  for (const SteeringRoundDef& d : t.rounds)
    PrefabRegistry::Register(d.id, {d.name, [d](GameObject* g) { BuildRound(g, d); }});
  if (!t.enemySoldier.id.empty())
    PrefabRegistry::Register(t.enemySoldier.id,
                             {t.enemySoldier.name, [u = t.enemySoldier](GameObject* g) { BuildEnemySoldier(g, u); }});
  if (!t.enemyTank.id.empty())
    PrefabRegistry::Register(t.enemyTank.id,
                             {t.enemyTank.name, [u = t.enemyTank](GameObject* g) { BuildEnemyTank(g, u); }});
  if (!t.allyTank.id.empty())
    PrefabRegistry::Register(t.allyTank.id,
                             {t.allyTank.name, [u = t.allyTank](GameObject* g) { BuildAllyTank(g, u); }});
}

}  // namespace fl::content
