/*
 * Loads effects/presentation.json into a shared tuning and builds three decorations from it:
 * confetti, smoking fires and pay spot glows. The builders read the tuning through Presentation(),
 * which loads the file on first use, and copy its values into new scene objects, so a later reload
 * does not alter what is already built. Confetti, flames and smoke share Fountain for the common
 * particle settings, and each builder then sets shape, radius and blend itself.
 */
#include "content/effects/Presentation.h"

#include <string>

#include "content/DefinitionFile.h"
#include "content/art/Models.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/ParticleSystem.h"
#include "game/presentation/CelebrationParticlesEffect.h"
#include "game/presentation/GlowRotate.h"
#include "game/presentation/ParticleTest.h"
#include "game/presentation/WarParticleScript.h"

namespace fl::content {

namespace {

Tuning<PresentationTuning> gPresentation;

// [low, high], both > 0 and low <= high.
void Range(AssetReader& r, std::string_view key, float out[2]) {
  const std::vector<float> v = r.FloatArray(key);
  // The upper bound is tested as negated comparisons so that a NaN fails too. [2, 2] passes, [3,
  // 2] does not.
  if (v.size() != 2 || !(v[0] > 0) || !(v[1] >= v[0]) || !(v[1] < 1e6f)) {
    if (r.Has(key)) r.Fail(key, "expected [low, high] with 0 < low <= high");
    // A rejected or missing range becomes 1 .. 1, so `out` is filled on every path.
    out[0] = out[1] = 1;
    return;
  }
  out[0] = v[0];
  out[1] = v[1];
}

std::vector<Vector3> Offsets(AssetReader& r, std::string_view key) {
  std::vector<Vector3> out;
  for (AssetReader& p : r.Array(key))
    out.push_back(p.AsVec3({}, Vector3::one() * -kMaxCoordinate, Vector3::one() * kMaxCoordinate));
  // Speaks up when the key is there but gave no positions; an absent key gets no message from this
  // check.
  if (out.empty() && r.Has(key)) r.Fail(key, "needs at least one position");
  return out;
}

void ReadPresentation(AssetReader& r, PresentationTuning& t) {
  AssetReader c = r.Child("celebration");
  CelebrationParticlesDef& cel = t.celebration;
  cel.height = NonNegativeFloat(c, "height");
  cel.offsets = Offsets(c, "offsets");
  const std::vector<std::string> colours = c.StringArray("colours");
  for (size_t i = 0; i < colours.size(); ++i) {
    const std::string& hex = colours[i];
    // Exactly seven characters, with the digit search starting after the '#': "#FF8000" passes,
    // "#FFF" and "#GG0000" do not. It also guarantees that std::stoul below gets six hex digits
    // and cannot throw.
    const bool ok =
        hex.size() == 7 && hex[0] == '#' && hex.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!ok) {
      // A throwaway reader with an empty value, made for its path: the message then points at the
      // single entry, such as ".colours[2]", instead of the whole list.
      AssetReader(JsonValue(), c.file(), c.path() + ".colours[" + std::to_string(i) + "]", c.errors())
          .Fail("expected \"#RRGGBB\", found \"" + hex + "\"");
      continue;
    }
    // Drops the '#' and parses base 16, so "#FF8000" becomes 0xFF8000.
    cel.colours.push_back(Color::Hex(static_cast<uint32_t>(std::stoul(hex.substr(1), nullptr, 16))));
  }
  // Tests the strings as read, not the colours accepted, so a list of nothing but bad entries is
  // not reported a second time as empty.
  if (colours.empty() && c.Has("colours")) c.Fail("colours", "needs at least one colour");
  cel.rate = PositiveFloat(c, "rate");
  Range(c, "speed", cel.speed);
  Range(c, "size", cel.size);
  Range(c, "lifetime", cel.lifetime);
  cel.gravity = NonNegativeFloat(c, "gravity");
  cel.radius = PositiveFloat(c, "radius");
  // The sign picks the direction of the turn; the limit is ten turns a second.
  cel.spin = c.Float("spin", -3600.0f, 3600.0f);

