#include "app/App.h"

#include "app/Balance.h"

#include <cerrno>
#include <cstring>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "app/FrameStatsFile.h"
#include "app/Options.h"
#include "app/PanelShots.h"
#include "app/Watchdog.h"
#include "autopilot/AutoPilot.h"
#include "content/Content.h"
#include "content/Validate.h"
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
#include "engine/render/FrameTimer.h"
#include "engine/render/Renderer.h"
#include "engine/sdk/AdOverlayView.h"
#include "engine/sdk/AnalyticsTool.h"
#include "engine/sdk/SdkSettings.h"
#include "game/core/GameSettings.h"
#include "game/core/SaveKeys.h"
#include "game/core/LevelManager.h"
#include "game/core/older/gamemanager.h"
#include "game/core/SceneNames.h"

namespace fl::app {

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "flagline: %s\n", message.c_str());
  return 1;
}

// `flagline validate [--content-dir DIR]`: every problem of the definition files on
// stdout, one a line, and exit 1; or one summary line and exit 0.
int ValidateCommand(const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--content-dir" && i + 1 < args.size()) {
      AssetDatabase::SetContentRoot(args[++i]);
    } else {
      std::fprintf(stderr, "flagline validate: unknown or incomplete option '%s'\n", args[i].c_str());
      std::fputs("usage: flagline validate [--content-dir DIR]\n", stderr);
      return 2;
    }
  }
  EngineConfig cfg;
  cfg.headless = true;
  Engine engine(cfg);
  AssetErrors errors;
  const std::string summary = content::LoadAndCheckContent(&errors);
  for (const std::string& line : errors.messages) std::printf("%s\n", line.c_str());
  if (!errors.ok()) return 1;
  std::printf("%s\n", summary.c_str());
  return 0;
}

// What the run needs besides the engine: the window, when there is one.
struct Window {
  Platform platform;
  bool open = false;
};

// Frames drawn before a screenshot's time, so the picture is not the first frame drawn.
constexpr double kShotWarmUpSeconds = 0.1;

// False when the environment names no display at all (desktop Linux: no X or
// Wayland display and no SDL driver chosen), so a window could only be invisible.
bool DisplayNamed() {
#if defined(__linux__) && !defined(__ANDROID__)
  for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* v = std::getenv(var);
    if (v && *v) return true;
  }
  return false;
#else
  return true;
#endif
}

