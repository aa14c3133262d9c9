// SDK settings from settings.json and the command line, and the scheduler that
// delivers the stand-ins' answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"

#include "engine/sdk/SdkScheduler.h"
#include "tests/engine/sdk/SdkFixture.h"

namespace fl {
namespace {

// These tests push text through the two ways into the SDK settings, the settings.json loader and
// the command-line parser, and read the result back through settings(). Both write to the same
// current settings, so the order of calls decides which value stays. Rejected input usually
// carries a valid entry before the faulty one, which shows whether anything was applied before the
// fault was found. The scheduler tests queue callbacks, step engine frames and record when each
// callback arrives. The fixture resets the settings around each test and gives it a directory of
// its own.
class SdkSettingsTest : public test::SdkFixture {
 protected:
  // The temporary stream closes at the end of the statement, so the text is on disk before a
  // following Load. Opening it truncates the file, so each call replaces the earlier text.
  void WriteSettings(const std::string& text) { std::ofstream(dataDir + "/settings.json") << text; }
  bool Apply(std::vector<const char*> args, std::string* error = nullptr) {
    // Index 0 holds the program name, as in a real argv, so the caller's flags start at index 1.
    args.insert(args.begin(), "flagline");
    return SdkSettings::ApplyCommandLine(static_cast<int>(args.size()), args.data(), error);
  }
};

TEST_F(SdkSettingsTest, CommandLineFlagsSetTheirFields) {
  std::string error;
  // Values come both as the next argument and after an equals sign, and switches stand alone. The
  // parser must also accept --headless and --seed, which have no field checked below.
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
  // --consent-required takes no value but sets a region, not a boolean.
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
  // The two delay cases differ: "-1" is taken as a value and fails the range, while the bare flag
  // ends the list with nothing left to read.
  const Case cases[] = {
      {{"--ads-fill", "lots"}, "not a number"}, {{"--ads-fill", "1.5"}, "out of range"},
      {{"--ads-delay", "-1"}, "out of range"},  {{"--ads-close", "sometimes"}, "not one of"},
      {{"--ads-delay"}, "needs a value"},       {{"--no-ads=yes"}, "takes no value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.errorHas);
    SdkSettings::Reset();
    std::vector<const char*> args = c.args;
    // A parser that wrote fields as it went would already have set reviewFail when it met the bad
    // flag.
    args.insert(args.begin(), "--review-fail");  // a good flag before the bad one
    std::string error;
    EXPECT_FALSE(Apply(args, &error));
    EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
    EXPECT_FALSE(settings().reviewFail) << "a refused command line applies nothing";
  }
}

TEST_F(SdkSettingsTest, SettingsFileIsReadThenFlagsWin) {
  // someFutureSetting is a key the loader doesn't know, and it must not make the load fail.
  WriteSettings(R"({"adsFill": 0.5, "adsLoadDelay": 3, "consentRegion": "eea", "adsShowFail": true,
                    "adNetwork": "LocalNet", "someFutureSetting": 1})");
  std::string error;
  ASSERT_TRUE(SdkSettings::Load(dataDir, &error)) << error;
  EXPECT_DOUBLE_EQ(settings().adsFill, 0.5);
  EXPECT_FLOAT_EQ(settings().adsLoadDelay, 3.0f);
  EXPECT_EQ(settings().consentRegion, "eea");
  EXPECT_TRUE(settings().adsShowFail);
  EXPECT_EQ(settings().adNetwork, "LocalNet");
  // Flags overwrite just the fields they name: adsFill goes from 0.5 to 0, while the delay of 3
  // from the file stays. The zero also shows that a given 0 isn't mistaken for "not set".
  ASSERT_TRUE(Apply({"--ads-fill", "0"}));
  EXPECT_DOUBLE_EQ(settings().adsFill, 0.0);
  EXPECT_FLOAT_EQ(settings().adsLoadDelay, 3.0f);
}

TEST_F(SdkSettingsTest, AMissingFileIsFine) {
  std::string error;
  // The directory doesn't exist, yet Load reports success and leaves the defaults in place, here a
  // fill of 1.
  EXPECT_TRUE(SdkSettings::Load(dataDir + "/nowhere", &error));
  EXPECT_DOUBLE_EQ(settings().adsFill, 1.0);
}

TEST_F(SdkSettingsTest, AMalformedFileNamesTheFileAndTheFault) {
  struct Case {
    const char* text;
    const char* errorHas;
  };
  // Range errors quote the parsed number, so 1e30 in the file comes back as 1e+30. In the NUL row
  // the raw string holds a JSON escape, so the character first appears when the text is decoded,
  // and the check has to run after that.
  const Case cases[] = {
      {R"({"reviewFail": true, "adsFill": 0.5,)", "not valid JSON"},
      {R"([1, 2])", "top level must be an object"},
      {R"({"reviewFail": true, "adsFill": "high"})", "'adsFill': expected a number"},
      {R"({"reviewFail": true, "adsFill": 2})", "'adsFill': '2' is out of range"},
      {R"({"reviewFail": true, "noNetwork": 1})", "'noNetwork': expected true or false"},
      {R"({"reviewFail": true, "consentRegion": "mars"})", "'consentRegion': 'mars' is not one of"},
      // Numbers that would stall a run or make no sense.
      {R"({"reviewFail": true, "adsInitDelay": 1e300})", "'adsInitDelay': '1e+300' is out of range (0 … 3600)"},
      {R"({"reviewFail": true, "adDuration": 1e30})", "'adDuration': '1e+30' is out of range (0 … 3600)"},
      {R"({"reviewFail": true, "sdkDelay": 3601})", "'sdkDelay': '3601' is out of range (0 … 3600)"},
      {R"({"reviewFail": true, "interstitialCooldown": -1})", "'interstitialCooldown': '-1' is out of range"},
      {R"({"reviewFail": true, "consentFormSeconds": 7200})", "'consentFormSeconds': '7200' is out of range"},
      {R"({"reviewFail": true, "adRevenue": -0.5})", "'adRevenue': '-0.5' is out of range (0 … 1000)"},
      // Bytes after a NUL would be lost on the way to the services.
      {R"({"reviewFail": true, "adNetwork": "Net\u0000work"})", "'adNetwork': a NUL character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The cases share one fixture, so each needs its own reset; otherwise a value let through by
    // one row would show up in the next.
    SdkSettings::Reset();
    WriteSettings(c.text);
    std::string error;
    EXPECT_FALSE(SdkSettings::Load(dataDir, &error));
    EXPECT_NE(error.find(dataDir + "/settings.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
    EXPECT_FALSE(settings().reviewFail) << "a refused file applies nothing";
  }
}

TEST_F(SdkSettingsTest, CommandLineNumbersKeepToTheirRanges) {
  // Unlike the file errors, these quote the argument as typed: "1e300" stays "1e300".
  const std::pair<const char*, const char*> cases[] = {
      {"--ads-init-delay", "1e300"}, {"--ad-duration", "3600.5"}, {"--ads-revenue", "-1"},
      {"--ads-cooldown", "-0.1"},    {"--sdk-delay", "1e9"},
  };
  for (const auto& [flag, value] : cases) {
    std::string error;
    EXPECT_FALSE(Apply({flag, value}, &error)) << flag << " " << value;
    EXPECT_NE(error.find(std::string(flag) + ": '" + value + "' is out of range ("), std::string::npos) << error;
  }
  std::string error;
  // Both ends of a range are allowed: 3600 passes where 3600.5 was refused, and 0 passes where -1
  // was refused.
  EXPECT_TRUE(Apply({"--ad-duration", "3600", "--ads-revenue", "0"}, &error)) << error;
  EXPECT_FLOAT_EQ(settings().adDuration, 3600.0f);
}

TEST_F(SdkSettingsTest, TheGameSectionIsKnownAndNotWarnedAbout) {
  WriteSettings(R"({"game": {"internetProbeUrl": "http://127.0.0.1:1/"}, "adsFill": 0.5})");
  Log::BeginCapture();
  std::string error;
  // This must stay an EXPECT. An ASSERT would leave the test on failure, before EndCapture is
  // reached.
  EXPECT_TRUE(SdkSettings::Load(dataDir, &error)) << error;
  for (const LogLine& l : Log::EndCapture()) EXPECT_EQ(l.level, LogLevel::Normal) << l.text;
  EXPECT_DOUBLE_EQ(settings().adsFill, 0.5);
}

TEST_F(SdkSettingsTest, ADirectoryInPlaceOfTheFileIsNamedAsSuch) {
  std::filesystem::create_directory(dataDir + "/settings.json");
  std::string error;
  EXPECT_FALSE(SdkSettings::Load(dataDir, &error));
  // The whole message is compared, so the path prefix and the wording are both fixed by this test.
  EXPECT_EQ(error, dataDir + "/settings.json: is a directory, not a settings file");
}

class SdkSchedulerTest : public test::SdkFixture {};

TEST_F(SdkSchedulerTest, DeliversAfterUnscaledDelaysAndNeverInTheAskingFrame) {
  std::vector<std::string> got;
  Time::timeScale = 0;  // game time stands still; the SDKs do not
  // The requests are made out of due order on purpose. Delivery goes by due time, and the two that
  // fall due in the same frame keep the order in which they were asked for.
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
  // 0.47 + 0.05 is about 0.52 s, just past the 0.5 s delay.
  StepSeconds(0.05f);
  EXPECT_EQ(got.back(), "half");
  // Delivered entries leave the queue, so none can fire twice.
  EXPECT_EQ(engine->GetModule<SdkScheduler>().pending(), 0u);
}

TEST_F(SdkSchedulerTest, AnAnswerThatAsksAgainIsServedInALaterFrame) {
  int64_t first = -1, second = -1;
  // The inner request is made while the scheduler is delivering. If it were served in the same
  // pass, an answer that keeps asking could hold up the frame without end.
  SdkScheduler::NextFrame([&] {
    first = Time::frameCount;
    SdkScheduler::NextFrame([&] { second = Time::frameCount; });
  });
  Step(3);
  EXPECT_EQ(second, first + 1);
}

}  // namespace
}  // namespace fl
