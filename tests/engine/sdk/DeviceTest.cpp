// Reachability, the app's version, opening addresses and vibration.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/sdk/Application.h"
#include "engine/sdk/Device.h"
#include "engine/sdk/Handheld.h"
#include "tests/engine/sdk/SdkFixture.h"

namespace fl {
namespace {

using namespace std::chrono_literals;

class DeviceTest : public test::SdkFixture {};

TEST_F(DeviceTest, ReachabilityFollowsTheSettings) {
  struct Case {
    bool noNetwork;
    const char* reachability;
    NetworkReachability expected;
  };
  const Case cases[] = {
      {true, "auto", NetworkReachability::NotReachable},
      {true, "lan", NetworkReachability::NotReachable},  // --no-network wins
      {false, "none", NetworkReachability::NotReachable},
      {false, "carrier", NetworkReachability::ReachableViaCarrierDataNetwork},
      {false, "lan", NetworkReachability::ReachableViaLocalAreaNetwork},
  };
  for (const Case& c : cases) {
    // Both settings are written for each row, so no row depends on the one before. The value is
    // read right after, without stepping a frame.
    settings().noNetwork = c.noNetwork;
    settings().reachability = c.reachability;
    EXPECT_EQ(Device::internetReachability(), c.expected) << c.reachability << (c.noNetwork ? " offline" : "") << ": "
                                                          << NetworkReachabilityName(Device::internetReachability());
  }
}

TEST_F(DeviceTest, TheVersionComesFromTheBuild) {
  EXPECT_EQ(Application::version(), FLAGLINE_VERSION);
  // regex_match has to cover the whole string: 1.2.3 passes, while 1.2 or 1.2.3-beta would not.
  EXPECT_TRUE(std::regex_match(Application::version(), std::regex(R"(\d+\.\d+\.\d+)"))) << Application::version();
}

TEST_F(DeviceTest, HeadlessAddressesAreLoggedNotOpened) {
  Log::BeginCapture();
  EXPECT_TRUE(Application::OpenURL("https://example.com/privacy"));
  // The result is stored before the capture ends and checked afterwards, so the capture is closed
  // whatever the outcome.
  const bool logged = Log::CapturedContains("https://example.com/privacy");
  Log::EndCapture();
  EXPECT_TRUE(logged);
  // In headless mode the call still returns true and the address is recorded, so tests can see
  // what would have been opened.
  EXPECT_EQ(Application::openedURLs(), std::vector<std::string>{"https://example.com/privacy"});
}

TEST_F(DeviceTest, UnsafeAddressesAreRefused) {
  const char* refused[] = {
      "", "file:///etc/passwd", "javascript:alert(1)", "no-scheme", "https://a b", "https://a\nb", "-https://x"};
  for (const char* url : refused) {
    Log::BeginCapture();
    EXPECT_FALSE(Application::OpenURL(url)) << url;
    const std::vector<LogLine> lines = Log::EndCapture();
    // Stops the test before lines.back() is called on an empty vector.
    ASSERT_FALSE(lines.empty()) << url;
    EXPECT_EQ(lines.back().level, LogLevel::Error);
  }
  EXPECT_TRUE(Application::openedURLs().empty());
}

// The handler gets the address as its one argument, untouched by any shell.
TEST_F(DeviceTest, TheHandlerReceivesTheAddressVerbatim) {
  const std::string out = dataDir + "/opened.txt";
  const std::string marker = dataDir + "/shell-ran";
  const std::string handler = dataDir + "/handler.sh";
  {
    // The inner scope closes the stream before the script is started. Until then the text may sit
    // in the buffer, and Linux refuses to execute a file that is open for writing.
    std::ofstream h(handler);
    // The script writes its argument count and first argument to a temporary file and then renames
    // it. The rename makes the finished file appear in one go, so the polling loop cannot read
    // half a line.
    h << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out << ".tmp' && mv '" << out << ".tmp' '" << out << "'\n";
  }
  chmod(handler.c_str(), 0755);
  settings().urlHandler = handler;
  // Addresses hold no blanks: shell syntax without them.
  const std::string tricky = "https://example.com/a;touch$IFS" + marker + "&b=$(id)|c`x`";
  ASSERT_TRUE(Application::OpenURL(tricky));
  std::string got;
  // The handler is a separate process running in real time, so stepping the engine would not help.
  // 500 tries of 10 ms give it about five seconds.
  for (int i = 0; i < 500 && got.empty(); ++i) {
    std::this_thread::sleep_for(10ms);
    std::ifstream in(out);
    std::getline(in, got);
  }
  // The leading 1 is the script's argument count: the address arrived as one piece, with its $, ;
  // and backticks unexpanded.
  EXPECT_EQ(got, "1|" + tricky);
  // Had a shell interpreted the address, the part after the semicolon would have run touch and
  // created this file.
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(DeviceTest, AMissingHandlerIsAClearError) {
  settings().urlHandler = dataDir + "/no-such-handler";
  Log::BeginCapture();
  // A handler that cannot be started makes the call return false, besides the log line checked
  // below.
  EXPECT_FALSE(Application::OpenURL("https://example.com"));
  const bool reported = Log::CapturedContains("cannot start");
  Log::EndCapture();
  EXPECT_TRUE(reported);
}

TEST_F(DeviceTest, VibrationsAreCountedAndLogged) {
  Log::BeginCapture();
  Handheld::Vibrate();
  Handheld::Vibrate();
  const bool logged = Log::CapturedContains("vibrate");
  Log::EndCapture();
  EXPECT_EQ(Handheld::vibrations(), 2);
  EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace fl
