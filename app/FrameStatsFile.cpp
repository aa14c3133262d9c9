/*
 * Writes per-frame figures as CSV through one C stdio handle. Open replaces whatever file was open
 * and starts the new one with the header; Write adds a line per call until a write fails. A
 * failure sets a flag that silences later writes, and Close, also run by the destructor, drops the
 * handle.
 */
#include "app/FrameStatsFile.h"

#include <cerrno>
#include <cstring>

namespace fl::app {

// Write's format must keep these 18 columns in this order.
const char* FrameStatsFile::Header() {
  return "frame,time,battle,draw_calls,draws_shadow,draws_sky,draws_opaque,draws_silhouette,draws_transparent,"
         "draws_world_quads,draws_2d,triangles,shadow_triangles,instances,shadow_instances,work_ms,simulation_ms,"
         "render_ms";
}

FrameStatsFile::~FrameStatsFile() { Close(); }

bool FrameStatsFile::Open(const std::string& path, std::string* error) {
  Close();
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  path_ = path;
  failed_ = false;
  if (std::fprintf(file_, "%s\n", Header()) < 0) {
    if (error) *error = std::strerror(errno);
    std::fclose(file_);
    file_ = nullptr;
    return false;
  }
  return true;
}

void FrameStatsFile::Write(int64_t frame, double gameTime, bool battle, const RenderStats* render,
                           const FrameCost& cost) {
  // Without an open file, or after the first failure, the call does nothing.
  if (!file_ || failed_) return;
  const RenderStats r = render ? *render : RenderStats{};
  const int n = std::fprintf(file_, "%lld,%.4f,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%.3f,%.3f,%.3f\n",
                             static_cast<long long>(frame), gameTime, battle ? 1 : 0, r.drawCalls, r.shadowDrawCalls,
                             r.skyDrawCalls, r.opaqueDrawCalls, r.silhouetteDrawCalls, r.transparentDrawCalls,
                             r.quadDrawCalls, r.drawCalls2D, r.triangles, r.shadowTriangles, r.instances,
                             r.shadowInstances, cost.workMs, cost.simulationMs, cost.renderMs);
  if (n < 0) Failed();
}

void FrameStatsFile::Failed() {
  if (failed_) return;
  failed_ = true;
  std::fprintf(stderr, "flagline: the stats file '%s' stopped taking lines (%s); the run goes on without it\n",
               path_.c_str(), std::strerror(errno));
}

void FrameStatsFile::Close() {
  if (!file_) return;
  // Lines may still sit in the stdio buffer, so a full disk may show only at this flush.
  if ((std::fflush(file_) != 0 || std::ferror(file_)) && !failed_) Failed();
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace fl::app
