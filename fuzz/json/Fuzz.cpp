// The JSON reader: any bytes parse or give an error; what parses prints and parses again alike.
#include <cstdlib>

#include "engine/core/Json.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  std::optional<fl::JsonValue> doc = fl::JsonValue::Parse(fl::fuzz::Bytes(data, size), &error);
  if (!doc) return 0;
  const std::string text = doc->Dump();
  std::optional<fl::JsonValue> again = fl::JsonValue::Parse(text, &error);
  if (!again || again->Dump() != text) std::abort();
  return 0;
}
