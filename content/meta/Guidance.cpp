/*
 * Reads the tutorial settings into one shared Guidance and turns them into triggers, hint
 * components and a spawn animation on the base. LoadGuidance has to run before the two build
 * functions, which otherwise work from the struct's defaults. BuildGuidance looks up buildings and
 * unlock boxes by name, so they must already stand under the base. BuildBaseSpawn wires the
 * growing tween and the confetti to the component that plays them.
 */
#include "content/meta/Guidance.h"

#include "content/ui/TutorialWindow.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenPlayer.h"
#include "game/core/LevelLoadManager.h"
#include "game/economy/instantbox.h"
#include "game/meta/Level1GunBuildingTutorial.h"
#include "game/meta/Level2HealthPadTutorial.h"
#include "game/meta/SetTutorialArrowToNextPositionOnActivation.h"
#include "game/meta/TagsCollision.h"
#include "game/meta/TutorialArrowManager.h"
#include "game/player/PlaySpawnAnimation.h"
#include "game/player/SpawnCelebrationParticles.h"
#include "game/presentation/firsttags.h"

namespace fl::content {

namespace {

Guidance gGuidance;

// Limits for the base-local positions read from the file; a trigger's size has limits of its own.
const Vector3 kBaseMin{-40, -5, -40};
const Vector3 kBaseMax{40, 20, 40};

// The building of that name under the base (the barracks stands inside its lot).
Transform* FindBuilding(Transform* baseRoot, const std::string& name) {
  // Looks at direct children only and takes the first match. Null means the base has no such
  // building, which callers must check.
  for (Transform* child : baseRoot->children())
    if (child->gameObject()->name() == name) return child;
  return nullptr;
}

// The unlock box that reveals `building`.
Transform* FindBoxOf(Transform* baseRoot, const std::string& building) {
  // Matches the name of the object a box points to through `gm`, not the name of the box itself.
  // Boxes without a `gm` are skipped.
  for (instantbox* box : baseRoot->gameObject()->GetComponentsInChildren<instantbox>(true))
    if (box->gm && box->gm->name() == building) return box->transform();
  return nullptr;
}

// Confetti in the team's colours and gold, one burst, gone after 3 s.
const Prefab* ConfettiTemplate() {
  // The static registers the template on the first call; later calls return the same pointer.
  static const Prefab* prefab =
      PrefabRegistry::Register("spawn_confetti", Prefab{"Confetti", [](GameObject* root) {
                                                          auto* ps = root->AddComponent<ParticleSystem>();
                                                          ps->looping = false;
                                                          ps->duration = 1.0f;
                                                          // No steady stream: the particles come from the
                                                          // burst alone.
                                                          ps->rateOverTime = 0.0f;
                                                          ps->bursts = {ParticleBurst{0.0f, 40, 1, 0.01f}};
                                                          ps->startLifetime = ParticleRange(0.9f, 1.4f);
                                                          ps->startSpeed = ParticleRange(4.0f, 7.0f);
                                                          ps->startSize = ParticleRange(0.25f, 0.45f);
                                                          ps->startColor = Color::Hex(0x3B7DFF);
                                                          ps->startColor2 = Color::Hex(0xF5C542);
                                                          ps->gravityModifier = 0.6f;
                                                          ps->drag = 1.0f;
                                                          ps->shape = ParticleShape::Sphere;
                                                          ps->radius = 0.4f;
                                                          ps->blend = ParticleBlend::Alpha;
                                                          ps->maxParticles = 40;
                                                          // The burst comes at time 0 and a particle lives 1.4
                                                          // s at most, so the object outlasts them all. Longer
                                                          // lifetimes need a longer delay here.
                                                          Destroy(root, 3.0f);
                                                        }});
  return prefab;
}

}  // namespace

// Replaces the shared settings as a whole or leaves them at their defaults. `errors` is
// dereferenced, so it must not be null.
void LoadGuidance(AssetErrors* errors) {
  // Reset first, so a failed load leaves defaults and not the values of an earlier load.
  gGuidance = Guidance{};
  const std::string file = AssetDatabase::ContentRoot() + "/tutorial/guidance.json";
  // `errors` may already hold messages from other loaders, so a failed read is recognised by the
  // count having changed and not by the list being non-empty.
  const size_t before = errors->messages.size();
  JsonValue root = AssetDatabase::ReadFile(file, errors);
  if (errors->messages.size() != before) return;
  AssetReader r(root, file, "$", errors);
  // Values gather in a local, whose defaults also serve as the fallbacks passed to the reader.
  Guidance g;
  g.playerPlacePosition = r.Vec3("playerPlacePosition", g.playerPlacePosition, kBaseMin, kBaseMax);
  AssetReader spawn = r.Child("baseSpawn");
  if (spawn.ok()) {
    g.baseStartScale = spawn.Float("startScale", g.baseStartScale, 0.01f, 1);
    g.baseSpawnSeconds = spawn.Float("seconds", g.baseSpawnSeconds, 0.05f, 5);
    for (AssetReader& at : spawn.Array("confettiPositions", false))
      g.confettiPositions.push_back(at.AsVec3({}, kBaseMin, kBaseMax));
  }
  AssetReader trigger = r.Child("barracksTrigger");
  if (trigger.ok()) {
    g.barracksTriggerCenter = trigger.Vec3("center", g.barracksTriggerCenter, kBaseMin, kBaseMax);
    g.barracksTriggerSize = trigger.Vec3("size", g.barracksTriggerSize, {0.5f, 0.5f, 0.5f}, {40, 40, 40});
  }
  AssetReader gun = r.Child("gunHint");
  if (gun.ok()) {
    g.gunHintLevel = gun.Int("levelCheck", 0, 9999);
    g.gunHintWindow = gun.String("window");
  }
  AssetReader pad = r.Child("healthPadHint");
  if (pad.ok()) {
    g.healthPadHintLevel = pad.Int("levelCheck", 0, 9999);
    g.healthPadHintWindow = pad.String("window");
  }
  // Enum returns an index into this list. The names are later compared with object names in
  // FindBuilding and FindBoxOf, so they must match the base's spelling exactly.
  static const std::vector<std::string_view> kBuildings = {"BarracksLot", "TankFactory", "Armory", "GunBuilding"};
  for (AssetReader& h : r.Array("revealHints", false)) {
    RevealHint hint;
    hint.building = std::string(kBuildings[h.Enum("building", kBuildings, 0)]);
    hint.levelCheck = h.Int("levelCheck", 0, 9999);
    hint.pointAt = std::string(kBuildings[h.Enum("pointAt", kBuildings, 0)]);
    hint.objective = h.String("objective", "");
    hint.window = h.String("window", "");
    hint.story = h.Int("story", -1, -1, 9999);
    hint.focus = h.Bool("focus", false);
    g.revealHints.push_back(hint);
  }
  // Nothing is published until the whole file has been gone through.
  if (r.ok()) gGuidance = g;
}

const Guidance& LoadedGuidance() { return gGuidance; }

// Expects LoadGuidance to have run; a null `baseRoot` makes it do nothing.
void BuildGuidance(Transform* parent, Transform* baseRoot) {
  if (!baseRoot) return;
  const Guidance& g = gGuidance;
  const Vector3 base = baseRoot->position();
  // Without a level manager the base is built as for level 0.
  const int level = LevelLoadManager::instance ? LevelLoadManager::instance->currentLevelIndex : 0;
  // Inside a scene build the manager may not have registered yet: look for it too.
  TutorialArrowManager* arrows = TutorialArrowManager::instance.get();
  if (!arrows) arrows = FindObjectOfType<TutorialArrowManager>();
  if (arrows) {
    AddArrowGuidance(arrows);
    BuildTutorialWindow(arrows, nullptr);
  }

  // The first level's way to the fight pad starts the barracks story.
  GameObject* way = GameObject::Create("TagsCollision", baseRoot);
  // Inactive while its components are added and filled, so it cannot react half set up. The last
  // step switches it on for level 0 only; on other levels it stays there, inactive.
  way->SetActive(false);
  way->transform()->SetLocalPosition(g.barracksTriggerCenter);
  auto* box = way->AddComponent<BoxCollider>();
  box->SetSize(g.barracksTriggerSize);
  box->SetIsTrigger(true);
  auto* tags = way->AddComponent<TagsCollision>();
  // Takes the box's position as it is now, so the box must already be in its final place. With no
  // such box the arrow position keeps its own default.
  if (Transform* barracksBox = FindBoxOf(baseRoot, "BarracksLot")) tags->arrowPosition = barracksBox->position();
  way->SetActive(level == 0);

  GameObject* hints = GameObject::Create("Tutorial Hints", parent);
  Transform* gunBuilding = FindBuilding(baseRoot, "GunBuilding");
  // Null when the building or its pad is missing; the hint is still added, with a null transform.
  Transform* gunPad = gunBuilding ? gunBuilding->Find("GunPad") : nullptr;
  auto* gun = hints->AddComponent<Level1GunBuildingTutorial>();
  gun->gunBuildingTransform = gunPad;
  gun->levelCheck = g.gunHintLevel;
  gun->tutorialMessage = g.gunHintWindow;
  // Plain addition, so the base's rotation and scale play no part: a base at (0,0,30) and an
  // offset of (0,0,8) give (0,0,38).
  gun->playerPlacePosition = base + g.playerPlacePosition;
  // Until the hint, the gun pad takes no coins on its level.
  if (level == g.gunHintLevel && gunPad)
    if (auto* padBox = gunPad->GetComponent<BoxCollider>()) padBox->SetEnabled(false);

  auto* health = hints->AddComponent<Level2HealthPadTutorial>();
  // This field receives the base's HealPad here, despite its name.
  health->gunBuildingTransform = baseRoot->Find("HealPad");
  health->levelCheck = g.healthPadHintLevel;
  health->tutorialMessage = g.healthPadHintWindow;
  health->playerPlacePosition = base + g.playerPlacePosition;

  // With building "TankFactory" and pointAt "Armory", the component goes on the tank factory and
  // its arrow marks the box that reveals the armory. An entry whose building or box is not on this
  // base is passed over.
  for (const RevealHint& h : g.revealHints) {
    Transform* building = FindBuilding(baseRoot, h.building);
    Transform* target = FindBoxOf(baseRoot, h.pointAt);
    if (!building || !target) continue;
    // The building is still hidden in its box: the hint runs when it is revealed.
    auto* hint = building->gameObject()->AddComponent<SetTutorialArrowToNextPositionOnActivation>();
    hint->nextPosition = target->position();
    hint->levelCheck = h.levelCheck;
    hint->objectiveMessage = h.objective;
    hint->tutorialText = h.window;
    // Story 0 is a real index, so only negative values mean none.
    hint->isStory = h.story >= 0;
    hint->storyIndex = h.story;
    hint->isFocus = h.focus;
  }
}

}  // namespace fl::content

