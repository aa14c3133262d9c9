#pragma once
// Helpers shared by the fuzz targets: a private scratch directory in memory and
// quiet logging, so that each input runs fast and leaves nothing behind.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace fl::fuzz {

// A directory of this process, made once, removed at exit, emptied by the caller
// as needed. Never freed: the exit handler still needs it.
inline const std::string& Scratch() {
  static const std::string* dir = [] {
    const char* base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    auto* d = new std::string(std::string(base) + "/flagline-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(*d);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Scratch(), ec);
    });
    return d;
  }();
  return *dir;
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string_view Bytes(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// Log lines cost time and say nothing here; errors are the expected answer.
inline void Quiet() {
  static bool done = false;
  if (done) return;
  done = true;
  Log::SetEchoToStderr(false);
}

}  // namespace fl::fuzz
