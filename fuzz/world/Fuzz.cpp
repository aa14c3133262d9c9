// The world definition reader on any bytes: a world or errors naming the JSON path.
#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "fuzz/FuzzSupport.h"
#include "game/level/SO_World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fl::fuzz::Quiet();
  std::optional<fl::JsonValue> doc = fl::JsonValue::Parse(fl::fuzz::Bytes(data, size));
  if (!doc) return 0;
  fl::AssetErrors errors;
  fl::AssetReader r(*doc, "worlds/fuzz.json", "$", &errors);
  fl::ReadWorld(r);
  return 0;
}