namespace fl::content {

void BuildBaseSpawn(Transform* baseRoot) {
  if (!baseRoot) return;
  const Guidance& g = gGuidance;
  GameObject* base = baseRoot->gameObject();
  // The marker of the first level's introduction. It shows the children of its
  // `tr` when it wakes: here an empty holder of its own, since the base's direct
  // children include buildings that stay hidden until their boxes are paid.
  GameObject* introShown = GameObject::Create("Intro Shown", baseRoot);
  base->AddComponent<firsttags>()->tr = introShown->transform();
  auto* tween = base->AddComponent<TweenPlayer>();
  tween->id = "spawn";
  tween->unscaledTime = true;  // the introduction runs on under a pause
  // The first step takes no time and sets the starting scale at once; the second grows the base to
  // full size. OutBack overshoots 1 briefly before settling. With the defaults this goes from 0.2
  // to 1 in 1.2 s.
  tween->Add(TweenStep::ScaleTo(g.baseStartScale, 0)).Add(TweenStep::ScaleTo(1.0f, g.baseSpawnSeconds, Ease::OutBack));
  auto* confetti = base->AddComponent<SpawnCelebrationParticles>();
  confetti->celebrationParticles = ConfettiTemplate();
  // The spots are children of the base and so follow its scale: at 0.2, a spot 10 units out is
  // only 2 units from the base's origin.
  GameObject* spots = GameObject::Create("Confetti Positions", baseRoot);
  for (size_t i = 0; i < g.confettiPositions.size(); ++i) {
    GameObject* spot = GameObject::Create("Confetti " + std::to_string(i), spots->transform());
    spot->transform()->SetLocalPosition(g.confettiPositions[i]);
    confetti->spawnPositions.emplace_back(spot->transform());
  }
  // Added last because it needs both the tween and the confetti component made above.
  auto* spawn = base->AddComponent<PlaySpawnAnimation>();
  spawn->spawnAnimation = tween;
  spawn->particleHandler = confetti;
  spawn->nextObjectiveTransform = baseRoot->Find("FightPad");
  // The same put-back point that the hints in BuildGuidance use.
  spawn->playerPlacePosition = baseRoot->position() + g.playerPlacePosition;
}

}  // namespace fl::content
