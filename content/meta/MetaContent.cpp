/*
 * Turns the three JSON files of the meta folder into the rank ladder, the skin list and the
 * campaign map, and keeps the results in function-local statics that the accessors at the end hand
 * out. The readers report into one shared AssetErrors; RegisterMetaContent runs them in the order
 * ranks, skins, map, goes on only while no error is recorded, and fills the three stores once all
 * have passed. Badges, silhouettes and skin templates are requested while an entry is read, from
 * that entry's own values. The accessors return references into the stores, so a later load or Set
 * call changes what an earlier caller sees.
 */
#include "content/meta/MetaContent.h"

#include <memory>
#include <set>

#include "content/meta/MetaArt.h"
#include "content/meta/SkinModels.h"
#include "game/meta/SO_Ranks.h"
#include "game/meta/SkinManager.h"

namespace fl::content {

namespace {

std::vector<const SO_Ranks*>& RankList() {
  static std::vector<const SO_Ranks*> ranks;
  return ranks;
}
std::vector<const SO_PlayerSkin*>& SkinList() {
  static std::vector<const SO_PlayerSkin*> skins;
  return skins;
}
CampaignMap& TheMap() {
  static CampaignMap map;
  return map;
}

// Reads a polygon as [x, y] pairs. A bad point is reported at its own path and left out; the
// minimum of 3 points is checked only while the reader is ok, so a dropped point does not also
// count as a short outline.
std::vector<Vector2> ReadOutline(AssetReader& r, std::string_view key) {
  std::vector<Vector2> out;
  for (AssetReader& p : r.Array(key)) {
    const JsonValue& v = p.value();
    if (!v.isArray() || v.size() != 2 || !v[0].isNumber() || !v[1].isNumber()) {
      p.Fail("expected a point [x, y]");
      continue;
    }
    out.push_back({v[0].AsFloat(), v[1].AsFloat()});
  }
  if (r.ok() && out.size() < 3) r.Fail(key, "an outline needs at least 3 points");
  return out;
}

// The position here is the hatKind number: helmet 0, beret 1, cap 2, bandana 3, none 4. ReadSkins
// tests for 4, so reordering the list means changing that test too.
const std::vector<std::string_view> kHats = {"helmet", "beret", "cap", "bandana", "none"};

}  // namespace

// The earlier ranks are retired before the file is opened, so a failed read has retired them as
// well. A short list is no sign of success or failure: callers must ask `errors`.
std::vector<const SO_Ranks*> ReadRanks(const std::string& file, AssetErrors* errors) {
  // A fresh read replaces the ranks of an earlier one (kept alive for whoever still holds them).
  AssetDatabase::Retire<SO_Ranks>();
  std::vector<const SO_Ranks*> out;
  JsonValue root = AssetDatabase::ReadFile(file, errors);
  if (!errors->ok()) return out;
  AssetReader r(root, file, "$", errors);
  std::vector<AssetReader> entries = r.Array("ranks");
  if (r.ok() && entries.empty()) r.Fail("ranks", "the rank list is empty");
  for (AssetReader& e : entries) {
    auto rank = std::make_shared<SO_Ranks>();
    rank->name = e.String("name");
    rank->rankName = e.String("rankName", rank->name);
    rank->requiredPoints = e.Int("requiredPoints");
    // The win screen's slider divides by the threshold.
    if (e.ok() && rank->requiredPoints <= 0) e.Fail("requiredPoints", "must be greater than 0");
    const Color colour = e.Colour("badgeColor", Color::Hex(0x244C9E));
    const int chevrons = e.Int("chevrons", 0), bars = e.Int("bars", 0), stars = e.Int("stars", 0);
    // Stops at the first bad entry, before a badge or an asset is made for it.
    if (!e.ok()) break;
    rank->rankImage = meta_art::RankBadge(rank->name, colour, chevrons, bars, stars);
    // An asset that Add refuses with null is left out, so the list holds no null pointers.
    if (const SO_Ranks* added = AssetDatabase::Add(rank, e)) out.push_back(added);
  }
  return out;
}

std::vector<const SO_PlayerSkin*> ReadSkins(const std::string& file, AssetErrors* errors) {
  AssetDatabase::Retire<SO_PlayerSkin>();
  std::vector<const SO_PlayerSkin*> out;
  JsonValue root = AssetDatabase::ReadFile(file, errors);
  if (!errors->ok()) return out;
  AssetReader r(root, file, "$", errors);
  std::vector<AssetReader> entries = r.Array("skins");
  if (r.ok() && entries.empty()) r.Fail("skins", "the skin list is empty");
  std::set<int> ids;
  for (AssetReader& e : entries) {
    auto skin = std::make_shared<SO_PlayerSkin>();
    skin->name = e.String("name");
    skin->skinID = e.Int("skinID");
    skin->skinName = e.String("skinName", skin->name);
    skin->skinDescription = e.String("skinDescription");
    skin->price = e.Int("price");
    skin->isAvailable = e.Bool("isAvailable", true);
    SkinLook look;
    look.body = e.Colour("bodyColor", Color::Hex(0x3B7DFF));
    look.trim = e.Colour("trimColor", Color::Hex(0x244C9E));
    // The trim colour is the fallback, so it has to be read first.
    look.hat = e.Colour("hatColor", look.trim);
    look.hatKind = e.Enum("hat", kHats, 0);
    if (e.ok() && skin->price < 0) e.Fail("price", "must not be negative");
    // The id's decimal text is the unlock key: two skins must never share it.
    if (e.ok() && !ids.insert(skin->skinID).second) e.Fail("skinID", "repeats skinID " + std::to_string(skin->skinID));
    if (!e.ok()) break;
    // Registered only after the checks, so a skinID repeated in the file does not reach the
    // templates.
    skin->SkinObject = RegisterSkinTemplate(skin->skinID, look);
    // The silhouettes get kinds 0 to 3: none (4) is passed as 3, the same number as bandana, while
    // the template above received the unmapped kind.
    const int hatPicture = look.hatKind == 4 ? 3 : look.hatKind;
    skin->unlockFill =
        meta_art::SkinSilhouette(skin->name, meta_art::SkinPicture::Fill, look.body, look.hat, hatPicture);
    skin->unlockBackground =
        meta_art::SkinSilhouette(skin->name, meta_art::SkinPicture::Background, look.body, look.hat, hatPicture);
    skin->unlockBorder =
        meta_art::SkinSilhouette(skin->name, meta_art::SkinPicture::Border, look.body, look.hat, hatPicture);
    if (const SO_PlayerSkin* added = AssetDatabase::Add(skin, e)) out.push_back(added);
  }
  return out;
}

CampaignMap ReadCampaignMap(const std::string& file, AssetErrors* errors) {
  CampaignMap map;
  JsonValue root = AssetDatabase::ReadFile(file, errors);
  if (!errors->ok()) return map;
  AssetReader r(root, file, "$", errors);
  map.countryName = r.String("countryName", "RedMap");
  map.countryOutline = ReadOutline(r, "countryOutline");
  map.countryColor = r.Colour("countryColor", map.countryColor);
  map.capturedColor = r.Colour("capturedColor", map.capturedColor);
  std::vector<AssetReader> states = r.Array("states");
  if (r.ok() && states.empty()) r.Fail("states", "the state list is empty");
  std::set<std::string> names;
  for (AssetReader& s : states) {
    MapState state;
    state.name = s.String("name");
    // The pictures of the country and the states are named after them, and map code compares
    // sprite names, so a shared name would make two shapes indistinguishable.
    if (s.ok() && state.name == map.countryName) s.Fail("name", "a state may not carry the country's name");
    if (s.ok() && !names.insert(state.name).second) s.Fail("name", "repeats the state name \"" + state.name + "\"");
    state.outline = ReadOutline(s, "outline");
    if (!s.ok()) break;
    map.states.push_back(std::move(state));
  }
  return map;
}

// The stores change together or not at all. If skins.json fails, map.json is not read and Ranks()
// still returns the former list, although ReadRanks has already retired those assets.
bool RegisterMetaContent(std::string* error) {
  AssetErrors errors;
  const std::string folder = AssetDatabase::ContentRoot() + "/meta";
  auto ranks = ReadRanks(folder + "/ranks.json", &errors);
  std::vector<const SO_PlayerSkin*> skins;
  if (errors.ok()) skins = ReadSkins(folder + "/skins.json", &errors);
  CampaignMap map;
  if (errors.ok()) map = ReadCampaignMap(folder + "/map.json", &errors);
  if (!errors.ok()) {
    if (error) *error = errors.first();
    return false;
  }
  RankList() = std::move(ranks);
  SkinList() = std::move(skins);
  TheMap() = std::move(map);
  return true;
}

const std::vector<const SO_Ranks*>& Ranks() { return RankList(); }
const std::vector<const SO_PlayerSkin*>& Skins() { return SkinList(); }
const CampaignMap& Map() { return TheMap(); }
// Swaps the list only and leaves the AssetDatabase alone; the pointers are raw, so the caller must
// keep the ranks alive.
void SetRanks(std::vector<const SO_Ranks*> ranks) { RankList() = std::move(ranks); }
void SetSkins(std::vector<const SO_PlayerSkin*> skins) { SkinList() = std::move(skins); }

}  // namespace fl::content
