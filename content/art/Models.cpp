/*
 * Builds the low-poly models from primitive shapes and assembles scenes out of them. The mesh
 * functions go through Cached, which builds a model on first request and then hands out the same
 * pointer; SharedMaterial does the same for materials by name. AddModelChild joins a mesh and a
 * material into a scene object, and BuildGround and ScatterScenery use it to lay out the terrain.
 * Because meshes and materials are shared, changing one in place changes it for each object that
 * uses it.
 */
#include "content/art/Models.h"

#include <map>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

namespace fl::art {

namespace {
constexpr Color kGrassA = Color::Hex(0x7BC86C);
constexpr Color kGrassB = Color::Hex(0x6AB65C);
constexpr Color kStone = Color::Hex(0xB9A58A);
constexpr Color kSkin = Color::Hex(0xF2C6A0);
constexpr Color kDark = Color::Hex(0x3A3A3C);
constexpr Color kWood = Color::Hex(0x8B5A2B);
constexpr Color kLeaf = Color::Hex(0x4FA84A);
constexpr Color kLeafDark = Color::Hex(0x3C8C3A);

// The key alone identifies the mesh, so it must spell out whatever the maker depends on; a second
// maker under a used key would never run. The map keeps its own reference, so a mesh outlives the
// objects that show it.
template <class F>
std::shared_ptr<Mesh> Cached(const std::string& key, F make) {
  static std::map<std::string, std::shared_ptr<Mesh>> cache;
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  auto m = make();
  cache[key] = m;
  return m;
}

// A tiny deterministic generator for scenery placement.
struct Lcg {
  unsigned s;
  float Next() {
    // Unsigned overflow wraps, which the generator relies on.
    s = s * 1664525u + 1013904223u;
    // Drops the low 8 bits, the least random ones in such a generator, and scales the other 24.
    // The divisor is the largest 24-bit value, so both 0 and exactly 1 can come out.
    return static_cast<float>((s >> 8) & 0xFFFFFF) / 16777215.0f;
  }
  float Range(float a, float b) { return a + (b - a) * Next(); }
};
}  // namespace

Color TeamColor(Team t) {
  switch (t) {
    case Team::Ally: return Color::Hex(0x3B7DFF);
    case Team::Enemy: return Color::Hex(0xE5483B);
    default: return Color::Hex(0xD8D8D8);
  }
}

Color TeamTrim(Team t) {
  switch (t) {
    case Team::Ally: return Color::Hex(0x244C9E);
    case Team::Enemy: return Color::Hex(0x8E2A22);
    default: return Color::Hex(0x8E8E93);
  }
}

namespace {
// Shared by the tintable and the team-coloured soldier, which differ only in the body and helmet
// colours passed in.
std::shared_ptr<Mesh> BuildSoldier(Color body, Color helmet, const char* name) {
    MeshBuilder b;
    b.Add(*MeshFactory::Capsule(0.32f, 1.2f, 10, 2), {0, 0.75f, 0}, Quaternion::identity(), Vector3::one(), body);
    b.Add(*MeshFactory::Box({0.7f, 0.12f, 0.45f}), {0, 0.95f, 0}, Quaternion::identity(), Vector3::one(),
          Color(0.55f, 0.55f, 0.6f));  // belt
    b.Add(*MeshFactory::Sphere(0.24f, 10, 6), {0, 1.55f, 0}, Quaternion::identity(), Vector3::one(), kSkin);
    // Flattened to 0.6 of its height, the cap ends at 1.64 + 0.27 * 0.6, about 1.8, which sets the
    // soldier's height.
    b.Add(*MeshFactory::Sphere(0.27f, 10, 6), {0, 1.64f, -0.02f}, Quaternion::identity(), {1, 0.6f, 1},
          helmet);  // helmet cap
    b.Add(*MeshFactory::Box({0.1f, 0.12f, 0.8f}), {0.28f, 1.05f, 0.35f}, Quaternion::identity(), Vector3::one(),
          kDark);  // rifle
    b.Add(*MeshFactory::Box({0.14f, 0.5f, 0.16f}), {-0.14f, 0.2f, 0}, Quaternion::identity(), Vector3::one(),
          Color(0.35f, 0.35f, 0.4f));  // legs
    b.Add(*MeshFactory::Box({0.14f, 0.5f, 0.16f}), {0.14f, 0.2f, 0}, Quaternion::identity(), Vector3::one(),
          Color(0.35f, 0.35f, 0.4f));
    return b.Build(name);
}
}  // namespace

std::shared_ptr<Mesh> SoldierMesh() {
  // Body in white so the material tints it with the team colour; trim and skin stay.
  return Cached("soldier", [] { return BuildSoldier(Color::white(), Color(0.75f, 0.8f, 0.75f), "Soldier"); });
}

// The team's number goes into the key, giving "soldier0" for Ally, so these meshes stay apart from
// the tintable "soldier".
std::shared_ptr<Mesh> SoldierMesh(Team team) {
  return Cached("soldier" + std::to_string(static_cast<int>(team)),
                [team] { return BuildSoldier(TeamColor(team), TeamTrim(team), "Soldier"); });
}

namespace {
std::shared_ptr<Mesh> BuildTank(Color hull, Color turret) {
    MeshBuilder b;
    b.Add(*MeshFactory::Box({2.0f, 0.7f, 3.0f}), {0, 0.75f, 0}, Quaternion::identity(), Vector3::one(), hull);
    b.Add(*MeshFactory::Box({1.3f, 0.55f, 1.4f}), {0, 1.38f, -0.1f}, Quaternion::identity(), Vector3::one(), turret);
    // Cylinders stand along y, so the quarter turn about x lays the barrel along z. It runs from
    // 0.4, inside the turret, to 2.2, which is 0.7 past the hull's front at 1.5.
    b.Add(*MeshFactory::Cylinder(0.12f, 1.8f, 8), {0, 1.42f, 1.3f}, Quaternion::Euler(90, 0, 0), Vector3::one(),
          kDark);
    // Four wheels a side, at z -1.1, -0.37, 0.36 and 1.09, turned about z so that their axles lie
    // along x.
    for (int side = -1; side <= 1; side += 2)
      for (int i = 0; i < 4; ++i)
        b.Add(*MeshFactory::Cylinder(0.32f, 0.3f, 10), {side * 1.05f, 0.35f, -1.1f + i * 0.73f},
              Quaternion::Euler(0, 0, 90), Vector3::one(), kDark);
    return b.Build("Tank");
}
}  // namespace

std::shared_ptr<Mesh> TankMesh() {
  return Cached("tank", [] { return BuildTank(Color::white(), Color(0.85f, 0.85f, 0.85f)); });
}

std::shared_ptr<Mesh> TankMesh(Team team) {
  return Cached("tank" + std::to_string(static_cast<int>(team)),
                [team] { return BuildTank(TeamColor(team), TeamTrim(team)); });
}

std::shared_ptr<Mesh> TreeMesh(int variant) {
  // Wraps any number into 0..2 before the key is made, so equal shapes share one mesh. The added 3
  // is for negative input, where % keeps the sign: -1 becomes 2, and 3 becomes 0.
  variant = ((variant % 3) + 3) % 3;
  return Cached("tree" + std::to_string(variant), [variant] {
    MeshBuilder b;
    // Trunks are 1.2, 1.6 and 2.0 tall. Variant 1 gets a round crown, the other two a pair of
    // stacked cones.
    float h = 1.2f + 0.4f * variant;
    b.Add(*MeshFactory::Cylinder(0.18f, h, 6), {0, h * 0.5f, 0}, Quaternion::identity(), Vector3::one(), kWood);
    if (variant == 1) {
      b.Add(*MeshFactory::Sphere(1.0f, 8, 5), {0, h + 0.7f, 0}, Quaternion::identity(), Vector3::one(), kLeaf);
    } else {
      b.Add(*MeshFactory::Cone(1.1f, 1.6f, 7), {0, h + 0.4f, 0}, Quaternion::identity(), Vector3::one(), kLeafDark);
      b.Add(*MeshFactory::Cone(0.8f, 1.3f, 7), {0, h + 1.3f, 0}, Quaternion::identity(), Vector3::one(), kLeaf);
    }
    return b.Build("Tree");
  });
}

std::shared_ptr<Mesh> RockMesh(int variant) {
  // The same wrap as for trees, with two shapes: 2 becomes 0 and -1 becomes 1.
  variant = ((variant % 2) + 2) % 2;
  return Cached("rock" + std::to_string(variant), [variant] {
    MeshBuilder b;
    // The squashed sphere reaches about 0.42 below its centre at 0.25, so the rock sits partly in
    // the ground.
    b.Add(*MeshFactory::Sphere(0.6f, 6, 4), {0, 0.25f, 0}, Quaternion::Euler(0, 30.0f * variant, 10),
          {1.3f, 0.7f, 1.0f}, Color::Hex(0x9E9A93));
    if (variant == 1)
      b.Add(*MeshFactory::Sphere(0.4f, 6, 4), {0.6f, 0.15f, 0.2f}, Quaternion::identity(), {1, 0.7f, 1},
            Color::Hex(0xAAA59C));
    return b.Build("Rock");
  });
}

std::shared_ptr<Mesh> CoinMesh() { return Cached("coin", [] { return MeshFactory::Cylinder(0.3f, 0.08f, 14); }); }

std::shared_ptr<Mesh> FlagPoleMesh() {
  return Cached("flagpole", [] {
    MeshBuilder b;
    b.Add(*MeshFactory::Cylinder(0.07f, 5.0f, 8), {0, 2.5f, 0}, Quaternion::identity(), Vector3::one(),
          Color(0.85f, 0.85f, 0.88f));
    b.Add(*MeshFactory::Sphere(0.14f, 8, 5), {0, 5.05f, 0}, Quaternion::identity(), Vector3::one(),
          Color::Hex(0xF5C542));
    b.Add(*MeshFactory::Cylinder(0.4f, 0.2f, 10), {0, 0.1f, 0}, Quaternion::identity(), Vector3::one(), kStone);
    return b.Build("FlagPole");
  });
}

std::shared_ptr<Mesh> ClothMesh() { return Cached("cloth", [] { return MeshFactory::FlagCloth(1.6f, 1.0f, 8, 4); }); }

// Only the name is looked up: a later call with the same name and another colour gets the first
// colour back. Each colour therefore needs a name of its own.
std::shared_ptr<Material> SharedMaterial(const std::string& name, Color color) {
  static std::map<std::string, std::shared_ptr<Material>> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  auto m = Material::Make(name, color);
  // A colour with an alpha below one is meant to be seen through (zone rings, the
  // power-up field, pads): blend it instead of drawing it solid.
  m->transparent = color.a < 1.0f;
  // Cloth is a single sheet seen from both sides.
  if (name.find("cloth") != std::string::npos) m->doubleSided = true;
  cache[name] = m;
  return m;
}

void AddModel(GameObject* go, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
  auto* r = go->AddComponent<MeshRenderer>();
  r->mesh = std::move(mesh);
  r->sharedMaterial = std::move(material);
}

GameObject* AddModelChild(Transform* parent, const std::string& name, std::shared_ptr<Mesh> mesh,
                          std::shared_ptr<Material> material, Vector3 localPosition, Quaternion localRotation,
                          Vector3 localScale) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(localPosition);
  go->transform()->SetLocalRotation(localRotation);
  go->transform()->SetLocalScale(localScale);
  AddModel(go, std::move(mesh), std::move(material));
  return go;
}

