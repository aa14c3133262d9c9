/*
 * Keeps analytics events and user properties in one SQLite database behind a single process-wide
 * EventLog. Append opens the log if need be, starts a transaction with the first pending row and
 * inserts through a statement prepared once. The transaction ends on a flush, on a full batch, at
 * the end of the frame through AnalyticsCommitModule, or when the log is shut. Every public method
 * takes the EventLog mutex first, and the helpers named *Locked count on it being held. Reads use
 * the writing connection, so they also see rows not yet committed.
 */
#include "engine/sdk/AnalyticsStore.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/prefs/DataDirectory.h"
#include "engine/prefs/SqliteFile.h"

namespace fl {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE events ("
    "  id        INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  source    TEXT NOT NULL,"
    "  name      TEXT NOT NULL,"
    "  params    TEXT NOT NULL,"
    "  flush     INTEGER NOT NULL,"
    "  run_time  REAL NOT NULL,"
    "  frame     INTEGER NOT NULL,"
    "  wall_time TEXT NOT NULL"
    ");"
    "CREATE TABLE user_properties ("
    "  name  TEXT PRIMARY KEY NOT NULL,"
    "  value TEXT NOT NULL"
    ");";

// Upper bound on rows per transaction: the insert that brings pending to 256 commits, even in the
// middle of a frame.
constexpr int kBatch = 256;
// The log keeps the latest events only; older ones are dropped when it opens.
constexpr int64_t kKeptEvents = 100000;

SqliteFile::Format LogFormat() {
  SqliteFile::Format f;
  f.applicationId = 0x464C414E;  // "FLAN"
  f.userVersion = 1;
  f.schema = kSchema;
  f.requiredTable = "events";
  f.fullSync = false;
  f.description = "analytics log";
  return f;
}

// Commits the batch at the end of every frame.
class AnalyticsCommitModule : public EngineModule {
 public:
  int order() const override { return 100; }
  void OnFrameEnd() override { AnalyticsStore::Commit(); }
};

// The mutex is not recursive, so the methods here never take it; callers lock first. A nonzero
// pending stands for an open transaction, and both BEGIN and COMMIT are decided by it.
struct EventLog {
  std::mutex mutex;
  SqliteFile file;
  sqlite3_stmt* insert = nullptr;
  bool opened = false;  // tried to open (a failure is not retried until Open/Close)
  bool failed = false;
  int pending = 0;  // rows in the open transaction

  ~EventLog() { Shut(); }
  // The order matters: rows still in the transaction are committed while the connection is open,
  // and the statement is finalized before the close because SQLite keeps a connection alive while
  // statements on it remain. Clearing opened and failed lets the next use try again.
  void Shut() {
    if (pending > 0) CommitLocked();
    if (insert) sqlite3_finalize(insert);
    insert = nullptr;
    file.Close();
    opened = failed = false;
  }
  void CommitLocked() {
    if (pending == 0) return;
    if (!file.Exec("COMMIT"))
      Log::Error("Could not commit analytics events to " + file.path() + ": " + file.LastError());
    pending = 0;
  }
  bool OpenLocked(const std::string& directory, std::string* error) {
    // Reopening starts from a clean state: the old log is committed and closed even if the new
    // directory then turns out to be unusable.
    Shut();
    // Set before the attempt, so a failure is remembered and ReadyLocked does not try again for
    // each event.
    opened = true;
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    std::string err;
    std::string p = directory;
    if (!p.empty() && p.back() != '/') p += '/';
    p += "analytics.db";
    if (ec) {
      err = "Cannot create data directory " + directory + ": " + ec.message();
    } else if (file.Open(p, LogFormat(), &err)) {
      // Trims by id, not by counting rows: with a highest id of 100250, ids up to 250 go and 251
      // to 100250 stay. On an empty table max(id) is NULL, the comparison is never true and
      // nothing is deleted.
      const std::string prune =
          "DELETE FROM events WHERE id <= (SELECT max(id) FROM events) - " + std::to_string(kKeptEvents);
      // A failed trim only leaves a longer log, so opening carries on.
      if (!file.Exec(prune.c_str(), &err)) Log::Warning("Could not trim the analytics log: " + err);
      const char* sql =
          "INSERT INTO events(source, name, params, flush, run_time, frame, wall_time) VALUES(?1, ?2, ?3, ?4, ?5, ?6, "
          "?7)";
      // The persistent flag tells SQLite that the statement will be kept and reused for a long
      // time; it lives until Shut.
      if (sqlite3_prepare_v3(file.db(), sql, -1, SQLITE_PREPARE_PERSISTENT, &insert, nullptr) == SQLITE_OK) return true;
      err = std::string("cannot prepare the analytics log: ") + sqlite3_errmsg(file.db());
    }
    // Reached when the directory, the file or the statement failed. Closing here makes sure no
    // half-open log is left for ReadyLocked to accept.
    file.Close();
    failed = true;
    if (error)
      *error = err;
    else
      Log::Error("Analytics events will not be kept this run: " + err);
    return false;
  }
  bool ReadyLocked() {
    // The first use without an explicit Open lands in the default data directory. The null error
    // pointer sends a failure to the log as an error line.
    if (!opened) OpenLocked(DataDirectory::Get(), nullptr);
    return !failed && file.isOpen();
  }
};

EventLog& L() {
  // Built on first use; C++ guarantees that this happens once even when several threads arrive
  // together.
  static EventLog log;
  return log;
}

std::string WallTimeNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t secs = std::chrono::system_clock::to_time_t(now);
  // The part of the second that time_t cannot hold: 5250 ms after the epoch gives 250, and the
  // text ends in 05.250Z.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  // The reentrant form is needed because Append calls this before taking the lock, possibly on
  // several threads at once.
  gmtime_r(&secs, &utc);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &utc);
  char out[48];
  std::snprintf(out, sizeof out, "%s.%03dZ", buf, static_cast<int>(ms));
  return out;
}

