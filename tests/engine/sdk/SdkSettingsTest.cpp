// SDK settings from settings.json and the command line, and the scheduler that
// delivers the stand-ins' answers.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/sdk/SdkScheduler.h"
#include "tests/engine/sdk/SdkFixture.h"

namespace fl {
namespace {

class SdkSettingsTest : public test::SdkFixture {
 protected:
  void WriteSettings(const std::string& text) { std::ofstream(dataDir + "/settings.json") << text; }
  bool Apply(std::vector<const char*> args, std::string* error = nullptr) {
    args.insert(args.begin(), "flagline");
    return SdkSettings::ApplyCommandLine(static_cast<int>(args.size()), args.data(), error);
  }
};

TEST_F(SdkSettingsTest, CommandLineFlagsSetTheirFields) {
  std::string error;
  ASSERT_TRUE(Apply({"--headless", "--ads-fill", "0.25", "--ads-delay", "2", "--no-network", "--no-ads",
                     "--consent-required", "--review-fail", "--ads-cooldown=45", "--seed", "7", "--ads-close", "click",
                     "--analytics-deps", "unavailable-missing", "--url-handler", "/bin/true"},
                    &error))
      << error;
  const SdkSettings& s = settings();
  EXPECT_DOUBLE_EQ(s.adsFill, 0.25);
  EXPECT_FLOAT_EQ(s.adsLoadDelay, 2.0f);
  EXPECT_TRUE(s.noNetwork);
  EXPECT_FALSE(s.adsEnabled);
  EXPECT_EQ(s.consentRegion, "eea");
  EXPECT_TRUE(s.reviewFail);
  EXPECT_FLOAT_EQ(s.interstitialCooldown, 45.0f);
  EXPECT_EQ(s.adsClose, "click");
  EXPECT_EQ(s.analyticsDependencies, "unavailable-missing");
  EXPECT_EQ(s.urlHandler, "/bin/true");
}

TEST_F(SdkSettingsTest, BadFlagValuesAreRefusedAndChangeNothing) {
  struct Case {
    std::vector<const char*> args;
    const char* errorHas;
  };
  const Case cases[] = {
      {{"--ads-fill", "lots"}, "not a number"}, {{"--ads-fill", "1.5"}, "out of range"},
      {{"--ads-delay", "-1"}, "out of range"},  {{"--ads-close", "sometimes"}, "not one of"},
      {{"--ads-delay"}, "needs a value"},       {{"--no-ads=yes"}, "takes no value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.errorHas);
    SdkSettings::Reset();
    std::vector<const char*> args = c.args;
    args.insert(args.begin(), "--review-fail");  // a good flag before the bad one
    std::string error;
    EXPECT_FALSE(Apply(args, &error));
    EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
    EXPECT_FALSE(settings().reviewFail) << "a refused command line applies nothing";
  }
}

TEST_F(SdkSettingsTest, SettingsFileIsReadThenFlagsWin) {
  WriteSettings(R"({"adsFill": 0.5, "adsLoadDelay": 3, "consentRegion": "eea", "adsShowFail": true,
                    "adNetwork": "LocalNet", "someFutureSetting": 1})");
  std::string error;
  ASSERT_TRUE(SdkSettings::Load(dataDir, &error)) << error;
  EXPECT_DOUBLE_EQ(settings().adsFill, 0.5);
  EXPECT_FLOAT_EQ(settings().adsLoadDelay, 3.0f);
  EXPECT_EQ(settings().consentRegion, "eea");
  EXPECT_TRUE(settings().adsShowFail);
  EXPECT_EQ(settings().adNetwork, "LocalNet");
  ASSERT_TRUE(Apply({"--ads-fill", "0"}));
  EXPECT_DOUBLE_EQ(settings().adsFill, 0.0);
  EXPECT_FLOAT_EQ(settings().adsLoadDelay, 3.0f);
}

TEST_F(SdkSettingsTest, AMissingFileIsFine) {
  std::string error;
  EXPECT_TRUE(SdkSettings::Load(dataDir + "/nowhere", &error));
  EXPECT_DOUBLE_EQ(settings().adsFill, 1.0);
}

TEST_F(SdkSettingsTest, AMalformedFileNamesTheFileAndTheFault) {
  struct Case {
    const char* text;
    const char* errorHas;
  };
  const Case cases[] = {
      {R"({"reviewFail": true, "adsFill": 0.5,)", "not valid JSON"},
      {R"([1, 2])", "top level must be an object"},
      {R"({"reviewFail": true, "adsFill": "high"})", "'adsFill': expected a number"},
      {R"({"reviewFail": true, "adsFill": 2})", "'adsFill': '2' is out of range"},
      {R"({"reviewFail": true, "noNetwork": 1})", "'noNetwork': expected true or false"},
      {R"({"reviewFail": true, "consentRegion": "mars"})", "'consentRegion': 'mars' is not one of"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SdkSettings::Reset();
    WriteSettings(c.text);
    std::string error;
    EXPECT_FALSE(SdkSettings::Load(dataDir, &error));
    EXPECT_NE(error.find(dataDir + "/settings.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
    EXPECT_FALSE(settings().reviewFail) << "a refused file applies nothing";
  }
}

class SdkSchedulerTest : public test::SdkFixture {};

TEST_F(SdkSchedulerTest, DeliversAfterUnscaledDelaysAndNeverInTheAskingFrame) {
  std::vector<std::string> got;
  Time::timeScale = 0;  // game time stands still; the SDKs do not
  SdkScheduler::After(0.5f, [&] { got.push_back("half"); });
  SdkScheduler::After(0.0f, [&] { got.push_back("next"); });
  SdkScheduler::After(0.2f, [&] { got.push_back("fifth"); });
  SdkScheduler::NextFrame([&] { got.push_back("next2"); });
  EXPECT_TRUE(got.empty());
  Step();
  EXPECT_EQ(got, (std::vector<std::string>{"next", "next2"}));
  StepSeconds(0.2f);
  EXPECT_EQ(got.back(), "fifth");
  StepSeconds(0.25f);  // 0.47 s in
  EXPECT_EQ(got.size(), 3u);
  StepSeconds(0.05f);
  EXPECT_EQ(got.back(), "half");
  EXPECT_EQ(engine->GetModule<SdkScheduler>().pending(), 0u);
}

TEST_F(SdkSchedulerTest, AnAnswerThatAsksAgainIsServedInALaterFrame) {
  int64_t first = -1, second = -1;
  SdkScheduler::NextFrame([&] {
    first = Time::frameCount;
    SdkScheduler::NextFrame([&] { second = Time::frameCount; });
  });
  Step(3);
  EXPECT_EQ(second, first + 1);
}

}  // namespace
}  // namespace fl
