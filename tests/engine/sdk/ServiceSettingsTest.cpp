// The game's service accounts in settings.json: ad units, the version service and
// the web links; texts that would break a request body are refused.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/engine/sdk/SdkFixture.h"

namespace fl {
namespace {

// Each test writes a settings.json into the fixture's directory, loads it and looks at the
// resulting service fields or at the error text. The good file shows which key feeds which field,
// and the untouched settings show the defaults. The faulty files show that a text or type error
// names its key and leaves the earlier values alone.
class ServiceSettingsTest : public test::SdkFixture {
 protected:
  bool Load(const std::string& text, std::string* error) {
    std::ofstream(dataDir + "/settings.json") << text;
    return SdkSettings::Load(dataDir, error);
  }
};

TEST_F(ServiceSettingsTest, EveryServiceKeyIsRead) {
  std::string error;
  // Several keys differ from their fields: ad_platform fills adPlatform, URL fills versionUrl,
  // type fills versionType and Links fills links. Renaming a field must not change the key the
  // file uses.
  ASSERT_TRUE(Load(R"({"adBannerUnitId": "b-1", "adInterstitialUnitId": "i-1", "adRewardedUnitId": "r-1",
                      "adRewardedInterstitialUnitId": "ri-1", "adTargetingKeyword": "tanks",
                      "ad_platform": "SomeMediation", "URL": "https://versions.example.com/app_versions/get_version",
                      "appCode": "Ab123", "securityKey": "com.example.game", "type": 2,
                      "appLink": "market://details?id=com.example.game",
                      "Links": ["https://a.example.com", "https://b.example.com"]})",
                   &error))
      << error;
  const SdkSettings& s = settings();
  EXPECT_EQ(s.adBannerUnitId, "b-1");
  EXPECT_EQ(s.adInterstitialUnitId, "i-1");
  EXPECT_EQ(s.adRewardedUnitId, "r-1");
  EXPECT_EQ(s.adRewardedInterstitialUnitId, "ri-1");
  EXPECT_EQ(s.adTargetingKeyword, "tanks");
  EXPECT_EQ(s.adPlatform, "SomeMediation");
  EXPECT_EQ(s.versionUrl, "https://versions.example.com/app_versions/get_version");
  EXPECT_EQ(s.appCode, "Ab123");
  EXPECT_EQ(s.securityKey, "com.example.game");
  EXPECT_EQ(s.versionType, 2);
  EXPECT_EQ(s.appLink, "market://details?id=com.example.game");
  EXPECT_EQ(s.links, (std::vector<std::string>{"https://a.example.com", "https://b.example.com"}));
}

TEST_F(ServiceSettingsTest, UnsetTheVersionCheckIsOffAndTheAppCodeKeepsItsDefault) {
  // Nothing has been loaded here, so these are the values left by the reset in SetUp. An empty
  // versionUrl is what turns the version check off.
  EXPECT_TRUE(settings().versionUrl.empty());
  EXPECT_EQ(settings().appCode, "Tv004");
  EXPECT_EQ(settings().versionType, 1);
  EXPECT_TRUE(settings().links.empty());
}

TEST_F(ServiceSettingsTest, TextsThatWouldBreakTheRequestAreRefusedAndNothingChanges) {
  struct Case {
    const char* json;
    const char* fault;
  };
  // The checks apply to the decoded text: the JSON escapes for a quote, a backslash or a newline
  // are valid JSON, and the characters they stand for are refused. List entries are named by an
  // index from zero, so the second link is Links[1].
  for (const Case& c : {Case{R"({"securityKey": "a\"b"})", "'securityKey': must not contain '\"'"},
                        Case{R"({"appCode": "a\\b"})", "'appCode': must not contain '\\'"},
                        Case{R"({"securityKey": "a\nb"})", "'securityKey': must not contain control characters"},
                        Case{R"({"Links": ["ok", "bad\u0001"]})", "'Links[1]': must not contain control characters"},
                        Case{R"({"Links": "https://a.example.com"})", "'Links': expected a list of strings"},
                        Case{R"({"type": 1.5})", "'type': expected a whole number"},
                        Case{R"({"URL": 3})", "'URL': expected a string"}}) {
    SCOPED_TRACE(c.json);
    std::string error;
    // Skipping the first character drops the opening brace and joins the row to the prefix. The
    // row with type 1.5 becomes {"appCode": "Zz999", "type": 1.5}, so a valid appCode always
    // stands before the fault.
    EXPECT_FALSE(Load(std::string(R"({"appCode": "Zz999", )") + (c.json + 1), &error));
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    EXPECT_NE(error.find("settings.json"), std::string::npos);
    // Seeing Zz999 here would mean that the loader had stored values before it finished checking
    // the file.
    EXPECT_EQ(settings().appCode, "Tv004") << "a refused file changes nothing";
  }
}

}  // namespace
}  // namespace fl