GameObject* NoShadow(GameObject* go) {
  // Accepts a null object, or one without a renderer, and then changes nothing.
  if (auto* r = go ? go->GetComponent<MeshRenderer>() : nullptr) r->castShadows = false;
  return go;
}

GameObject* BuildGround(Transform* parent, Vector3 center, float width, float depth) {
  GameObject* ground = GameObject::Create("Ground", parent);
  ground->transform()->SetPosition(center);
  // Two alternating grass shades in stripes across the depth.
  int stripes = std::max(1, static_cast<int>(depth / 10.0f));
  // Stripes are about 10 deep and stretched to fill the depth: 45 gives 4 stripes of 11.25, and
  // anything under 20 gives a single one.
  float stripe = depth / static_cast<float>(stripes);
  auto plane = MeshFactory::Plane(width, stripe, 4, 1);
  for (int i = 0; i < stripes; ++i) {
    // The centre of stripe i, measured from the ground's middle: a depth of 40 puts them at -15,
    // -5, 5 and 15.
    float z = -depth * 0.5f + stripe * (static_cast<float>(i) + 0.5f);
    NoShadow(AddModelChild(ground->transform(), "Grass", plane,
                           SharedMaterial(i % 2 ? "grass_b" : "grass_a", i % 2 ? kGrassB : kGrassA), {0, 0, z}));
  }
  return ground;
}