// True when `path` can be written: an existing file is left as it is, a new one is
// made and removed again.
bool CanWriteFile(const std::string& path) {
  FILE* existing = std::fopen(path.c_str(), "rb");
  const bool existed = existing != nullptr;
  if (existing) std::fclose(existing);
  FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) return false;
  std::fclose(f);
  if (!existed) std::remove(path.c_str());
  return true;
}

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
  if (opt.command == "validate") return ValidateCommand(opt.commandArgs);
  if (opt.command == "balance") return BalanceCommand(argv[0], opt.commandArgs);

  // Output files are checked before anything runs; a write that fails later is
  // said once on stderr by the log and the trace themselves.
  if (!opt.logFile.empty() && !Log::OpenFile(opt.logFile))
    return Fail("cannot write the log file '" + opt.logFile + "': " + std::strerror(errno));
  if (!opt.traceFile.empty() && !Trace::Open(opt.traceFile))
    return Fail("cannot write the trace file '" + opt.traceFile + "': " + std::strerror(errno));
  FrameStatsFile stats;
  if (!opt.statsFile.empty() && !stats.Open(opt.statsFile, &error))
    return Fail("cannot write the stats file '" + opt.statsFile + "': " + error);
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

  Log::SetMinimumEcho(opt.verbose ? LogLevel::Normal : LogLevel::Warning);

  // Every screenshot path is checked now, not when its time comes.
  const bool wantScreenshot = !opt.screenshot.empty();
  // Pictures need a drawing context even in a headless run.
  const bool wantPictures = wantScreenshot || !opt.panelShots.empty();
  // A run that writes its frame figures is worth drawing where nobody sees it (an
  // offscreen video driver): the figures are what it is for.
  const bool wantStats = stats.isOpen();
  const bool severalShots = opt.screenshotAt.size() > 1;
  std::vector<std::string> shotPaths;
  for (float at : opt.screenshotAt) {
    shotPaths.push_back(ScreenshotPath(opt.screenshot, at, severalShots));
    if (!CanWriteFile(shotPaths.back())) return Fail("cannot write the screenshot '" + shotPaths.back() + "'");
  }
  if (!opt.recordFile.empty() && !CanWriteFile(opt.recordFile))
    return Fail("cannot write the record file '" + opt.recordFile + "'");

  // A window (or an offscreen context for screenshots), unless headless.
  Window window;
  if (!opt.headless || wantPictures) {
    PlatformConfig pc;
    pc.width = opt.width;
    pc.height = opt.height;
    pc.offscreen = opt.headless;
    if (opt.headless) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Without a display only a picture can still be made; a game nobody sees is not played.
    const std::string noDisplay = "no display to show the game on; use --headless, or --screenshot FILE for a picture";
    if (!opt.headless && !wantPictures && !DisplayNamed()) return Fail(noDisplay);
    window.open = window.platform.Init(pc);
    if (window.open && !opt.headless && !wantPictures && !wantStats && window.platform.invisible())
      return Fail(noDisplay);
    if (!window.open && !opt.headless) {
      if (!wantPictures) return Fail(noDisplay + " (" + window.platform.lastError() + ")");
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      pc.offscreen = true;
      window.open = window.platform.Init(pc);
    }
    if (!window.open) return Fail("cannot create a drawing context for the screenshot: " + window.platform.lastError());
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
  // What each frame costs, for the stats file and the developer overlay.
  FrameTimer* timer = window.open || wantStats ? &engine.GetModule<FrameTimer>() : nullptr;
  if (!opt.inputScript.empty()) {
    if (!engine.GetModule<InputScriptPlayer>().Load(opt.inputScript, &error)) return Fail(error);
  }

  {
    // Bad content stops start-up with every problem, one line each.
    AssetErrors contentErrors;
    if (!content::RegisterAll(&contentErrors)) {
      for (const std::string& line : contentErrors.messages) Log::Error(line);
      return 1;
    }
  }
  if (opt.startLevel > 0) {
    const int count = static_cast<int>(content::Levels().size());
    if (opt.startLevel > count)
      return Fail("--start-level " + std::to_string(opt.startLevel) + " is past the last level (" +
                  std::to_string(count) + ")");
    // Both level counters, as N - 1 won levels leave them: the HUD's level number,
    // the first level's hints and the older placement rules read the second one.
    // The first run's defaults go in first, or they would reset that counter to 0.
    gamemanager::onstartfirsttime();
    save::Set(save::kCurrentLevelIndex, opt.startLevel - 1);
    save::Set(save::kOlderLevel, opt.startLevel - 1);
  }
  static bool takeAdOffers = false;
  static std::string recordFile;
  takeAdOffers = opt.autoplayAds;
  recordFile = opt.recordFile;
  if (opt.autoplay)
    content::SetMainMenuHook([] {
      AutoPilot* bot = AutoPilot::Create(GameSettings::autoplayLevels());
      bot->takeAdOffers = takeAdOffers;
      bot->recordPath = recordFile;
    });
  SceneManager::LoadScene(scenes::kBootIndex);

  std::unique_ptr<PanelShots> panelShots;
  if (!opt.panelShots.empty()) {
    panelShots = std::make_unique<PanelShots>(opt.panelShots, renderer);
    if (!panelShots->ok()) return Fail(panelShots->error());
  }
  int frames = 0;
  size_t nextShot = 0;  // index into opt.screenshotAt of the next picture
  // A window has a player to notice a stuck game; a headless run has nobody.
  Watchdog watchdog(interactive ? 0 : opt.watchdog);
  bool stuck = false;
  const auto frameBudget = std::chrono::microseconds(1000000 / 60);
  while (!engine.quitRequested()) {
    auto frameStart = std::chrono::steady_clock::now();
    if (timer) timer->BeginFrame();
    if (window.open) {
      window.platform.PumpEvents();
      if (window.platform.quitRequested()) break;
    }
    // A screenshot run simulates without drawing until just before the picture's
    // time: the software rasteriser is far slower than the simulation.
    if (renderer && !interactive)
      renderer->drawing = panelShots != nullptr || (nextShot < opt.screenshotAt.size() &&
                                                    Time::unscaledTime + kShotWarmUpSeconds >= opt.screenshotAt[nextShot]);
    engine.Tick();
    ++frames;
    if (panelShots) panelShots->AfterTick();
    bool shotsDone = false;
    while (wantScreenshot && nextShot < opt.screenshotAt.size() &&
           Time::unscaledTime + 1e-6 >= opt.screenshotAt[nextShot]) {
      const std::string& path = shotPaths[nextShot];
      if (!renderer->CaptureScreenshot(path)) return Fail("cannot write the screenshot '" + path + "'");
      std::printf("screenshot at %g s written to %s\n", static_cast<double>(opt.screenshotAt[nextShot]), path.c_str());
      std::fflush(stdout);
      ++nextShot;
      shotsDone = nextShot == opt.screenshotAt.size();
    }
    if (shotsDone) break;
    if (window.open && (interactive || renderer->drawing)) {
      if (timer) timer->BeginPresent();
      window.platform.SwapBuffers();
    }
    if (timer) timer->EndFrame();
    if (wantStats) {
      const LevelManager* level = LevelManager::instance.get();
      stats.Write(Time::frameCount, Time::time, level && level->isInFight, renderer ? &renderer->stats() : nullptr,
                  timer->last());
    }
    if (opt.frames >= 0 && frames >= opt.frames) break;
    if (opt.seconds >= 0 && Time::unscaledTime >= opt.seconds) break;
    if (std::string report; watchdog.Stalled(report)) {
      std::fprintf(stderr, "%s\n", report.c_str());
      stuck = true;
      break;
    }
    if (cfg.useRealClock) {
      auto spent = std::chrono::steady_clock::now() - frameStart;
      if (spent < frameBudget) std::this_thread::sleep_for(frameBudget - spent);
    }
  }
  Log::Info("flagline: ran " + std::to_string(frames) + " frames, " + std::to_string(Time::time) +
            " s of game time");
  if (wantScreenshot) {
    int exitCode = 0;
    if (nextShot < opt.screenshotAt.size()) {
      char times[96];
      std::snprintf(times, sizeof times, "the run ended at %.2f s, before the screenshot at %g s", Time::unscaledTime,
                    static_cast<double>(opt.screenshotAt[nextShot]));
      std::fprintf(stderr, "flagline: %s ('%s')\n", times, shotPaths[nextShot].c_str());
      exitCode = 1;
    }
    PlayerPrefs::Close();
    Trace::Close();
    Log::CloseFile();
    return exitCode;
  }
  // With the bot playing, the run's verdict is the bot's.
  int exitCode = 0;
  if (stuck) {
    exitCode = 1;
  } else if (opt.autoplay) {
    AutoPilot* bot = AutoPilot::instance.get();
    if (bot && bot->finished()) {
      exitCode = bot->exitCode;
    } else {
      std::fprintf(stderr, "flagline: the run ended before the autopilot had played its levels\n");
      exitCode = 1;
    }
  }
  PlayerPrefs::Close();
  stats.Close();
  Trace::Close();
  Log::CloseFile();
  return exitCode;
}

}  // namespace fl::app
