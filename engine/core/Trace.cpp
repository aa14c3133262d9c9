/*
 * Turns traced occurrences into one-line JSON records and sends them to a file, to an in-memory
 * capture, or to both. Emit serves both sinks, EmitToFile the file alone. The flag behind
 * enabled() is recomputed when a sink opens or closes and when Emit fails to write, so callers can
 * skip building arguments while nobody listens. Lines are composed outside the mutex, which guards
 * only the sinks.
 */
#include "engine/core/Trace.h"

#include <cerrno>
#include <cstring>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "engine/core/Time.h"

namespace fl {

namespace {

// The trace sinks; every field is guarded by `mutex`.
struct TraceState {
  std::mutex mutex;
  FILE* file = nullptr;  // the --trace file, may be null
  std::string path;      // where `file` writes, for the error line
  bool capturing = false;
  std::vector<std::string> captured;
};

TraceState& State() {
  static TraceState* state = new TraceState();  // never freed: threads may trace during shutdown
  return *state;
}

// Seconds with up to six decimals and no trailing zeros ("0.2", "12", "0.016667").
void AppendTime(std::string& out, double t) {
  // JSON has no infinity or NaN, so such a time becomes null.
  if (!std::isfinite(t)) {
    out += "null";
    return;
  }
  char buf[48];
  int n = snprintf(buf, sizeof buf, "%.6f", t);
  if (n <= 0 || n >= static_cast<int>(sizeof buf)) {
    out += "0";
    return;
  }
  while (n > 1 && buf[n - 1] == '0') --n;
  // "12.000000" loses its zeros, then the point, and ends as "12"; the point stops the trimming,
  // so "100.000000" keeps the zeros of 100.
  if (buf[n - 1] == '.') --n;
  out.append(buf, static_cast<size_t>(n));
  // A tiny negative time such as -0.0000001 prints as "-0.000000" and is trimmed to "-0"; the sign
  // is dropped here.
  if (out.size() >= 2 && out.compare(out.size() - 2, 2, "-0") == 0) out.erase(out.size() - 2, 1);
}

}  // namespace

bool Trace::Open(const std::string& path) {
  FILE* f = fopen(path.c_str(), "w");
  TraceState& s = State();
  std::lock_guard lock(s.mutex);
  // The earlier file is closed even when the new one could not be opened; tracing to a file then
  // stops.
  if (s.file) fclose(s.file);
  s.file = f;
  s.path = path;
  enabled_ = s.file != nullptr || s.capturing;
  return f != nullptr;
}

void Trace::Close() {
  TraceState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) fclose(s.file);
  s.file = nullptr;
  enabled_ = s.capturing;
}

namespace {
std::string TraceLine(std::string_view kind, std::string_view name, std::string_view argsJson) {
  int64_t frame = Time::frameCount;
  double time = Time::time;

  std::string line;
  line.reserve(64 + kind.size() + name.size() + argsJson.size());
  line += "{\"frame\":";
  line += std::to_string(frame);
  line += ",\"time\":";
  AppendTime(line, time);
  line += ",\"kind\":";
  TraceJsonString(line, kind);
  line += ",\"name\":";
  TraceJsonString(line, name);
  line += ",\"args\":";
  // The arguments are pasted in unescaped, so the caller must pass valid JSON, as TraceArgs
  // builds.
  line += argsJson.empty() ? std::string_view("[]") : argsJson;
  line += '}';
  return line;
}
}  // namespace

void Trace::Emit(std::string_view kind, std::string_view name, std::string_view argsJson) {
  std::string line = TraceLine(kind, name, argsJson);
  TraceState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) {
    // Cleared so that the error reported below comes from this write and not from an older
    // failure.
    errno = 0;
    fwrite(line.data(), 1, line.size(), s.file);
    fputc('\n', s.file);
    if (fflush(s.file) != 0 || ferror(s.file)) {
      // Said once; the run goes on without its trace.
      const int err = errno ? errno : EIO;
      std::fprintf(stderr, "flagline: cannot write the trace file '%s': %s; no more lines go to it\n", s.path.c_str(),
                   std::strerror(err));
      std::fflush(stderr);
      std::fclose(s.file);
      s.file = nullptr;
      enabled_ = s.capturing;
    }
  }
  if (s.capturing) s.captured.push_back(std::move(line));
}

void Trace::EmitToFile(std::string_view kind, std::string_view name, std::string_view argsJson) {
  TraceState& s = State();
  {
    std::lock_guard lock(s.mutex);
    if (!s.file) return;
  }
  const std::string line = TraceLine(kind, name, argsJson);
  std::lock_guard lock(s.mutex);
  // Checked again because the lock was released while the line was composed, and Close may have
  // run meanwhile.
  if (!s.file) return;
  fwrite(line.data(), 1, line.size(), s.file);
  fputc('\n', s.file);
  fflush(s.file);
}

void Trace::BeginCapture() {
  TraceState& s = State();
  std::lock_guard lock(s.mutex);
  s.capturing = true;
  s.captured.clear();
  enabled_ = true;
}

std::vector<std::string> Trace::EndCapture() {
  TraceState& s = State();
  std::lock_guard lock(s.mutex);
  s.capturing = false;
  enabled_ = s.file != nullptr;
  std::vector<std::string> out;
  out.swap(s.captured);
  return out;
}

void TraceJsonString(std::string& out, std::string_view s) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '"') {
      out += "\\\"";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (u < 0x20) {
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    } else {
      // Everything else, UTF-8 sequences included, is copied as it stands.
      out += c;
    }
  }
  out += '"';
}

}  // namespace fl