void ScatterScenery(Transform* parent, Vector3 center, float width, float depth, Vector4 keepClear, int count,
                    unsigned seed) {
  // The multiplication spreads neighbouring seeds apart, and the added 1 gives seed 0 a non-zero
  // start. The layout depends on the order of the draws below, so adding or moving one changes the
  // scenery for existing seeds.
  Lcg rng{seed * 2654435761u + 1u};
  auto white = SharedMaterial("scenery", Color::white());
  int placed = 0;
  // The limit of 20 tries per wanted piece ends the loop when keepClear covers most of the area;
  // fewer than count pieces are then placed.
  for (int tries = 0; placed < count && tries < count * 20; ++tries) {
    float x = rng.Range(-width * 0.5f, width * 0.5f);
    float z = rng.Range(-depth * 0.5f, depth * 0.5f);
    // Tested before center is added, so keepClear is measured from the centre of the area. Points
    // exactly on its edge are kept.
    if (x > keepClear.x && x < keepClear.x + keepClear.z && z > keepClear.y && z < keepClear.y + keepClear.w) continue;
    bool tree = rng.Next() < 0.7f;
    // Gives 0 to 2, or 3 when the draw is exactly 1; TreeMesh and RockMesh wrap that. For rocks 2
    // wraps to 0, so the plain shape turns up about twice as often as the double one.
    int variant = static_cast<int>(rng.Next() * 3.0f);
    float s = rng.Range(0.8f, 1.3f);
    AddModelChild(parent, tree ? "Tree" : "Rock", tree ? TreeMesh(variant) : RockMesh(variant), white,
                  center + Vector3{x, 0, z}, Quaternion::Euler(0, rng.Range(0, 360), 0), {s, s, s});
    ++placed;
  }
}

GameObject* BuildCameraAndLight(Vector3 target, Vector3 offset) {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag(Camera::kMainCameraTag);
  auto* c = cam->AddComponent<Camera>();
  c->fieldOfView = 50.0f;
  c->farClipPlane = 400.0f;
  c->backgroundColor = RenderSettings::skyColor;
  // The position must be set before LookAt, which works out the turn from where the camera stands.
  cam->transform()->SetPosition(target + offset);
  cam->transform()->LookAt(target);

  GameObject* sun = GameObject::Create("Sun");
  // Warm light from the upper left, across the view so shadows fall beside the units.
  sun->transform()->SetRotation(Quaternion::Euler(50, 60, 0));
  sun->AddComponent<Light>();
  return cam;
}

}  // namespace fl::art
