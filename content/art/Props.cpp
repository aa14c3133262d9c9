/*
 * Reads prop definitions from JSON into one shared set, then dresses tiles from it. LoadProps runs
 * ReadProps and stores the result in Loaded(), and PlaceProps reads it back through Props(), so a
 * load has to come first: until then the set holds no worlds and PlaceProps places nothing. One
 * number sequence started from the tile's seed runs through Pick, MeshOf and the position draws,
 * so adding or dropping a draw shifts what is placed after it. The placing code leans on checks
 * made while reading, such as weights above 0.
 */
#include "content/art/Props.h"

#include <cmath>
#include <cstdlib>

#include "content/art/Models.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"

namespace fl::content {

namespace {

PropsDef& Loaded() {
  static PropsDef props;
  return props;
}

// ReadProps casts the position of the matched name straight to PropKind, so this list must keep
// the order of the enum: "palm" at position 1 has to be PropKind::Palm. The names in NameOf depend
// on the same order.
constexpr std::string_view kKindNames[] = {"tree", "palm", "rock", "fence", "sandbags", "crate", "ruin", "house", "pine", "snowman"};

// A deterministic sequence from a tile's seed.
struct Rng {
  unsigned s;
  float Next() {
    // Unsigned arithmetic wraps, so the multiply may overflow freely. The low bits of such a
    // sequence repeat quickly, so the next line drops eight of them and keeps the 24 above, which
    // a float holds exactly. Both 0 and 1 can come out.
    s = s * 1664525u + 1013904223u;
    return static_cast<float>((s >> 8) & 0xFFFFFF) / 16777215.0f;
  }
  float Range(float a, float b) { return a + (b - a) * Next(); }
  // Next can return exactly 1, so the product is capped at n - 1: with n = 3, a draw of 0.5 gives
  // 1 and a draw of 1 gives 2 instead of 3. n must be at least 1, as zero would yield -1.
  int Index(size_t n) { return static_cast<int>(std::fmin(Next() * static_cast<float>(n), static_cast<float>(n) - 1)); }
};

// A pair [a, b] with 0 <= a <= b, or the fallback when absent.
bool Pair(AssetReader& r, std::string_view key, float& a, float& b, bool positive) {
  // A missing key counts as success and leaves a and b untouched, so the defaults already in them
  // stay.
  if (!r.Has(key)) return true;
  const std::vector<float> v = r.FloatArray(key);
  if (!r.ok()) return false;
  if (v.size() != 2 || v[0] > v[1] || v[0] < 0 || (positive && v[0] <= 0)) {
    r.Fail(key, positive ? "expected [min, max] with 0 < min <= max" : "expected [min, max] with 0 <= min <= max");
    return false;
  }
  a = v[0];
  b = v[1];
  return true;
}

// Stops at the first bad entry and returns the colours read so far, so the caller has to check for
// errors before using the list.
std::vector<Color> Colours(AssetReader& r, std::string_view key) {
  std::vector<Color> out;
  if (!r.Has(key)) return out;
  for (AssetReader& c : r.Array(key)) {
    const JsonValue& v = c.value();
    if (!v.isString()) {
      c.Fail("expected a colour \"#RRGGBB\"");
      break;
    }
    const std::string text = v.AsString();
    char* end = nullptr;
    // end stays null when the length or the leading '#' is wrong, so the one test below catches
    // that as well as a stray letter: "#12G456" stops at the G instead of the terminator.
    const unsigned long rgb = text.size() == 7 && text[0] == '#' ? std::strtoul(text.c_str() + 1, &end, 16) : 0;
    if (!end || *end != '\0') {
      c.Fail("expected a colour \"#RRGGBB\", found \"" + text + "\"");
      break;
    }
    out.push_back(Color::Hex(static_cast<uint32_t>(rgb)));
  }
  return out;
}

constexpr Color kWood = Color::Hex(0x8B5E3C);
constexpr Color kWoodLight = Color::Hex(0xB98A5A);
constexpr Color kSand = Color::Hex(0xCDB98A);
constexpr Color kStone = Color::Hex(0xB9A58A);
constexpr Color kStoneDark = Color::Hex(0x8F8170);
constexpr Color kPalmLeaf = Color::Hex(0x4E9A3E);
constexpr Color kPineNeedles = Color::Hex(0x2F5E44);
constexpr Color kSnow = Color::Hex(0xF4F8FC);

// Keeps one mesh per key until the program ends, so all fences share a mesh. make is a plain
// function pointer, so a builder passed here cannot capture parameters.
std::shared_ptr<Mesh> Cache(const std::string& key, std::shared_ptr<Mesh> (*make)()) {
  static std::map<std::string, std::shared_ptr<Mesh>> meshes;
  auto it = meshes.find(key);
  if (it != meshes.end()) return it->second;
  return meshes[key] = make();
}

std::shared_ptr<Mesh> FenceMesh() {
  return Cache("prop_fence", [] {
    MeshBuilder b;
    for (int i = 0; i < 4; ++i)
      b.Add(*MeshFactory::Box({0.18f, 1.1f, 0.18f}), {-2.4f + 1.6f * i, 0.55f, 0}, Quaternion::identity(),
            Vector3::one(), kWood);
    b.Add(*MeshFactory::Box({5.2f, 0.14f, 0.08f}), {0, 0.8f, 0}, Quaternion::identity(), Vector3::one(), kWoodLight);
    b.Add(*MeshFactory::Box({5.2f, 0.14f, 0.08f}), {0, 0.4f, 0}, Quaternion::identity(), Vector3::one(), kWoodLight);
    return b.Build("Fence");
  });
}

std::shared_ptr<Mesh> SandbagsMesh() {
  return Cache("prop_sandbags", [] {
    MeshBuilder b;
    // The upper row has one bag fewer and shifts by half the 0.8 spacing, so its bags at x = -0.8,
    // 0 and 0.8 rest over the joints between those at -1.2, -0.4, 0.4 and 1.2.
    for (int row = 0; row < 2; ++row)
      for (int i = 0; i < 4 - row; ++i)
        b.Add(*MeshFactory::Sphere(0.5f, 7, 4), {-1.2f + 0.8f * i + 0.4f * row, 0.22f + 0.36f * row, 0},
              Quaternion::identity(), {0.85f, 0.45f, 0.6f}, row ? kSand : Color::Hex(0xBFA979));
    return b.Build("Sandbags");
  });
}

std::shared_ptr<Mesh> CratesMesh() {
  return Cache("prop_crates", [] {
    MeshBuilder b;
    b.Add(*MeshFactory::Box({1.0f, 1.0f, 1.0f}), {0, 0.5f, 0}, Quaternion::identity(), Vector3::one(), kWoodLight);
    b.Add(*MeshFactory::Box({0.9f, 0.9f, 0.9f}), {1.05f, 0.45f, 0.2f}, Quaternion::Euler(0, 20, 0), Vector3::one(),
          kWood);
    b.Add(*MeshFactory::Box({0.8f, 0.8f, 0.8f}), {0.4f, 1.4f, 0.1f}, Quaternion::Euler(0, -15, 0), Vector3::one(),
          Color::Hex(0xA87A4C));
    return b.Build("Crates");
  });
}

std::shared_ptr<Mesh> RuinMesh() {
  return Cache("prop_ruin", [] {
    MeshBuilder b;
    b.Add(*MeshFactory::Box({3.2f, 1.8f, 0.5f}), {0, 0.9f, 0}, Quaternion::identity(), Vector3::one(), kStone);
    b.Add(*MeshFactory::Box({1.2f, 1.0f, 0.5f}), {1.0f, 2.3f, 0}, Quaternion::identity(), Vector3::one(), kStone);
    b.Add(*MeshFactory::Box({0.5f, 1.2f, 2.2f}), {-1.35f, 0.6f, 1.1f}, Quaternion::identity(), Vector3::one(),
          kStoneDark);
    b.Add(*MeshFactory::Box({0.6f, 0.4f, 0.5f}), {0.8f, 0.2f, 1.2f}, Quaternion::Euler(0, 30, 12), Vector3::one(),
          kStoneDark);
    return b.Build("Ruin");
  });
}

std::shared_ptr<Mesh> PalmMesh() {
  return Cache("prop_palm", [] {
    MeshBuilder b;
    b.Add(*MeshFactory::Cylinder(0.16f, 3.2f, 6), {0, 1.6f, 0}, Quaternion::Euler(0, 0, 6), Vector3::one(), kWood);
    for (int i = 0; i < 5; ++i)
      b.Add(*MeshFactory::Box({0.5f, 0.06f, 1.8f}), {0, 3.2f, 0}, Quaternion::Euler(-20, 72.0f * i, 0), Vector3::one(),
            kPalmLeaf);
    return b.Build("Palm");
  });
}

// A snow-laden fir: three dark tiers, each under a white cap.
std::shared_ptr<Mesh> PineMesh() {
  return Cache("prop_pine", [] {
    MeshBuilder b;
    b.Add(*MeshFactory::Cylinder(0.16f, 1.0f, 6), {0, 0.5f, 0}, Quaternion::identity(), Vector3::one(), kWood);
    for (int i = 0; i < 3; ++i) {
      const float r = 1.2f - 0.3f * i, y = 1.0f + 0.85f * i;
      b.Add(*MeshFactory::Cone(r, 1.3f, 8), {0, y + 0.2f, 0}, Quaternion::identity(), Vector3::one(), kPineNeedles);
      b.Add(*MeshFactory::Cone(r * 0.62f, 0.8f, 8), {0, y + 0.55f, 0}, Quaternion::identity(), Vector3::one(), kSnow);
    }
    return b.Build("Pine");
  });
}

// A snowman: two snowballs, a coal-dark hat and a carrot nose.
std::shared_ptr<Mesh> SnowmanMesh() {
  return Cache("prop_snowman", [] {
    MeshBuilder b;
    b.Add(*MeshFactory::Sphere(0.6f, 8, 6), {0, 0.55f, 0}, Quaternion::identity(), Vector3::one(), kSnow);
    b.Add(*MeshFactory::Sphere(0.4f, 8, 6), {0, 1.35f, 0}, Quaternion::identity(), Vector3::one(), kSnow);
    b.Add(*MeshFactory::Cylinder(0.26f, 0.4f, 8), {0, 1.85f, 0}, Quaternion::identity(), Vector3::one(),
          Color::Hex(0x2B2B30));
    b.Add(*MeshFactory::Cone(0.07f, 0.35f, 6), {0, 1.38f, -0.5f}, Quaternion::Euler(-90, 0, 0), Vector3::one(),
          Color::Hex(0xE8812C));
    return b.Build("Snowman");
  });
}

// A small house: walls, a pitched roof, a door and two windows, in a wall and a
// roof colour of the world's set.
std::shared_ptr<Mesh> HouseMesh(Color wall, Color roof) {
  // Built afresh on each call instead of through Cache, because the two colours differ from house
  // to house.
  MeshBuilder b;
  b.Add(*MeshFactory::Box({4.0f, 2.6f, 3.4f}), {0, 1.3f, 0}, Quaternion::identity(), Vector3::one(), wall);
  const float slope = 34.0f;
  b.Add(*MeshFactory::Box({4.4f, 0.25f, 2.2f}), {0, 3.1f, -0.85f}, Quaternion::Euler(-slope, 0, 0), Vector3::one(),
        roof);
  b.Add(*MeshFactory::Box({4.4f, 0.25f, 2.2f}), {0, 3.1f, 0.85f}, Quaternion::Euler(slope, 0, 0), Vector3::one(), roof);
  // The scale stretches the 0.1 depth to 2.8, which fills the gable ends under the roof slabs.
  b.Add(*MeshFactory::Box({3.9f, 1.1f, 0.1f}), {0, 3.1f, 0}, Quaternion::identity(), {1, 1, 28.0f}, wall);
  b.Add(*MeshFactory::Box({0.8f, 1.4f, 0.08f}), {0.9f, 0.7f, -1.72f}, Quaternion::identity(), Vector3::one(), kWood);
  b.Add(*MeshFactory::Box({0.7f, 0.6f, 0.08f}), {-0.9f, 1.5f, -1.72f}, Quaternion::identity(), Vector3::one(),
        Color::Hex(0x7FB3D9));
  return b.Build("House");
}

struct Footprint {
  float halfX, halfZ;  // before the prop's scale
};

Footprint FootprintOf(PropKind kind) {
  switch (kind) {
    case PropKind::Tree:
      return {0.9f, 0.9f};
    case PropKind::Palm:
      return {0.6f, 0.6f};
    case PropKind::Rock:
      return {0.9f, 0.7f};
    case PropKind::Fence:
      return {2.6f, 0.2f};
    case PropKind::Sandbags:
      return {1.7f, 0.4f};
    case PropKind::Crate:
      return {1.2f, 0.8f};
    case PropKind::Ruin:
      return {1.7f, 1.3f};
    case PropKind::House:
      return {2.2f, 1.8f};
    case PropKind::Pine:
      return {1.0f, 1.0f};
    case PropKind::Snowman:
      return {0.6f, 0.6f};
  }
  return {1, 1};
}

const char* NameOf(PropKind kind) {
  static const char* names[] = {"Tree", "Palm", "Rock", "Fence", "Sandbags", "Crate", "Ruin", "House", "Pine", "Snowman"};
  return names[static_cast<int>(kind)];
}

// Draws a point on the summed weights and walks the kinds until it falls inside one. With weights
// 1 and 3, a draw of 0.5 gives x = 2; that passes the first kind, leaves 1, and lands in the
// second. A draw of exactly 1 lands past them all, which the last line covers. The set must have
// at least one kind.
const PropKindDef& Pick(const PropSet& set, Rng& rng) {
  float total = 0;
  for (const PropKindDef& k : set.kinds) total += k.weight;
  float x = rng.Next() * total;
  for (const PropKindDef& k : set.kinds) {
    if (x < k.weight) return k;
    x -= k.weight;
  }
  return set.kinds.back();
}

std::shared_ptr<Mesh> MeshOf(PropKind kind, Rng& rng) {
  switch (kind) {
    case PropKind::Tree:
      // Only trees and rocks take a draw for their variant, so the kind picked affects how far the
      // sequence has moved for the next prop.
      return art::TreeMesh(rng.Index(3));
    case PropKind::Palm:
      return PalmMesh();
    case PropKind::Rock:
      return art::RockMesh(rng.Index(2));
    case PropKind::Fence:
      return FenceMesh();
    case PropKind::Sandbags:
      return SandbagsMesh();
    case PropKind::Crate:
      return CratesMesh();
    case PropKind::Ruin:
      return RuinMesh();
    case PropKind::Pine:
      return PineMesh();
    case PropKind::Snowman:
      return SnowmanMesh();
    // Houses need a wall and a roof colour, which this function does not have; PlaceProps calls
    // HouseMesh for them directly.
    case PropKind::House:
      break;
  }
  return nullptr;
}

GameObject* Put(Transform* parent, PropKind kind, std::shared_ptr<Mesh> mesh, Vector3 at, float turn, float scale,
                bool blocksPaths, bool castShadows = true) {
  GameObject* go =
      art::AddModelChild(parent, NameOf(kind), std::move(mesh), art::SharedMaterial("scenery", Color::white()), at,
                         Quaternion::Euler(0, turn, 0), {scale, scale, scale});
  if (!castShadows) art::NoShadow(go);
  if (blocksPaths) {
    const Footprint f = FootprintOf(kind);
    auto* nav = go->AddComponent<NavMeshSource>();
    // Marks the prop's box as ground that cannot be walked on. The box is 1 high with its centre
    // at 0.5, so it starts at the prop's foot, and the half sizes of the footprint are doubled to
    // full ones.
    nav->walkable = false;
    nav->center = {0, 0.5f, 0};
    nav->size = {f.halfX * 2, 1.0f, f.halfZ * 2};
  }
  return go;
}

}  // namespace

// On an error this returns early with whatever was read so far, so the result counts only if the
// reader's errors are still empty; LoadProps makes that check before using it.
PropsDef ReadProps(AssetReader& r) {
  PropsDef def;
  if (r.Has("layout")) {
    AssetReader l = r.Child("layout");
    PropLayout& p = def.layout;
    // The result of Pair can be ignored here, since a failure is also recorded in the reader and
    // the l.ok() test at the end of the block picks it up.
    Pair(l, "tileBand", p.tileBandInner, p.tileBandOuter, true);
    p.tileBandDepth = l.Float("tileBandDepth", p.tileBandDepth);
    Pair(l, "stripBand", p.stripInner, p.stripOuter, true);
    Pair(l, "stripDepth", p.stripNear, p.stripFar, false);
    Pair(l, "apronBand", p.apronInner, p.apronOuter, true);
    float w = p.apronWidth, d = p.apronDepth;
    if (l.Has("apronSize")) {
      const std::vector<float> v = l.FloatArray("apronSize");
      if (l.ok() && (v.size() != 2 || v[0] <= 0 || v[1] <= 0)) l.Fail("apronSize", "expected [width, depth], both > 0");
      if (l.ok()) {
        w = v[0];
        d = v[1];
      }
    }
    p.apronWidth = w;
    p.apronDepth = d;
    p.apronDrop = l.Float("apronDrop", p.apronDrop);
    if (l.ok() && p.apronInner <= p.tileBandOuter) l.Fail("apronBand", "must start outside tileBand");
    // apronOuter is measured from the middle of the row while apronWidth is the full width, hence
    // the doubling: the default 120 needs 240 of the 520 available.
    if (l.ok() && p.apronOuter * 2 > p.apronWidth) l.Fail("apronBand", "reaches past the field (apronSize)");
    if (!l.ok()) return def;
  }
  AssetReader worlds = r.Child("worlds");
  if (!r.ok()) return def;
  for (const std::string& id : worlds.value().keys()) {
    AssetReader w = worlds.Child(id);
    PropSet set;
    set.apron = w.Colour("apron", Color::Hex(0x62AD55));
    set.onTile = w.Int("onTile", 0);
    set.onStrip = w.Int("onStrip", 0);
    set.onApron = w.Int("onApron", 0);
    set.houses = w.Int("houses", 0);
    for (const char* key : {"onTile", "onStrip", "onApron", "houses"})
      if (w.ok() && w.Int(key, 0) < 0) w.Fail(key, "cannot be negative");
    for (AssetReader& k : w.Array("kinds")) {
      PropKindDef kind;
      kind.kind = static_cast<PropKind>(k.Enum("kind", {std::begin(kKindNames), std::end(kKindNames)}));
      kind.weight = k.Float("weight", 1.0f);
      // Written as a negated comparison so that a NaN weight is turned down too.
      if (k.ok() && !(kind.weight > 0)) k.Fail("weight", "must be above 0");
      Pair(k, "scale", kind.minScale, kind.maxScale, true);
      kind.castShadows = k.Bool("shadows", true);
      if (!k.ok()) return def;
      set.kinds.push_back(kind);
    }
    if (w.ok() && set.kinds.empty() && (set.onTile > 0 || set.onApron > 0)) w.Fail("kinds", "needs at least one kind");
    set.houseWalls = Colours(w, "houseWalls");
    set.houseRoofs = Colours(w, "houseRoofs");
    // PlaceProps indexes both lists with Rng::Index, which gives -1 for an empty list, so a world
    // with houses must not get past this point without colours.
    if (w.ok() && set.houses > 0 && (set.houseWalls.empty() || set.houseRoofs.empty()))
      w.Fail("houses", "houses need houseWalls and houseRoofs colours");
    if (!w.ok()) return def;
    // A world is stored only after its checks have passed, so a half-read one never enters the
    // map.
    def.worlds[id] = std::move(set);
  }
  return def;
}

bool LoadProps(AssetErrors* errors, const std::string& file) {
  const std::string path = file.empty() ? AssetDatabase::ContentRoot() + "/art/props.json" : file;
  JsonValue root = AssetDatabase::ReadFile(path, errors);
  // This looks at the whole error list, so errors already in it when the function is called make
  // the load fail as well.
  if (!errors->ok()) return false;
  AssetReader r(root, path, "$", errors);
  PropsDef def = ReadProps(r);
  if (!errors->ok()) return false;
  // Replaced only once everything has been read without errors, so a failed reload leaves the
  // earlier set in use. References into the old worlds do not survive this line.
  Loaded() = std::move(def);
  return true;
}

const PropsDef& Props() { return Loaded(); }

int PlaceProps(Transform* root, const std::string& world, unsigned seed) {
  const PropsDef& def = Props();
  auto found = def.worlds.find(world);
  // Checked before anything is created, so an unknown world leaves the tile without even a field.
  if (found == def.worlds.end()) return 0;
  const PropSet& set = found->second;
  const PropLayout& l = def.layout;
  GameObject* holder = GameObject::Create("Props", root);
  Transform* parent = holder->transform();

  // The field: under and beside the row, reaching ahead so the horizon is ground.
  auto field = MeshFactory::Plane(l.apronWidth, l.apronDepth, 8, 4);
  // Packs the colour into one number for the material's name, so worlds with the same field colour
  // ask for the same material. Pure red gives 255 << 16, hence "prop_field_16711680".
  const uint32_t key = (static_cast<uint32_t>(set.apron.r * 255) << 16) |
                       (static_cast<uint32_t>(set.apron.g * 255) << 8) | static_cast<uint32_t>(set.apron.b * 255);
  GameObject* apron =
      art::AddModelChild(parent, "Field", field, art::SharedMaterial("prop_field_" + std::to_string(key), set.apron),
                         {0, -l.apronDrop, l.apronDepth * 0.5f - 50.0f});
  if (auto* r = apron->GetComponent<MeshRenderer>()) r->castShadows = false;

  // The large odd multiplier spreads neighbouring seeds far apart, and the added 7 keeps seed 0
  // from starting the sequence at zero.
  Rng rng{seed * 2654435761u + 7u};
  int placed = 0;
  auto side = [&rng] { return rng.Next() < 0.5f ? -1.0f : 1.0f; };
  // Pick falls back on the last kind, so it must not be called with an empty list.
  if (!set.kinds.empty()) {
    for (int i = 0; i < set.onTile; ++i) {
      const PropKindDef& k = Pick(set, rng);
      const float x = side() * rng.Range(l.tileBandInner, l.tileBandOuter);
      const float z = rng.Range(-l.tileBandDepth, l.tileBandDepth);
      const float s = rng.Range(k.minScale, k.maxScale);
      // Long props lie along the row, so they stay inside the band.
      const bool longOne = k.kind == PropKind::Fence || k.kind == PropKind::Sandbags;
      const float turn = longOne ? 90.0f + rng.Range(-8, 8) : rng.Range(0, 360);
      Put(parent, k.kind, MeshOf(k.kind, rng), {x, 0, z}, turn, s, true, k.castShadows);
      ++placed;
    }
    for (int i = 0; i < set.onStrip; ++i) {
      const PropKindDef& k = Pick(set, rng);
      const float x = side() * rng.Range(l.stripInner, l.stripOuter);
      const float z = rng.Range(l.stripNear, l.stripFar);
      Put(parent, k.kind, MeshOf(k.kind, rng), {x, 0, z}, rng.Range(0, 360), rng.Range(k.minScale, k.maxScale), true,
          k.castShadows);
      ++placed;
    }
    // These stand on the lowered field, hence the -apronDrop in their height, and they do not
    // block paths, unlike the props on the tile and the strip.
    for (int i = 0; i < set.onApron; ++i) {
      const PropKindDef& k = Pick(set, rng);
      const float x = side() * rng.Range(l.apronInner, l.apronOuter);
      const float z = rng.Range(-50.0f, 50.0f);
      Put(parent, k.kind, MeshOf(k.kind, rng), {x, -l.apronDrop, z}, rng.Range(0, 360),
          rng.Range(k.minScale, k.maxScale), false, k.castShadows);
      ++placed;
    }
  }
  // Outside the test for kinds, so a world may have houses and no other props. With the default
  // layout they stand between 57 and 81 from the middle of the row.
  for (int i = 0; i < set.houses; ++i) {
    const Color wall = set.houseWalls[static_cast<size_t>(rng.Index(set.houseWalls.size()))];
    const Color roof = set.houseRoofs[static_cast<size_t>(rng.Index(set.houseRoofs.size()))];
    const float x = side() * rng.Range(l.apronInner + 2, l.apronInner + 26);
    const float z = rng.Range(-40.0f, 40.0f);
    // Fronts face the row.
    const float turn = (x > 0 ? -90.0f : 90.0f) + rng.Range(-12, 12);
    Put(parent, PropKind::House, HouseMesh(wall, roof), {x, -l.apronDrop, z}, turn, rng.Range(0.9f, 1.2f), false);
    ++placed;
  }
  return placed;
}

}  // namespace fl::content
