/*
 * Tests the version check against a real HTTP server on the local machine. Each test sets the
 * status and body to answer with, lets an AppUpdateApi component send its request from the
 * engine's frames, and then reads the popup, the DND flag and the log. The server answers on its
 * own threads, so the fields both sides use are guarded by a mutex and waiting takes real time,
 * not just engine steps. The last tests cover links and version numbers, which need no answer from
 * the server.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "ServicesFixture.h"
#include "engine/sdk/Application.h"
#include "game/core/DND.h"
#include "game/services/AppUpdateApi.h"
#include "game/services/SocialLinks.h"

namespace fl::test {
namespace {

class VersionCheckTest : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    // This handler runs on a thread of the server, so it holds the mutex while it records the
    // request and reads the prepared answer.
    server.Post("/app_versions/get_version", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      ++requests;
      lastBody = req.body;
      lastAccept = req.get_header_value("Accept");
      lastContentType = req.get_header_value("Content-Type");
      res.status = status;
      res.set_content(answer, "application/json");
      // The 2.5 second delay outlasts the 1 second limit set in the slow test. The mutex stays
      // locked throughout, so a test using this answer would block if it took the lock meanwhile.
      if (answer == "slow") std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    });
    // Binding comes before the thread starts, so the port is known by the time Url() is used. A
    // port picked by the system avoids clashes with other programs.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    // Stopping a server that has not started listening yet would leave it listening.
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    dnd = GameObject::Create("DND")->AddComponent<DND>();
    popup = GameObject::Create("Update Popup");
    popup->SetActive(false);
    Step(1);
  }
  void TearDown() override {
    server.stop();
    // The join has to follow stop(), since listening ends only then. Destroying a thread that was
    // never joined would end the whole program.
    thread.join();
    ServicesFixture::TearDown();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/app_versions/get_version"; }
  // Runs one check against the server (or `url`) with the running version `app`.
  AppUpdateApi* Check(const std::string& app, const std::string& url = "") {
    GameObject* holder = GameObject::Create("Version");
    auto* api = holder->AddComponent<AppUpdateApi>();
    // No call starts the check: the component begins by itself once the engine ticks, so its
    // fields have to be filled in before the wait below.
    api->URL = url.empty() ? Url() : url;
    api->securityKey = "com.example.flagline.secret";
    api->runningVersion = app;
    api->gameUpdatePopup = popup->transform();
    EXPECT_TRUE(RunUntilReal([&] { return api->checkDone; }, 10));
    return api;
  }

  httplib::Server server;
  std::thread thread;
  int port = 0;
  // Guards the request count, the last request and the prepared answer, which the server's threads
  // and the test both touch.
  std::mutex mutex;
  int requests = 0;
  std::string lastBody, lastAccept, lastContentType;
  int status = 200;
  std::string answer;
  DND* dnd = nullptr;
  GameObject* popup = nullptr;
};

TEST_F(VersionCheckTest, AnswersOfTheServiceAndWhatTheyLeadTo) {
  struct Case {
    const char* what;
    int status;
    std::string answer;
    const char* app;
    bool popup;
    const char* line;  // expected in the log; nullptr: none of the outcome lines
  };
  // Versions are compared as numbers, with each further part worth a hundredth of the one before.
  // So 1.10.0 gives 1.10 and beats 1.9.5 with 1.0905, while 1.0.100 and 1.1.0 both give 1.01 and
  // count as equal. An answer is used only if the HTTP status and the code in the body both say
  // 200, the latter as a number or as text.
  const std::vector<Case> cases = {
      {"newer", 200, R"({"code":200,"data":{"version":"1.10.0"}})", "1.9.5", true, "Need to update your app"},
      {"equal", 200, R"({"code":200,"data":{"version":"1.2.3"}})", "1.2.3", false,
       "You are already using an updated version"},
      {"older", 200, R"({"code":200,"data":{"version":"1.0.0"}})", "1.9.5", false,
       "You are already using an updated version"},
      {"same number", 200, R"({"code":200,"data":{"version":"1.0.100"}})", "1.1.0", false,
       "You are already using an updated version"},
      {"code as text", 200, R"({"code":"200","data":{"version":"2.0.0"}})", "1.9.5", true, "Need to update your app"},
      {"code 500", 200, R"({"code":500,"data":{"version":"2.0.0"}})", "1.9.5", false, nullptr},
      {"HTTP 500", 500, R"({"code":200,"data":{"version":"2.0.0"}})", "1.9.5", false, "500"},
      {"bad JSON", 200, R"({"code":200,"data":)", "1.9.5", false, "not a JSON object"},
      {"no data", 200, R"({"code":200})", "1.9.5", false, "carries no data.version"},
      {"two parts", 200, R"({"code":200,"data":{"version":"1.2"}})", "1.0.0", false, "Invalid version string format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // The lock ends with this block. Held any longer, it would stop the handler from answering
      // the check that follows.
      std::lock_guard lock(mutex);
      status = c.status;
      answer = c.answer;
    }
    // The DND flag outlives a single check, and an open popup holds back later ones, so it is
    // cleared before each case.
    dnd->isUpdatePopupOpen = false;
    popup->SetActive(false);
    // Starting a new capture keeps the lines of earlier cases from satisfying the log checks of
    // this one.
    Log::EndCapture();
    Log::BeginCapture();
    Check(c.app);
    EXPECT_EQ(popup->activeSelf(), c.popup);
    EXPECT_EQ(dnd->isUpdatePopupOpen, c.popup);
    if (c.line) EXPECT_TRUE(Logged(c.line));
    if (!c.line) {
      EXPECT_FALSE(Logged("Need to update your app"));
      EXPECT_FALSE(Logged("You are already using an updated version"));
    }
  }
}

TEST_F(VersionCheckTest, TheRequestIsSentByteForByteAndTheKeyNeverLogged) {
  answer = R"({"code":200,"data":{"version":"0.0.1"}})";
  Check("1.0.0");
  std::lock_guard lock(mutex);
  // The body is compared as text, not as parsed JSON, so the order of the keys and the spaces
  // after the colons are part of what is expected.
  EXPECT_EQ(lastBody, R"({"app_code": "Tv004","security_key": "com.example.flagline.secret","type": "1"})");
  EXPECT_EQ(lastAccept, "application/json");
  EXPECT_EQ(lastContentType, "application/json");
  EXPECT_FALSE(Logged("com.example.flagline.secret"));
}

TEST_F(VersionCheckTest, ThePopupOpensOncePerRun) {
  answer = R"({"code":200,"data":{"version":"1.10.0"}})";
  Check("1.9.5");
  ASSERT_TRUE(popup->activeSelf());
  // Only the visible popup is closed; the flag in DND stays set, and the second component has to
  // respect it.
  popup->SetActive(false);
  auto* again = GameObject::Create("Version Again")->AddComponent<AppUpdateApi>();
  again->URL = Url();
  again->runningVersion = "1.9.5";
  again->gameUpdatePopup = popup->transform();
  StepSeconds(1);
  std::lock_guard lock(mutex);
  EXPECT_EQ(requests, 1) << "no second request once the popup was shown";
  EXPECT_FALSE(popup->activeSelf());
}

TEST_F(VersionCheckTest, AnAnswerThatTakesTooLongEndsTheCheck) {
  answer = "slow";
  GameObject* holder = GameObject::Create("Version");
  auto* api = holder->AddComponent<AppUpdateApi>();
  api->URL = Url();
  api->runningVersion = "1.0.0";
  // One second is less than the server's delay, so the check has to finish without an answer.
  api->timeoutSeconds = 1;
  api->gameUpdatePopup = popup->transform();
  ASSERT_TRUE(RunUntilReal([&] { return api->checkDone; }, 10));
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_FALSE(Logged("slow")) << "no answer was taken";
}

TEST_F(VersionCheckTest, ARefusedConnectionOrNoAddressOpensNothing) {
  // Port 1 stands for an address where no server listens, so the connection is refused and the
  // check still has to reach checkDone.
  Check("1.0.0", "http://127.0.0.1:1/app_versions/get_version");
  EXPECT_FALSE(popup->activeSelf());
  // Check() would put the server's address in place of an empty one, so this component is built by
  // hand.
  auto* none = GameObject::Create("No Address")->AddComponent<AppUpdateApi>();
  none->gameUpdatePopup = popup->transform();
  StepSeconds(1);
  EXPECT_TRUE(Logged("No version service address is set"));
  std::lock_guard lock(mutex);
  EXPECT_EQ(requests, 0);
}

TEST_F(VersionCheckTest, YesOpensTheStorePageAndLinksOpenByIndex) {
  auto* api = GameObject::Create("Version")->AddComponent<AppUpdateApi>();
  api->appLink = "https://store.example.com/flagline";
  api->YesButtonClick();
  auto* links = GameObject::Create("Links")->AddComponent<SocialLinks>();
  links->Links = {"https://example.com/a", "https://example.com/b"};
  links->GoToLink(1);
  // With two links the valid indexes are 0 and 1. Both 2 and -1 open nothing and are logged with
  // the index and the list's size.
  links->GoToLink(2);
  links->GoToLink(-1);
  EXPECT_EQ(Application::openedURLs(),
            (std::vector<std::string>{"https://store.example.com/flagline", "https://example.com/b"}));
  EXPECT_TRUE(Logged("No social link at index 2 (2 links)"));
  EXPECT_TRUE(Logged("No social link at index -1 (2 links)"));
}

TEST(VersionNumbers, ThreeWholeNumberPartsOrNothing) {
  // The parts add up as first + second / 100 + third / 10000: 1.10.0 gives 1 + 0.10 + 0 = 1.1, and
  // 1.9.5 gives 1 + 0.09 + 0.0005 = 1.0905.
  EXPECT_FLOAT_EQ(*AppUpdateApi::ConvertVersionToFloat("1.10.0"), 1.1f);
  EXPECT_FLOAT_EQ(*AppUpdateApi::ConvertVersionToFloat("1.9.5"), 1.0905f);
  EXPECT_EQ(*AppUpdateApi::ConvertVersionToFloat("1.0.100"), *AppUpdateApi::ConvertVersionToFloat("1.1.0"));
  // These have too few parts, too many, an empty part, letters, a trailing letter, or no text at
  // all. Each gives an empty result instead of a partly read number.
  for (const char* bad : {"1.2", "1.2.3.4", "1..3", "a.b.c", "1.2.3x", ""})
    EXPECT_FALSE(AppUpdateApi::ConvertVersionToFloat(bad)) << bad;
}

}  // namespace
}  // namespace fl::test
