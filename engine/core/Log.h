#pragma once
// The engine log: normal, warning and error lines, safe to write from any thread.
// Lines go to stderr (unless quiet, or below the minimum echo level), to the --log
// file with frame number and game time, to the --trace file (kind "log") and to any
// capture that tests install.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fl {

enum class LogLevel { Normal, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
  int64_t frame;
  double gameTime;
};

class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Writes every line to `path` ("frame time level text"); false when it cannot be opened.
  static bool OpenFile(const std::string& path);
  static void CloseFile();
  static void SetEchoToStderr(bool echo);
  static void SetMinimumEcho(LogLevel level);

  // Test capture: every line written while a capture is installed is kept.
  static void BeginCapture();
  static std::vector<LogLine> EndCapture();
  static std::vector<LogLine> Captured();  // lines so far, capture goes on
  static bool CapturedContains(std::string_view text);
};

// Shorthand used across the game: Debug.Log-style helpers.
inline void LogInfo(std::string_view t) { Log::Info(t); }
inline void LogError(std::string_view t) { Log::Error(t); }

}  // namespace fl
