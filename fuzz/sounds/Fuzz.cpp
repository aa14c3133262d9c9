// The sound and music list loader on any bytes: the first byte picks the file the
// rest replaces (even: sounds.json, odd: music.json); the other is the game's own.
#include "fuzz/FuzzSupport.h"
#include "game/presentation/SoundLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fl::fuzz::Quiet();
  if (size == 0) return 0;
  static const std::string folder = [] {
    const std::string f = fl::fuzz::Scratch() + "/audio";
    std::filesystem::create_directories(f);
    return f;
  }();
  const bool music = data[0] & 1;
  const std::string mine = folder + (music ? "/music.json" : "/sounds.json");
  const std::string other = music ? "sounds.json" : "music.json";
  std::filesystem::copy_file(FLAGLINE_SOURCE_DIR "/content/audio/" + other, folder + "/" + other,
                             std::filesystem::copy_options::overwrite_existing);
  fl::fuzz::WriteFile(mine, fl::fuzz::Bytes(data + 1, size - 1));
  fl::SoundLibrary library(folder);
  std::string error;
  library.Load(&error);
  fl::SoundLibrary::ClearCache();
  return 0;
}
