// The saved store's keys: their names never change (a renamed key loses what
// players have saved), and a key read while absent gives its listed default.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <variant>
#include <vector>

#include "game/core/SaveKeys.h"
#include "support/GameFixture.h"

namespace fl::save {
namespace {

class SaveKeysTest : public test::GameFixture {};

using AnyKey = std::variant<IntKey, FloatKey, TextKey>;

// Pairs a key with the text it must be saved under. The literal is repeated by hand so that a
// change in the header shows up as a mismatch.
struct Case {
  AnyKey key;
  const char* name;  // as saved by every released build
};

// The tests below walk this table, so a new key has to be added here as well as to the header and
// the saves document. Some names differ only in case, such as "level" and "Level"; they are
// separate entries, and making the case uniform would merge them.
const Case kCases[] = {
    {kCurrentLevelIndex, "CurrentLevelIndex"},
    {kShowAd, "ShowAd"},
    {kMusic, "Music"},
    {kSound, "Sound"},
    {kVibration, "Vibration"},
    {kDisableRateUs, "DisableRateUs"},
    {kReviewBoxShown, "ReviewBoxShown"},
    {kInterstitialActive, "InterstitialActive"},
    {kFirstFlagCapture, "FirstFlagCapture"},
    {kCurrentRankIndex, "CurrentRankIndex"},
    {kTotalRankPoints, "TotalRankPoints"},
    {kCurrentSkinIndex, "CurrentSkinIndex"},
    {kUnlockingPlayer, "unlockingPlayer"},
    {kExistingUnlockAmount, "existingUnlockAmount"},
    {kGoldCoins, "GoldCoins"},
    {kLevelUpGoldAmount, "LevelUpGoldAmount"},
    {kSolidLevel, "solidlvl"},
    {kOlderLevel, "level"},
    {kOlderFlagLevel, "flaglvl"},
    {kOlderFirstTime, "firsttime"},
    {kOlderSceneIndex, "Level"},
    {kOlderCount, "count"},
    {kOlderCoin, "coin"},
    {kOlderPlayerCounter, "playerCounter"},
    {kOlderPercentage, "pourcentage"},
    {kOlderActiveSkin, "activSkin"},
    {kOlderMenu, "menu"},
};

// Works for the three key types because each has a name member of the same type, which std::visit
// needs from its result. It returns a view, so no text is copied.
std::string_view NameOf(const AnyKey& k) {
  return std::visit([](const auto& key) { return key.name; }, k);
}

TEST_F(SaveKeysTest, EveryKeyKeepsTheNameItIsSavedUnderAndNoTwoShareOne) {
  for (size_t i = 0; i < std::size(kCases); ++i) {
    EXPECT_EQ(NameOf(kCases[i].key), kCases[i].name);
    // Starting at i + 1 compares each pair once and never a key with itself.
    for (size_t j = i + 1; j < std::size(kCases); ++j)
      EXPECT_NE(NameOf(kCases[i].key), NameOf(kCases[j].key)) << "two keys share a name";
  }
  EXPECT_EQ(kReviewBoxShownValue, "BoxShown");
  // These keys are built from a number or a name. A skin's unlock key is the bare id, "3", and a
  // map state's key is the bare name, so neither has a prefix that would keep it apart from other
  // keys.
  EXPECT_EQ(OlderSkinKey(0), "skin0");
  EXPECT_EQ(OlderSkinKey(8), "skin8");
  EXPECT_EQ(SkinUnlockKey(3), "3");
  EXPECT_EQ(MapStateKey("Iron Hills"), "Iron Hills");
}

TEST_F(SaveKeysTest, AbsentKeysReadAsTheirDefaultAndStoredOnesAsStored) {
  struct Default {
    IntKey key;
    int absent;
  };
  // A sample of keys with both kinds of default. The 7 stored below equals neither 0 nor 1, so
  // reading it back cannot be mistaken for the default.
  for (const Default& d : {Default{kMusic, 1}, Default{kSound, 1}, Default{kVibration, 1}, Default{kUnlockingPlayer, 1},
                           Default{kOlderLevel, 0}, Default{kCurrentLevelIndex, 0}, Default{kOlderSceneIndex, 1}}) {
    EXPECT_FALSE(Has(d.key)) << d.key.name;
    EXPECT_EQ(Get(d.key), d.absent) << d.key.name;
    Set(d.key, 7);
    // Reads past the typed helpers, straight from the store by name, to prove that Set wrote under
    // the key's own name.
    EXPECT_EQ(PlayerPrefs::GetInt(d.key.name, -1), 7) << d.key.name;
    EXPECT_EQ(Get(d.key), 7) << d.key.name;
    // Deleting has to make the key absent again, not just return it to its default value.
    Delete(d.key);
    EXPECT_FALSE(Has(d.key)) << d.key.name;
  }
  EXPECT_EQ(Get(kExistingUnlockAmount), 0.0f);
  Set(kExistingUnlockAmount, 0.25f);
  // The name is written out here so the check does not rely on the key object it is testing.
  EXPECT_EQ(PlayerPrefs::GetFloat("existingUnlockAmount"), 0.25f);
  Set(kReviewBoxShown, kReviewBoxShownValue);
  EXPECT_EQ(PlayerPrefs::GetString("ReviewBoxShown"), "BoxShown");
}

// Keys made from a name or a number, as docs/saves.md writes them.
const char* const kKeyPatterns[] = {"<skinID>", "<map state name>", "skin<N>"};

// Compares both ways: first each name in the document must match a key in the table or a pattern,
// then each key and pattern must be found among the names collected.
TEST_F(SaveKeysTest, TheSavesDocumentListsEveryKeyDefinedHereAndNoOther) {
  std::ifstream doc(std::string(FLAGLINE_SOURCE_DIR) + "/docs/saves.md");
  ASSERT_TRUE(doc) << "docs/saves.md";
  std::stringstream text;
  text << doc.rdbuf();
  const std::string all = text.str();
  const size_t table = all.find("### The game's main keys");
  ASSERT_NE(table, std::string::npos);
  // Reads from the heading to the end of the document, so rows of later tables that start the same
  // way are held to the same rule.
  std::istringstream lines(all.substr(table));
  std::string line;
  std::vector<std::string> listed;
  while (std::getline(lines, line)) {
    // Only rows whose first cell opens with a backquote count, which skips the header, the
    // separator and plain text.
    if (line.rfind("| `", 0) != 0) continue;
    // The name begins at offset 3, after the bar, the space and the backquote. For a row starting
    // "| `Music`" the closing quote is at 8, so 8 - 3 = 5 characters are taken.
    const size_t end = line.find('`', 3);
    const std::string name = line.substr(3, end - 3);
    bool defined = false;
    for (const Case& c : kCases) defined = defined || NameOf(c.key) == name;
    // Patterns are matched literally: the document has to contain the text skin<N> itself, not an
    // example such as skin0.
    for (const char* pattern : kKeyPatterns) defined = defined || name == pattern;
    EXPECT_TRUE(defined) << "docs/saves.md lists \"" << name << "\", which game/core/SaveKeys.h does not define";
    listed.push_back(name);
  }
  const auto isListed = [&](std::string_view name) {
    return std::find(listed.begin(), listed.end(), name) != listed.end();
  };
  for (const Case& c : kCases)
    EXPECT_TRUE(isListed(NameOf(c.key))) << "docs/saves.md does not list \"" << NameOf(c.key) << "\"";
  for (const char* pattern : kKeyPatterns)
    EXPECT_TRUE(isListed(pattern)) << "docs/saves.md does not list the keys \"" << pattern << "\"";
}

}  // namespace
}  // namespace fl::save
