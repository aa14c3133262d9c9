#pragma once
// The local analytics log `analytics.db` (SQLite) in the data directory: one row per
// event of the analytics wrapper or the analytics SDK — name, parameters as JSON in
// insertion order, flush flag, time. Events are committed in small batches: at once
// when an event asks for a flush, else at the end of the frame (or every 256
// events); a kill loses at most the unflushed events of one frame. The latest
// 100,000 events are kept. Opens lazily; thread-safe.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fl {

// One logged event.
struct AnalyticsRow {
  int64_t id = 0;
  std::string source;  // "wrapper" or "sdk"
  std::string name;
  std::string params;  // JSON object, keys in the order the game added them
  bool flush = false;
  double runTime = 0;    // Time::realtimeSinceStartup when it was logged
  int64_t frame = 0;     // Time::frameCount when it was logged
  std::string wallTime;  // UTC, "YYYY-MM-DDTHH:MM:SS.mmmZ"
};

// Static access to the one analytics log of the process.
class AnalyticsStore {
 public:
  // Picks the directory explicitly (closing the open log); false with `error` (or,
  // without it, an error line) when the log cannot be opened there. Events are then
  // dropped until the next Open().
  static bool Open(const std::string& directory, std::string* error = nullptr);
  static void Close();
  static std::string path();

  static void Append(std::string_view source, std::string_view name, std::string_view paramsJson, bool flush);
  // Commits what is pending.
  static void Commit();
  // Rows in logging order; `limit` 0 for all, else the latest `limit` rows.
  static std::vector<AnalyticsRow> Rows(size_t limit = 0);
  static int64_t Count();
  static void SetUserProperty(std::string_view name, std::string_view value);
  static std::vector<std::pair<std::string, std::string>> UserProperties();
};

}  // namespace fl
