#include "app/App.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/Options.h"
#include "autopilot/AutoPilot.h"
#include "content/Content.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/DataDirectory.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsTool.h"
#include "engine/render/DevOverlay.h"
#include "engine/render/Renderer.h"
#include "engine/sdk/AnalyticsTool.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/ui/AdOverlayView.h"
#include "game/core/GameSettings.h"

namespace fl::app {

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "flagline: %s\n", message.c_str());
  return 1;
}

// What the run needs besides the engine: the window, when there is one.
struct Window {
  Platform platform;
  bool open = false;
};

}  // namespace

int Main(int argc, char** argv) {
  Options opt;
  std::string error;
  if (!ParseOptions(argc, argv, opt, error)) {
    if (!error.empty()) std::fprintf(stderr, "flagline: %s\n\n", error.c_str());
    std::fputs(Usage(), error.empty() ? stdout : stderr);
    return error.empty() ? 0 : 2;
  }
  if (opt.command == "prefs") return PrefsCommand(opt.commandArgs);
  if (opt.command == "analytics") return AnalyticsCommand(opt.commandArgs);

  if (!opt.logFile.empty() && !Log::OpenFile(opt.logFile)) return Fail("cannot write the log file '" + opt.logFile + "'");
  if (!opt.traceFile.empty() && !Trace::Open(opt.traceFile))
    return Fail("cannot write the trace file '" + opt.traceFile + "'");
  if (!opt.contentDir.empty()) AssetDatabase::SetContentRoot(opt.contentDir);

  // Saved progress, analytics and settings live in the data directory.
  if (!opt.dataDir.empty()) DataDirectory::Set(opt.dataDir);
  if (!DataDirectory::Ensure(&error)) return Fail(error);
  const std::string dataDir = DataDirectory::Get();
  if (!SdkSettings::Load(dataDir, &error)) return Fail(error);
  {
    std::vector<const char*> flags{"flagline"};
    for (const std::string& f : opt.sdkFlags) flags.push_back(f.c_str());
    if (!SdkSettings::ApplyCommandLine(static_cast<int>(flags.size()), flags.data(), &error)) return Fail(error);
  }
  if (!GameSettings::Load(dataDir, &error)) return Fail(error);
  GameSettings::SetDevMode(opt.dev);
  GameSettings::SetDevFight(opt.devFight);
  GameSettings::SetAutoplay(opt.autoplay);
  GameSettings::SetAutoplayLevels(opt.levels);

  // A window (or an offscreen context for screenshots), unless headless.
  Window window;
  const bool wantScreenshot = !opt.screenshot.empty();
  if (!opt.headless || wantScreenshot) {
    PlatformConfig pc;
    pc.width = opt.width;
    pc.height = opt.height;
    pc.offscreen = opt.headless;
    if (opt.headless) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    window.open = window.platform.Init(pc);
    if (!window.open && !opt.headless) {
      Log::Warning("No window (" + window.platform.lastError() + "); trying an offscreen context");
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      pc.offscreen = true;
      window.open = window.platform.Init(pc);
    }
    if (!window.open) {
      if (wantScreenshot) return Fail("cannot create a drawing context for the screenshot: " + window.platform.lastError());
      Log::Warning("Running headless: " + window.platform.lastError());
    }
  }
  const bool interactive = window.open && !opt.headless;

  EngineConfig cfg;
  cfg.headless = !interactive;
  // Headless runs are reproducible by default; a window plays a new game each time.
  cfg.seed = opt.seedGiven ? opt.seed : (interactive ? static_cast<unsigned long long>(std::time(nullptr)) : 0);
  cfg.useRealClock = interactive && !opt.fast;
  Engine engine(cfg);

  if (!PlayerPrefs::Open(dataDir, &error)) return Fail(error);

  Renderer* renderer = nullptr;
  if (window.open) {
    renderer = &engine.GetModule<Renderer>();
    if (!renderer->ok()) return Fail("the renderer could not start");
    if (opt.dev && interactive) engine.GetModule<DevOverlay>();
    engine.GetModule<AdOverlayView>();
  }
  if (!opt.inputScript.empty()) {
    if (!engine.GetModule<InputScriptPlayer>().Load(opt.inputScript, &error)) return Fail(error);
  }

  if (!content::RegisterAll(&error)) {
    Log::Error(error);
    return 1;
  }
  static bool takeAdOffers = false;
  takeAdOffers = opt.autoplayAds;
  if (opt.autoplay)
    content::SetMainMenuHook([] { AutoPilot::Create(GameSettings::autoplayLevels())->takeAdOffers = takeAdOffers; });
  SceneManager::LoadScene(0);

  int frames = 0;
  bool shotTaken = false;
  const auto frameBudget = std::chrono::microseconds(1000000 / 60);
  while (!engine.quitRequested()) {
    auto frameStart = std::chrono::steady_clock::now();
    if (window.open) {
      window.platform.PumpEvents();
      if (window.platform.quitRequested()) break;
    }
    engine.Tick();
    ++frames;
    if (wantScreenshot && !shotTaken && Time::time >= opt.screenshotAt) {
      shotTaken = true;
      if (!renderer->CaptureScreenshot(opt.screenshot)) return Fail("cannot write the screenshot '" + opt.screenshot + "'");
      Log::Info("Screenshot written to " + opt.screenshot);
      break;
    }
    if (window.open) window.platform.SwapBuffers();
    if (opt.frames >= 0 && frames >= opt.frames) break;
    if (opt.seconds >= 0 && Time::unscaledTime >= opt.seconds) break;
    if (cfg.useRealClock) {
      auto spent = std::chrono::steady_clock::now() - frameStart;
      if (spent < frameBudget) std::this_thread::sleep_for(frameBudget - spent);
    }
  }
  Log::Info("flagline: ran " + std::to_string(frames) + " frames, " + std::to_string(Time::time) +
            " s of game time");
  // With the bot playing, the run's verdict is the bot's.
  int exitCode = 0;
  if (opt.autoplay) {
    AutoPilot* bot = AutoPilot::instance.get();
    if (bot && bot->finished()) {
      exitCode = bot->exitCode;
    } else {
      std::fprintf(stderr, "flagline: the run ended before the autopilot had played its levels\n");
      exitCode = 1;
    }
  }
  PlayerPrefs::Close();
  Trace::Close();
  Log::CloseFile();
  return exitCode;
}

}  // namespace fl::app