  AssetReader w = r.Child("warSmoke");
  WarSmokeDef& war = t.warSmoke;
  war.offsets = Offsets(w, "offsets");
  war.smokeColour = HexColour(w, "smokeColour", 0.55f);
  war.smokeColour2 = HexColour(w, "smokeColour2", 0.35f);
  war.fireColour = HexColour(w, "fireColour");
  war.fireColour2 = HexColour(w, "fireColour2");
  war.smokeRate = PositiveFloat(w, "smokeRate");
  war.fireRate = PositiveFloat(w, "fireRate");
  Range(w, "smokeSpeed", war.smokeSpeed);
  Range(w, "smokeSize", war.smokeSize);
  Range(w, "smokeLifetime", war.smokeLifetime);
  Range(w, "fireSpeed", war.fireSpeed);
  Range(w, "fireSize", war.fireSize);
  Range(w, "fireLifetime", war.fireLifetime);

  AssetReader g = r.Child("payGlow");
  PayGlowDef& glow = t.payGlow;
  glow.colour = HexColour(g, "colour", 0.55f);
  glow.rotationSpeed = g.Float("rotationSpeed", -3600.0f, 3600.0f);
  glow.rays = g.Int("rays", 1, 12);
  glow.rayLength = PositiveFloat(g, "rayLength");
  glow.rayWidth = PositiveFloat(g, "rayWidth");
  glow.height = PositiveFloat(g, "height");
}

// Adds a looping, self-starting particle system to `go` with the settings all fountains have in
// common. Speed, size and life are [low, high] pairs; the caller finishes the returned system.
ParticleSystem* Fountain(GameObject* go, float rate, const float speed[2], const float size[2], const float life[2],
                         Color a, Color b) {
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->looping = true;
  ps->playOnAwake = true;
  ps->rateOverTime = rate;
  ps->startSpeed = ParticleRange(speed[0], speed[1]);
  ps->startSize = ParticleRange(size[0], size[1]);
  ps->startLifetime = ParticleRange(life[0], life[1]);
  ps->startColor = a;
  ps->startColor2 = b;
  // Room for all particles alive at once in the worst case, rate times the longest life, plus a
  // few for rounding: 40 a second living up to 1.5 s gives 60 + 8 = 68.
  ps->maxParticles = static_cast<int>(rate * life[1]) + 8;
  return ps;
}

}  // namespace

bool LoadPresentation(AssetErrors* errors) {
  PresentationTuning t;
  const bool ok =
      ReadDefinitionFile("effects/presentation.json", errors, [&t](AssetReader& r) { ReadPresentation(r, t); });
  if (ok) {
    gPresentation.value = std::move(t);
    gPresentation.loaded = true;
  }
  return ok;
}

const PresentationTuning& Presentation() {
  if (!gPresentation.loaded) {
    AssetErrors errors;
    if (!LoadPresentation(&errors)) LogProblems(errors);
    // Set even after a failed load: the problems are logged once, and later calls return the
    // default tuning without reading the file again.
    gPresentation.loaded = true;
  }
  return gPresentation.value;
}

