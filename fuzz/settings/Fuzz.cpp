// settings.json on any bytes: the SDK stand-ins' settings and the game's own
// section either load or are refused with a message; nothing else.
#include "engine/sdk/SdkSettings.h"
#include "fuzz/FuzzSupport.h"
#include "game/core/GameSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fl::fuzz::Quiet();
  const std::string dir = fl::fuzz::Scratch() + "/data";
  fl::fuzz::WriteFile(dir + "/settings.json", fl::fuzz::Bytes(data, size));
  fl::SdkSettings::Reset();
  std::string error;
  fl::SdkSettings::Load(dir, &error);
  fl::GameSettings::Load(dir, &error);
  return 0;
}
