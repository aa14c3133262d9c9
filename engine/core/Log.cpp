#include "engine/core/Log.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace fl {

namespace {

// Everything the log shares between threads; every field is guarded by `mutex`.
struct LogState {
  std::mutex mutex;
  FILE* file = nullptr;  // the --log sink, may be null
  std::string path;      // where `file` writes, for the error line
  bool echo = true;
  LogLevel minimumEcho = LogLevel::Normal;
  bool capturing = false;
  std::vector<LogLine> captured;
};

LogState& State() {
  static LogState* state = new LogState();  // never freed: threads may log during shutdown
  return *state;
}

const char* LevelWord(LogLevel level) {
  switch (level) {
    case LogLevel::Warning:
      return "WARN";
    case LogLevel::Error:
      return "ERROR";
    case LogLevel::Normal:
      break;
  }
  return "INFO";
}

// A log file that refuses a line is said once on stderr and written no more.
void DropFileAfterWriteError(LogState& s) {
  const int err = errno;
  std::fprintf(stderr, "flagline: cannot write the log file '%s': %s; no more lines go to it\n", s.path.c_str(),
               std::strerror(err ? err : EIO));
  std::fflush(stderr);
  std::fclose(s.file);
  s.file = nullptr;
}

// Writes the text on one line: line breaks inside it become "\n" and "\r".
void WriteOneLine(FILE* f, std::string_view text) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\n' && c != '\r') continue;
    fwrite(text.data() + start, 1, i - start, f);
    fputs(c == '\n' ? "\\n" : "\\r", f);
    start = i + 1;
  }
  fwrite(text.data() + start, 1, text.size() - start, f);
  fputc('\n', f);
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Normal, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  // Worker threads read the frame clock without a lock; a torn value only blurs
  // the stamp of that one line.
  int64_t frame = Time::frameCount;
  double gameTime = Time::time;

  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.echo && level >= s.minimumEcho) {
    if (level != LogLevel::Normal) fprintf(stderr, "%s ", LevelWord(level));
    WriteOneLine(stderr, text);
    fflush(stderr);
  }
  if (s.file) {
    errno = 0;
    fprintf(s.file, "%" PRId64 " %.3f %s ", frame, gameTime, LevelWord(level));
    WriteOneLine(s.file, text);
    // Flushed per line so that a crash loses nothing already logged.
    if (fflush(s.file) != 0 || ferror(s.file)) DropFileAfterWriteError(s);
  }
  if (s.capturing) s.captured.push_back(LogLine{level, std::string(text), frame, gameTime});
  if (Trace::enabled()) {
    std::string args = "[";
    TraceJsonString(args, text);
    args += ']';
    Trace::EmitToFile("log", LevelWord(level), args);
  }
}

bool Log::OpenFile(const std::string& path) {
  FILE* f = fopen(path.c_str(), "w");
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) fclose(s.file);
  s.file = f;
  s.path = path;
  return f != nullptr;
}

void Log::CloseFile() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) fclose(s.file);
  s.file = nullptr;
}

void Log::SetEchoToStderr(bool echo) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.echo = echo;
}

void Log::SetMinimumEcho(LogLevel level) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.minimumEcho = level;
}

void Log::BeginCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.capturing = true;
  s.captured.clear();
}

std::vector<LogLine> Log::EndCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.capturing = false;
  std::vector<LogLine> out;
  out.swap(s.captured);
  return out;
}

std::vector<LogLine> Log::Captured() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  return s.captured;
}

bool Log::CapturedContains(std::string_view text) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  for (const LogLine& line : s.captured) {
    if (line.text.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace fl
