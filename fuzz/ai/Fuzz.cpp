// The AI state file loader on any bytes: states or errors naming file and JSON path.
#include "engine/core/Assets.h"
#include "fuzz/FuzzSupport.h"
#include "game/units/ai/AIAssets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fl::fuzz::Quiet();
  const std::string file = fl::fuzz::Scratch() + "/ai/fuzz.json";
  fl::fuzz::WriteFile(file, fl::fuzz::Bytes(data, size));
  fl::AssetDatabase::Clear();  // every input starts from no states
  fl::AssetErrors errors;
  fl::LoadAIStateFile(file, &errors);
  return 0;
}