GameObject* BuildWinCelebration(Transform* parent) {
  const CelebrationParticlesDef& d = Presentation().celebration;
  GameObject* holder = GameObject::Create("CelebrationParticlesEffect", parent);
  holder->transform()->SetLocalPosition({0, d.height, 0});
  // The spin sits on the holder, so the fountains circle its axis together instead of turning one
  // by one.
  holder->AddComponent<ParticleTest>()->rotationSpeed = d.spin;
  for (size_t i = 0; i < d.offsets.size(); ++i) {
    GameObject* f = GameObject::Create("Confetti", holder->transform());
    f->SetActive(false);  // first shown, and started, when the level is won
    f->transform()->SetLocalPosition(d.offsets[i]);
    f->transform()->SetLocalRotation(Quaternion::Euler({-90, 0, 0}));  // cones open upward
    // Neighbouring colours are paired and wrap round: with three colours, fountain 2 mixes colours
    // 2 and 0. The empty case falls back to white, which also keeps the modulo from dividing by
    // zero.
    const Color a = d.colours.empty() ? Color::white() : d.colours[i % d.colours.size()];
    const Color b = d.colours.empty() ? Color::white() : d.colours[(i + 1) % d.colours.size()];
    ParticleSystem* ps = Fountain(f, d.rate, d.speed, d.size, d.lifetime, a, b);
    ps->gravityModifier = d.gravity;
    ps->shape = ParticleShape::Cone;
    ps->radius = d.radius;
    ps->blend = ParticleBlend::Alpha;
  }
  holder->AddComponent<CelebrationParticlesEffect>();
  return holder;
}

// Builds one fire with its smoke per offset. After a failed first load there are no offsets, and
// the holder comes back without fires.
GameObject* BuildWarSmoke(Transform* base) {
  const WarSmokeDef& d = Presentation().warSmoke;
  GameObject* holder = GameObject::Create("WarParticles", base);
  auto* war = holder->AddComponent<WarParticleScript>();
  for (const Vector3& at : d.offsets) {
    GameObject* fire = GameObject::Create("SmokingFire", holder->transform());
    fire->transform()->SetLocalPosition(at);
    fire->transform()->SetLocalRotation(Quaternion::Euler({-90, 0, 0}));
    ParticleSystem* flames =
        Fountain(fire, d.fireRate, d.fireSpeed, d.fireSize, d.fireLifetime, d.fireColour, d.fireColour2);
    flames->shape = ParticleShape::Cone;
    flames->radius = 0.5f;
    flames->blend = ParticleBlend::Additive;
    GameObject* smoke = GameObject::Create("Smoke", fire->transform());
    // The fire is tipped by -90 degrees about x, so local z points up here: the smoke starts 0.8
    // above the flames and inherits their upward cone.
    smoke->transform()->SetLocalPosition({0, 0, 0.8f});
    ParticleSystem* ps =
        Fountain(smoke, d.smokeRate, d.smokeSpeed, d.smokeSize, d.smokeLifetime, d.smokeColour, d.smokeColour2);
    ps->shape = ParticleShape::Cone;
    ps->radius = 0.6f;
    ps->gravityModifier = -0.02f;  // drifts up
    ps->blend = ParticleBlend::Alpha;
    // The fire alone is listed; its smoke hangs below it in the hierarchy.
    war->effects.emplace_back(fire->transform());
  }
  return holder;
}

void AddPaySpotGlow(Transform* pad) {
  const PayGlowDef& d = Presentation().payGlow;
  // Turned so that its forward axis points up: spinning about it turns the star flat on the pad.
  GameObject* glow = GameObject::Create("Glow", pad);
  glow->transform()->SetLocalPosition({0, d.height, 0});
  glow->transform()->SetLocalRotation(Quaternion::Euler({-90, 0, 0}));
  glow->AddComponent<GlowRotate>()->rotationSpeed = d.rotationSpeed;
  // One material and one mesh serve all rays of the star.
  auto material = art::SharedMaterial("pay_glow", d.colour);
  auto ray = MeshFactory::Box({d.rayWidth, d.rayLength, 0.01f});
  // The rays are spread over half a turn, since a bar reaches out both ways from the middle: 4
  // rays stand at 0, 45, 90 and 135 degrees. With 0 rays the body, and so the division, never
  // runs.
  for (int i = 0; i < d.rays; ++i)
    art::AddModelChild(glow->transform(), "Ray", ray, material, {}, Quaternion::Euler({0, 0, 180.0f * i / d.rays}));
}

}  // namespace fl::content
