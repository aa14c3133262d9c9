#include "app/App.h"

#include <cstdio>
#include <string>

#include "app/Options.h"
#include "content/Content.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace fl::app {

int Main(int argc, char** argv) {
  Options opt;
  std::string error;
  if (!ParseOptions(argc, argv, opt, error)) {
    if (!error.empty()) std::fprintf(stderr, "flagline: %s\n\n", error.c_str());
    std::fputs(Usage(), error.empty() ? stdout : stderr);
    return error.empty() ? 0 : 2;
  }
  if (!opt.logFile.empty() && !Log::OpenFile(opt.logFile)) {
    std::fprintf(stderr, "flagline: cannot write the log file '%s'\n", opt.logFile.c_str());
    return 1;
  }
  if (!opt.traceFile.empty() && !Trace::Open(opt.traceFile)) {
    std::fprintf(stderr, "flagline: cannot write the trace file '%s'\n", opt.traceFile.c_str());
    return 1;
  }
  if (!opt.contentDir.empty()) AssetDatabase::SetContentRoot(opt.contentDir);

  EngineConfig cfg;
  cfg.headless = opt.headless;
  cfg.seed = opt.seedGiven ? opt.seed : 0;
  Engine engine(cfg);
  if (!content::RegisterAll(&error)) {
    Log::Error(error);
    return 1;
  }
  SceneManager::LoadScene(0);
  int frames = 0;
  while (!engine.quitRequested()) {
    engine.Tick();
    ++frames;
    if (opt.frames >= 0 && frames >= opt.frames) break;
    if (opt.seconds >= 0 && Time::unscaledTime >= opt.seconds) break;
    if (opt.frames < 0 && opt.seconds < 0 && opt.headless) break;
  }
  Log::Info("flagline: ran " + std::to_string(frames) + " frames, " + std::to_string(Time::time) + " s of game time");
  Trace::Close();
  Log::CloseFile();
  return 0;
}

}  // namespace fl::app