std::string Text(sqlite3_stmt* st, int col) {
  // Text is fetched before its byte count, as SQLite may convert the value on the first call.
  // Using the count keeps embedded NULs, and a NULL column reads as an empty string.
  const unsigned char* t = sqlite3_column_text(st, col);
  return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(st, col)) : std::string();
}

}  // namespace

bool AnalyticsStore::Open(const std::string& directory, std::string* error) {
  EventLog& l = L();
  std::lock_guard lock(l.mutex);
  return l.OpenLocked(directory, error);
}

// A later Append or read opens the log again, in DataDirectory::Get() and not in the directory
// last given to Open.
void AnalyticsStore::Close() {
  EventLog& l = L();
  std::lock_guard lock(l.mutex);
  l.Shut();
}

// Does not open the log, so the path is empty until another call has done so.
std::string AnalyticsStore::path() {
  EventLog& l = L();
  std::lock_guard lock(l.mutex);
  return l.file.isOpen() ? l.file.path() : std::string();
}

// GetModule is called for its effect alone: it gives the engine the module that commits at the end
// of the frame. An event is dropped when the log cannot be opened or a transaction cannot start.
void AnalyticsStore::Append(std::string_view source, std::string_view name, std::string_view paramsJson, bool flush) {
  // The end-of-frame commit lives with the engine; worker threads only append.
  if (MainThread::IsMainThread())
    if (Engine* e = Engine::TryGet()) e->GetModule<AnalyticsCommitModule>();
  // Taken before the lock, so waiting for another thread does not shift the event's time.
  const std::string wall = WallTimeNow();
  EventLog& l = L();
  std::lock_guard lock(l.mutex);
  if (!l.ReadyLocked()) return;
  // The first row after a commit opens the transaction; the following rows join it and share one
  // commit.
  if (l.pending == 0 && !l.file.Exec("BEGIN")) {
    Log::Error("Could not log analytics event '" + std::string(name) + "': " + l.file.LastError());
    return;
  }
  sqlite3_stmt* st = l.insert;
  // SQLITE_STATIC makes SQLite use the caller's memory without copying. That holds because the
  // views and wall outlive the step, and the bindings are cleared before returning.
  sqlite3_bind_text(st, 1, source.data(), static_cast<int>(source.size()), SQLITE_STATIC);
  sqlite3_bind_text(st, 2, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
  sqlite3_bind_text(st, 3, paramsJson.data(), static_cast<int>(paramsJson.size()), SQLITE_STATIC);
  sqlite3_bind_int(st, 4, flush ? 1 : 0);
  sqlite3_bind_double(st, 5, Time::realtimeSinceStartup);
  sqlite3_bind_int64(st, 6, Time::frameCount);
  sqlite3_bind_text(st, 7, wall.data(), static_cast<int>(wall.size()), SQLITE_STATIC);
  if (sqlite3_step(st) != SQLITE_DONE)
    Log::Error("Could not log analytics event '" + std::string(name) + "': " + sqlite3_errmsg(l.file.db()));
  // The statement must be reset before it can be bound again; clearing then drops the pointers
  // into the caller's strings.
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  // Counted even when the insert failed, because BEGIN has already run and CommitLocked does
  // nothing while pending is 0.
  ++l.pending;
  if (flush || l.pending >= kBatch) l.CommitLocked();
}

// Costs little in a frame without events: with nothing pending it returns without touching the
// file, and it never opens the log.
void AnalyticsStore::Commit() {
  EventLog& l = L();
  std::lock_guard lock(l.mutex);
  l.CommitLocked();
}

std::vector<AnalyticsRow> AnalyticsStore::Rows(size_t limit) {
  std::vector<AnalyticsRow> rows;
  EventLog& l = L();
  std::lock_guard lock(l.mutex);
  if (!l.ReadyLocked()) return rows;
  std::string sql = "SELECT id, source, name, params, flush, run_time, frame, wall_time FROM events";
  // The inner query picks the newest rows and the outer one puts them back in logging order: for
  // ids 1 to 5 and limit 2 it finds 5, 4 and returns 4, 5.
  if (limit > 0)
    sql = "SELECT * FROM (" + sql + " ORDER BY id DESC LIMIT " + std::to_string(limit) + ") ORDER BY id";
  else
    sql += " ORDER BY id";
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(l.file.db(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return rows;
  while (sqlite3_step(st) == SQLITE_ROW) {
    AnalyticsRow r;
    r.id = sqlite3_column_int64(st, 0);
    r.source = Text(st, 1);
    r.name = Text(st, 2);
    r.params = Text(st, 3);
    r.flush = sqlite3_column_int(st, 4) != 0;
    r.runTime = sqlite3_column_double(st, 5);
    r.frame = sqlite3_column_int64(st, 6);
    r.wallTime = Text(st, 7);
    rows.push_back(std::move(r));
  }
  sqlite3_finalize(st);
  return rows;
}

int64_t AnalyticsStore::Count() {
  EventLog& l = L();
  std::lock_guard lock(l.mutex);
  if (!l.ReadyLocked()) return 0;
  sqlite3_stmt* st = nullptr;
  int64_t n = 0;
  if (sqlite3_prepare_v2(l.file.db(), "SELECT count(*) FROM events", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    n = sqlite3_column_int64(st, 0);
  // Finalizing is harmless if the prepare failed, since st is then null and SQLite ignores it.
  sqlite3_finalize(st);
  return n;
}

// Inserts or overwrites, so a name has one row holding its latest value. With events pending, the
// write joins their transaction and is committed with them; otherwise SQLite commits it at once.
void AnalyticsStore::SetUserProperty(std::string_view name, std::string_view value) {
  EventLog& l = L();
  std::lock_guard lock(l.mutex);
  if (!l.ReadyLocked()) return;
  sqlite3_stmt* st = nullptr;
  const char* sql =
      "INSERT INTO user_properties(name, value) VALUES(?1, ?2) ON CONFLICT(name) DO UPDATE SET value = excluded.value";
  if (sqlite3_prepare_v2(l.file.db(), sql, -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    if (sqlite3_step(st) != SQLITE_DONE)
      Log::Error("Could not store user property '" + std::string(name) + "': " + sqlite3_errmsg(l.file.db()));
  }
  sqlite3_finalize(st);
}

// Sorted by name, not by when the properties were set; empty when the log is not available.
std::vector<std::pair<std::string, std::string>> AnalyticsStore::UserProperties() {
  std::vector<std::pair<std::string, std::string>> out;
  EventLog& l = L();
  std::lock_guard lock(l.mutex);
  if (!l.ReadyLocked()) return out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(l.file.db(), "SELECT name, value FROM user_properties ORDER BY name", -1, &st, nullptr) ==
      SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) out.emplace_back(Text(st, 0), Text(st, 1));
  }
  sqlite3_finalize(st);
  return out;
}

}  // namespace fl
