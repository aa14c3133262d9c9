/*
 * Runs two coroutines that depend on work finishing over several frames: the older loading
 * screen's scene change and the internet probe. The loading tests start from the older menu scene,
 * which brings its own loading screen, and step frames while watching the overlay, the progress
 * text and the active scene. The probe test talks to a small local HTTP server on another thread,
 * so it has to mix frame steps with short real waits.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "SpineFixture.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/core/LoadingScreen.h"
#include "game/core/SceneNames.h"

namespace fl::test {
namespace {

class LoadingAndProbeTest : public SpineFixture {};

TEST_F(LoadingAndProbeTest, OlderLoadingScreenShowsProgressThenActivatesTheGameplayScene) {
  SceneManager::LoadScene(scenes::kOlderMenu);
  Step();
  LoadingScreen* ls = LoadingScreen::Instance.get();
  ASSERT_NE(ls, nullptr);
  EXPECT_FALSE(ls->Loading_UI->activeSelf()) << "hidden when it registers";
  ls->StartCoroutine(ls->Load_Scene());
  // No step has run since StartCoroutine, so the overlay has to be shown in the coroutine's first
  // stretch, before it first waits.
  EXPECT_TRUE(ls->Loading_UI->activeSelf());
  std::vector<std::string> texts;
  // Stops as soon as scene 2, the gameplay scene, is active; ten frames is the upper limit, so a
  // stuck load fails below instead of hanging.
  for (int i = 0; i < 10 && SceneManager::GetActiveScene().buildIndex != 2; ++i) {
    Step();
    // The instance is looked up again each frame because the scene may have changed during the
    // step.
    if (LoadingScreen* l = LoadingScreen::Instance.get()) texts.push_back(l->Progress_Txt->text);
  }
  EXPECT_EQ(SceneManager::GetActiveScene().name, scenes::kGameplay);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts.front(), "Loading 30%");
  for (auto& t : texts) EXPECT_EQ(t.rfind("Loading ", 0), 0u) << t;
  // The overlay's parent is kept alive and the overlay hidden again.
  ASSERT_TRUE(LoadingScreen::Instance);
  EXPECT_FALSE(LoadingScreen::Instance->Loading_UI->activeSelf());

  // A second older menu brings a second loading screen: it destroys its parent.
  SceneManager::LoadScene(scenes::kOlderMenu);
  Step(2);
  int holders = 0;
  // Adds 1 for each object with the holder's name. Two would mean the second screen had removed
  // only itself and left its parent behind.
  for (GameObject* g : AllGameObjects()) holders += g->name() == "Older Loading";
  EXPECT_EQ(holders, 1);
}

TEST_F(LoadingAndProbeTest, OlderLoadFailureHidesTheOverlayAndKeepsTheScene) {
  SceneManager::LoadScene(scenes::kOlderMenu);
  Step();
  SceneManager::ClearRegistry();  // the content address is gone
  // The scenes are registered again so the lookup still knows them; clearing the addresses
  // afterwards is what makes the load itself fail.
  content::RegisterScenes();
  World::Get().addresses.clear();
  LoadingScreen* ls = LoadingScreen::Instance.get();
  ls->StartCoroutine(ls->Load_Scene());
  Step(5);
  EXPECT_EQ(SceneManager::GetActiveScene().name, scenes::kOlderMenu);
  EXPECT_FALSE(ls->Loading_UI->activeSelf());
}

TEST_F(LoadingAndProbeTest, InternetProbeReportsSuccessAndError) {
  httplib::Server server;
  server.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  // The system picks a free port, and binding before the thread starts means the number is known
  // when the URL is built.
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread th([&] { server.listen_after_bind(); });
  GameObject* go = GameObject::Create("gm");
  auto* gm = go->AddComponent<GameManager>();
  gm->SetEnabled(false);  // keep the state machine out of it

  struct Case {
    std::string url;
    bool expect;
    const char* word;
  };
  // The second address uses port 1, where no server is expected, so the connection fails and the
  // callback gets false.
  std::vector<Case> cases = {{"http://127.0.0.1:" + std::to_string(port) + "/", true, "Success"},
                             {"http://127.0.0.1:1/", false, "Error"}};
  for (const Case& c : cases) {
    GameSettings::SetInternetProbeUrl(c.url);
    int calls = 0;
    // Starts as the opposite of what is expected, so a callback that never ran cannot pass by
    // chance.
    bool result = !c.expect;
    Log::BeginCapture();
    gm->StartCoroutine(gm->CheckInternetConnection([&](bool ok) {
      ++calls;
      result = ok;
    }));
    // The transfer runs on a worker thread in real time; keep stepping until it answers.
    for (int i = 0; i < 2500 && calls == 0; ++i) {
      // With 2500 rounds of at least 2 ms each, the probe gets about five seconds of real time
      // before the test gives up.
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(Log::CapturedContains(c.word)) << c.url;
    Log::EndCapture();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(result, c.expect);
  }
  // stop() makes the listening call return; without it join() would wait forever, and a thread
  // that is still joinable ends the program when destroyed.
  server.stop();
  th.join();
}

}  // namespace
}  // namespace fl::test
