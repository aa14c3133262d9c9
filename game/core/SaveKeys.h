#pragma once
// Every key the game keeps in the saved store, in one place: its name, the type it
// is read as and the value read while it is absent (docs/saves.md). Keys are
// case-sensitive ("Level" and "level" are two keys) and are never renamed: a new
// name would lose what players have saved. "Presence" keys are only tested for
// existence; their value does not matter.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/prefs/PlayerPrefs.h"

namespace fl::save {

struct IntKey {
  std::string_view name;
  int32_t absent = 0;
};
struct FloatKey {
  std::string_view name;
  float absent = 0.0f;
};
struct TextKey {
  std::string_view name;
  std::string_view absent;
};

// Level flow.
inline constexpr IntKey kCurrentLevelIndex{"CurrentLevelIndex"};  // zero-based index of the level to play next
inline constexpr IntKey kShowAd{"ShowAd"};                        // 1: the level-start interstitial may be shown
// Settings, 1 = on.
inline constexpr IntKey kMusic{"Music", 1};
inline constexpr IntKey kSound{"Sound", 1};
inline constexpr IntKey kVibration{"Vibration", 1};
// Services (presence keys, except the text value of the review box).
inline constexpr IntKey kDisableRateUs{"DisableRateUs"};              // the player has rated the game
inline constexpr TextKey kReviewBoxShown{"ReviewBoxShown", ""};       // the review box was shown once
inline constexpr std::string_view kReviewBoxShownValue = "BoxShown";  // what kReviewBoxShown holds
inline constexpr IntKey kInterstitialActive{"InterstitialActive"};    // timed interstitials are on
// Tutorial (presence).
inline constexpr IntKey kFirstFlagCapture{"FirstFlagCapture"};  // the first flag capture was prompted
// Ranks.
inline constexpr IntKey kCurrentRankIndex{"CurrentRankIndex"};
inline constexpr IntKey kTotalRankPoints{"TotalRankPoints"};
// Skins: the selected one (presence; the skin manager keeps its own default), the
// one being unlocked step by step and its progress 0 ... 1.
inline constexpr IntKey kCurrentSkinIndex{"CurrentSkinIndex"};
inline constexpr IntKey kUnlockingPlayer{"unlockingPlayer", 1};
inline constexpr FloatKey kExistingUnlockAmount{"existingUnlockAmount"};
// A skin is unlocked while the key of its skinID in decimal digits exists (value 1).
inline std::string SkinUnlockKey(int skinId) { return std::to_string(skinId); }
// Campaign map: a map state shows as captured while a key of its name exists
// (presence; the name is the state object's, e.g. "Iron Hills").
inline std::string MapStateKey(std::string_view stateName) { return std::string(stateName); }
// Coins: the saved gold (the save name of currency 0), the level-up spot's
// remaining price (presence) and the number of level-ups bought.
inline constexpr IntKey kGoldCoins{"GoldCoins"};
inline constexpr IntKey kLevelUpGoldAmount{"LevelUpGoldAmount"};
inline constexpr IntKey kSolidLevel{"solidlvl"};
// The older progress controller's keys: its level and flag counters, the first-run
// marker (presence), the build index of the scene to load, and values without a
// live reader.
inline constexpr IntKey kOlderLevel{"level"};
inline constexpr IntKey kOlderFlagLevel{"flaglvl"};
inline constexpr IntKey kOlderFirstTime{"firsttime"};
inline constexpr IntKey kOlderSceneIndex{"Level", 1};
inline constexpr IntKey kOlderCount{"count"};
inline constexpr IntKey kOlderCoin{"coin"};
inline constexpr IntKey kOlderPlayerCounter{"playerCounter"};
inline constexpr IntKey kOlderPercentage{"pourcentage"};
inline constexpr IntKey kOlderActiveSkin{"activSkin"};
inline constexpr IntKey kOlderMenu{"menu"};
// "skin" followed by the skin's number: "skin0" ... "skin8".
inline std::string OlderSkinKey(int number) { return "skin" + std::to_string(number); }

inline int32_t Get(IntKey k) { return PlayerPrefs::GetInt(k.name, k.absent); }
inline float Get(FloatKey k) { return PlayerPrefs::GetFloat(k.name, k.absent); }
inline std::string Get(TextKey k) { return PlayerPrefs::GetString(k.name, k.absent); }
inline void Set(IntKey k, int32_t value) { PlayerPrefs::SetInt(k.name, value); }
inline void Set(FloatKey k, float value) { PlayerPrefs::SetFloat(k.name, value); }
inline void Set(TextKey k, std::string_view value) { PlayerPrefs::SetString(k.name, value); }
template <class Key>
bool Has(const Key& k) {
  return PlayerPrefs::HasKey(k.name);
}
template <class Key>
void Delete(const Key& k) {
  PlayerPrefs::DeleteKey(k.name);
}

}  // namespace fl::save
