// The enemy pattern loader on any bytes, through the real content registration:
// the input is the one pattern file, beside the game's own world files.
#include "content/level/LevelContent.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fl::fuzz::Quiet();
  // Registration sets physics layers, which live in an engine; one for the process.
  static fl::Engine* engine = [] {
    fl::EngineConfig cfg;
    cfg.headless = true;
    return new fl::Engine(cfg);
  }();
  (void)engine;
  static const std::string root = [] {
    const std::string r = fl::fuzz::Scratch() + "/content";
    std::filesystem::create_directories(r + "/patterns");
    std::filesystem::copy(FLAGLINE_SOURCE_DIR "/content/worlds", r + "/worlds",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    return r;
  }();
  fl::fuzz::WriteFile(root + "/patterns/fuzz.json", fl::fuzz::Bytes(data, size));
  fl::AssetDatabase::SetContentRoot(root);
  fl::AssetDatabase::Clear();
  std::string error;
  fl::content::RegisterLevelContent(&error);
  return 0;
}
