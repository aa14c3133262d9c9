#pragma once
// The meta definitions read from content/meta: the rank ladder, the player skins
// and the campaign map. Loaded once at start-up; the scenes hand them to the
// rank and skin managers and the map screens.
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"

namespace fl {
struct SO_Ranks;
struct SO_PlayerSkin;
}  // namespace fl

namespace fl::content {

// One state of the campaign map: named exactly like the level it stands for.
struct MapState {
  std::string name;
  std::vector<Vector2> outline;  // in 0..1 of the map square, y up, at least 3 points
};

// The campaign map: a country with one state per level.
struct CampaignMap {
  std::string countryName = "RedMap";  // the background shape; never a state
  std::vector<Vector2> countryOutline;
  Color countryColor = Color::Hex(0xE5483B);
  Color capturedColor = Color::Hex(0x3B7DFF);
  std::vector<MapState> states;
};

// Each loader reads one file: a missing file, a wrong type, an empty list, a
// requiredPoints of 0 or less, a repeated skinID or state name is an error naming
// the file and JSON path. Loaded assets go to the AssetDatabase.
std::vector<const SO_Ranks*> ReadRanks(const std::string& file, AssetErrors* errors);
std::vector<const SO_PlayerSkin*> ReadSkins(const std::string& file, AssetErrors* errors);
CampaignMap ReadCampaignMap(const std::string& file, AssetErrors* errors);

// Loads content/meta/ranks.json, skins.json and map.json; false with one message.
bool RegisterMetaContent(std::string* error);

const std::vector<const SO_Ranks*>& Ranks();
const std::vector<const SO_PlayerSkin*>& Skins();
const CampaignMap& Map();
// Tests hand in their own lists.
void SetRanks(std::vector<const SO_Ranks*> ranks);
void SetSkins(std::vector<const SO_PlayerSkin*> skins);

}  // namespace fl::content
