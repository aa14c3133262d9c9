// The saved store opening any bytes as prefs.db: it is used or moved aside, a fresh
// store takes writes, and nothing crashes.
#include <cstdlib>

#include "engine/prefs/PlayerPrefs.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fl::fuzz::Quiet();
  const std::string dir = fl::fuzz::Scratch() + "/store";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  fl::fuzz::WriteFile(dir + "/prefs.db", fl::fuzz::Bytes(data, size));
  if (!fl::PlayerPrefs::Open(dir)) {
    fl::PlayerPrefs::Close();
    return 0;
  }
  for (const fl::PrefsEntry& e : fl::PlayerPrefs::Entries()) fl::PlayerPrefs::HasKey(e.key);
  fl::PlayerPrefs::SetInt("CurrentLevelIndex", 3);
  if (fl::PlayerPrefs::GetInt("CurrentLevelIndex") != 3) std::abort();
  fl::PlayerPrefs::Close();
  return 0;
}
