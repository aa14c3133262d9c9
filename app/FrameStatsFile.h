#pragma once
// The --stats file: one CSV line per frame of a run with what the frame drew and
// what it cost the processor, so a run's figures can be filtered and summed
// afterwards (scripts/frame-stats.py). The first line names the columns.
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/render/FrameTimer.h"
#include "engine/render/Renderer.h"

namespace fl::app {

class FrameStatsFile {
 public:
  FrameStatsFile() = default;
  ~FrameStatsFile();
  FrameStatsFile(const FrameStatsFile&) = delete;
  FrameStatsFile& operator=(const FrameStatsFile&) = delete;

  // Creates (or empties) the file and writes the header; false with the reason
  // (strerror) in `error` when it cannot be written.
  bool Open(const std::string& path, std::string* error);
  bool isOpen() const { return file_ != nullptr; }

  // One frame: its number, game time (s), whether a fight is running, the
  // renderer's figures (null: nothing drawn, all zero) and its cost.
  void Write(int64_t frame, double gameTime, bool battle, const RenderStats* render, const FrameCost& cost);
  // Flushes and closes; a write error found now or earlier is said once on stderr.
  void Close();

  // The header line, without its line end.
  static const char* Header();

 private:
  void Failed();

  FILE* file_ = nullptr;
  std::string path_;
  bool failed_ = false;
};

}  // namespace fl::app
