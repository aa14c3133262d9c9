#pragma once
// The persistent key-value store of saved progress and settings: 32-bit integers,
// floats and strings under case-sensitive text keys, in one SQLite file
// (`prefs.db` in the data directory).
//
// A write made outside a frame is committed before the call returns (WAL, full
// sync). Writes made during an engine frame are committed together when the frame
// ends, in one transaction with one sync, so a crash or kill loses at most the
// writes of the frame it interrupts and never goes back beyond the last frame end;
// Save() commits at once. Reads come from an in-memory copy. A key holds one type
// at a time: reading it as another type gives the default. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fl {

// The type a saved value was written with.
enum class PrefsType { Int, Float, String };

// One saved key, as the store lists it.
struct PrefsEntry {
  std::string key;
  PrefsType type = PrefsType::Int;
  int32_t intValue = 0;     // when type is Int
  float floatValue = 0;     // when type is Float
  std::string stringValue;  // when type is String
};

const char* PrefsTypeName(PrefsType type);  // "int", "float", "string"

// Static access to the one store of the process.
class PlayerPrefs {
 public:
  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static bool HasKey(std::string_view key);

  static void SetInt(std::string_view key, int32_t value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Commits the frame's writes now (earlier writes are already on disk unless one
  // failed), retries what a failure left owed and folds the write-ahead log into the file.
  static void Save();

  // A write that cannot reach the file (disk full, read-only file) keeps its value
  // in memory and stays owed: every later write, Save() and Close() retry it. The
  // first failure writes one error line with the reason. True while something is
  // owed, and for a store kept in memory only; the game shows a notice then.
  static bool saveFailing();
  // Why the last write failed; empty when nothing is owed.
  static std::string saveError();

  // The store opens by itself on first use, in DataDirectory::Get(). Open() picks a
  // directory explicitly (closing any open store). A file that is not a valid store
  // is moved aside (prefs.db.corrupt-YYYYMMDD-HHMMSS) with an error line and a fresh
  // one is used. False when the directory cannot hold a store, with the reason in
  // `error` (or, without `error`, in an error line); the values then live in memory
  // only until the next Open(). A failed lazy open writes one error line.
  static bool Open(const std::string& directory, std::string* error = nullptr);
  static void Close();
  static bool isOpen();
  // True when writes reach a file (false after a failed open).
  static bool isPersistent();
  // The file in use; empty when closed or in memory only.
  static std::string path();

  // Every key with its type and value, sorted by key.
  static std::vector<PrefsEntry> Entries();
};

}  // namespace fl
