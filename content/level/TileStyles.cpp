/*
 * Reads level/tile_styles.json, the grass and margin colours and prop set name of each tile style,
 * into a shared list kept in file order. A load fills a local list first and replaces the shared
 * one on success alone, so bad content never leaves it half filled.
 */
#include "content/level/TileStyles.h"

#include <set>

#include "content/DefinitionFile.h"
#include "engine/core/Assets.h"

namespace fl::content {

namespace {

Tuning<TileStyles> gStyles;

void ReadStyles(AssetReader& r, TileStyles& t) {
  t.variantsPerSide = PositiveInt(r, "variantsPerSide");
  if (t.variantsPerSide > 16) r.Fail("variantsPerSide", "at most 16");
  std::set<std::string> seen;
  std::vector<AssetReader> items = r.Array("styles");
  for (AssetReader& s : items) {
    NamedTileStyle named;
    named.id = s.String("id");
    // Empty ids are kept out of the set, so two of them are not called duplicates.
    if (!named.id.empty() && !seen.insert(named.id).second) s.Fail("id", "duplicate id \"" + named.id + "\"");
    named.style.grassA = HexColour(s, "grassA");
    named.style.grassB = HexColour(s, "grassB");
    named.style.margin = HexColour(s, "margin");
    // The world's prop set in content/art/props.json (a missing set is the props loader's to report).
    named.style.props = s.String("props");
    t.styles.push_back(std::move(named));
  }
  // An absent "styles" key is passed over here; a present one that yields no entries is reported.
  if (items.empty() && r.value().isObject() && r.Has("styles")) r.Fail("styles", "needs at least one style");
}

}  // namespace

bool LoadTileStyles(AssetErrors* errors) {
  TileStyles t;
  const bool ok = ReadDefinitionFile("level/tile_styles.json", errors, [&t](AssetReader& r) { ReadStyles(r, t); });
  if (ok) {
    gStyles.value = std::move(t);
    gStyles.loaded = true;
  }
  return ok;
}

const TileStyles& TileStyleList() {
  if (!gStyles.loaded) {
    AssetErrors errors;
    if (!LoadTileStyles(&errors)) LogProblems(errors);
    gStyles.loaded = true;  // one report is enough
  }
  return gStyles.value;
}

}  // namespace fl::content
