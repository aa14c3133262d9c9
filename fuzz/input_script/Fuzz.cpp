// The input-script parser on any bytes: events in time order or an error naming the line.
#include <cstdlib>

#include "engine/input/InputScript.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fl::InputScript script;
  std::string error;
  if (!script.Parse(fl::fuzz::Bytes(data, size), "fuzz.txt", &error)) return 0;
  double last = 0;
  for (const auto& e : script.events()) {
    if (e.time < last) std::abort();
    last = e.time;
  }
  return 0;
}
