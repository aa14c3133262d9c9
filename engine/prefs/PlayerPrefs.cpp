#include "engine/prefs/PlayerPrefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/prefs/DataDirectory.h"
#include "engine/prefs/SqliteFile.h"

namespace fl {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE prefs ("
    "  key   TEXT PRIMARY KEY NOT NULL,"
    "  type  TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),"
    "  value"
    ");";

SqliteFile::Format PrefsFormat() {
  SqliteFile::Format f;
  f.applicationId = 0x464C5046;  // "FLPF"
  f.userVersion = 1;
  f.schema = kSchema;
  f.requiredTable = "prefs";
  f.fullSync = true;
  f.description = "saved store";
  return f;
}

struct Value {
  PrefsType type = PrefsType::Int;
  int32_t i = 0;
  float f = 0;
  std::string s;
};

struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The one store of the process. `open` with no file means memory only.
// `cache` is what the game sees; `pending` names the keys whose value in the file
// differs from `cache` because a write failed or is held for the end of the frame
// (a key absent from `cache` is a delete still owed), and `pendingWipe` a DeleteAll
// still owed. Every commit writes whatever is owed, in one transaction, and Close()
// tries once more.
struct Store {
  SqliteFile file;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* erase = nullptr;
  sqlite3_stmt* eraseAll = nullptr;
  std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> cache;
  std::set<std::string, std::less<>> pending;
  bool pendingWipe = false;
  bool failing = false;  // the last write to the file failed and something is owed
  std::string failure;   // why, for the error line and the tool
  bool open = false;

  ~Store() { Shut(); }
  void Shut() {
    for (sqlite3_stmt** st : {&upsert, &erase, &eraseAll}) {
      if (*st) sqlite3_finalize(*st);
      *st = nullptr;
    }
    file.Close();
    cache.clear();
    pending.clear();
    pendingWipe = false;
    failing = false;
    failure.clear();
    open = false;
  }
  bool persistent() const { return file.isOpen(); }
};

Store& S() {
  static Store store;
  return store;
}

bool Prepare(Store& s, std::string* error) {
  sqlite3* db = s.file.db();
  const char* sql[] = {
      ("INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
       "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"),
      "DELETE FROM prefs WHERE key = ?1",
      "DELETE FROM prefs",
  };
  sqlite3_stmt** out[] = {&s.upsert, &s.erase, &s.eraseAll};
  for (int i = 0; i < 3; ++i) {
    if (sqlite3_prepare_v3(db, sql[i], -1, SQLITE_PREPARE_PERSISTENT, out[i], nullptr) != SQLITE_OK) {
      if (error) *error = std::string("cannot prepare the store: ") + sqlite3_errmsg(db);
      return false;
    }
  }
  return true;
}

bool LoadAll(Store& s, std::string* error) {
  sqlite3* db = s.file.db();
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) {
    if (error) *error = std::string("cannot read the store: ") + sqlite3_errmsg(db);
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const char* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    if (!keyText || !type) continue;  // the schema forbids both; never trust a file blindly
    std::string key(keyText, sqlite3_column_bytes(st, 0));
    Value v;
    if (std::strcmp(type, "int") == 0) {
      v.type = PrefsType::Int;
      v.i = static_cast<int32_t>(sqlite3_column_int64(st, 2));
    } else if (std::strcmp(type, "float") == 0) {
      v.type = PrefsType::Float;
      // SQLite keeps NaN as NULL.
      v.f = sqlite3_column_type(st, 2) == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                      : static_cast<float>(sqlite3_column_double(st, 2));
    } else {
      v.type = PrefsType::String;
      const unsigned char* t = sqlite3_column_text(st, 2);
      if (t) v.s.assign(reinterpret_cast<const char*>(t), sqlite3_column_bytes(st, 2));
    }
    s.cache.emplace(std::move(key), std::move(v));
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    if (error) *error = std::string("cannot read the store: ") + sqlite3_errmsg(db);
    return false;
  }
  return true;
}

void Flush(Store& s);

bool OpenIn(const std::string& directory, std::string* error) {
  Store& s = S();
  Flush(s);  // what this frame wrote to the store being left
  s.Shut();
  s.open = true;  // memory only unless the file below works out
  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  if (ec) {
    if (error) *error = "Cannot create data directory " + directory + ": " + ec.message();
    return false;
  }
  std::string err;
  std::string path = directory;
  if (!path.empty() && path.back() != '/') path += '/';
  path += "prefs.db";
  if (!s.file.Open(path, PrefsFormat(), &err) || !Prepare(s, &err) || !LoadAll(s, &err)) {
    s.Shut();
    s.open = true;
    if (error) *error = err;
    return false;
  }
  return true;
}

Store& Ready() {
  Store& s = S();
  if (!s.open) {
    std::string err;
    if (!OpenIn(DataDirectory::Get(), &err)) Log::Error("Saved progress will not be kept this run: " + err);
  }
  return s;
}

// Runs one prepared write; the error text when it failed.
std::string Step(Store& s, sqlite3_stmt* st) {
  const int rc = sqlite3_step(st);
  std::string why;
  if (rc != SQLITE_DONE) why = sqlite3_errmsg(s.file.db());
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  return why;
}

std::string WriteOne(Store& s, const std::string& key) {
  auto it = s.cache.find(key);
  if (it == s.cache.end()) {
    sqlite3_bind_text(s.erase, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    return Step(s, s.erase);
  }
  const Value& v = it->second;
  sqlite3_stmt* st = s.upsert;
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_text(st, 2, PrefsTypeName(v.type), -1, SQLITE_STATIC);
  switch (v.type) {
    case PrefsType::Int:
      sqlite3_bind_int64(st, 3, v.i);
      break;
    case PrefsType::Float:
      sqlite3_bind_double(st, 3, static_cast<double>(v.f));
      break;
    case PrefsType::String:
      sqlite3_bind_text(st, 3, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC);
      break;
  }
  return Step(s, st);
}

// Writes everything owed to the file: one statement on its own, several in one
// transaction. On failure nothing is dropped: the same work is owed again, and the
// first failure of a run of failures writes one error line.
void FlushFile(Store& s) {
  if (!s.persistent() || (s.pending.empty() && !s.pendingWipe)) return;
  sqlite3* db = s.file.db();
  const bool batch = s.pendingWipe + s.pending.size() > 1;
  std::string why;
  if (batch && !s.file.Exec("BEGIN IMMEDIATE", &why)) why = why.empty() ? "cannot begin a transaction" : why;
  if (why.empty() && s.pendingWipe) why = Step(s, s.eraseAll);
  for (auto it = s.pending.begin(); why.empty() && it != s.pending.end(); ++it) why = WriteOne(s, *it);
  if (why.empty() && batch && !s.file.Exec("COMMIT", &why) && why.empty()) why = "cannot commit";
  if (!why.empty()) {
    if (!sqlite3_get_autocommit(db)) s.file.Exec("ROLLBACK");
    if (!s.failing)
      Log::Error("Could not save progress to " + s.file.path() + ": " + why + " (will retry on the next write)");
    s.failing = true;
    s.failure = why;
    return;
  }
  s.pending.clear();
  s.pendingWipe = false;
  if (s.failing) Log::Info("Progress saved to " + s.file.path() + " again");
  s.failing = false;
  s.failure.clear();
}

// Inside a frame, writes are held and committed together when the frame ends (one
// transaction, one sync); outside a frame each write is committed before it returns.
bool g_inFrame = false;

// The trace lines (key, arguments) of writes held for the frame's commit: a write's
// line is emitted once its commit was tried, so a line in the trace means the value
// had reached the file or is owed with the failure logged (the crash soak relies on it).
std::vector<std::pair<std::string, std::string>> g_heldTraces;

void Flush(Store& s) {
  FlushFile(s);
  for (const auto& [key, args] : g_heldTraces) Trace::Emit("prefs", key, args);
  g_heldTraces.clear();
}

// Emits a write's trace line now, or at the frame's commit while writes are held.
void TraceWrite(std::string_view key, std::string args) {
  if (!Trace::enabled()) return;
  if (g_inFrame && S().persistent()) {
    g_heldTraces.emplace_back(std::string(key), std::move(args));
  } else {
    Trace::Emit("prefs", key, args);
  }
}

// Commits the frame's writes after every other module's frame end.
class PrefsFrameCommit : public EngineModule {
 public:
  ~PrefsFrameCommit() override { EndFrame(); }
  int order() const override { return std::numeric_limits<int>::max(); }
  void OnFrameEnd() override { EndFrame(); }
  static void EndFrame() {
    g_inFrame = false;
    Flush(S());
  }
};

// At the start of every frame: the frame's writes are held from now on.
void BeginFrame() {
  if (Engine* e = Engine::TryGet()) {
    e->GetModule<PrefsFrameCommit>();
    g_inFrame = true;
  }
}

[[maybe_unused]] const bool kFrameHook = Engine::AddHooks({nullptr, &BeginFrame});

// Flushes now outside a frame; inside one the frame's end does.
void Commit(Store& s) {
  if (!g_inFrame) Flush(s);
}

bool SameValue(const Value& a, const Value& b) {
  if (a.type != b.type) return false;
  switch (a.type) {
    case PrefsType::Int:
      return a.i == b.i;
    case PrefsType::Float:
      return std::memcmp(&a.f, &b.f, sizeof a.f) == 0;
    case PrefsType::String:
      return a.s == b.s;
  }
  return false;
}

void Write(std::string_view key, Value v) {
  Store& s = Ready();
  auto it = s.cache.find(key);
  const bool unchanged = it != s.cache.end() && SameValue(it->second, v);
  if (!unchanged) {
    if (it != s.cache.end())
      it->second = std::move(v);
    else
      s.cache.emplace(std::string(key), std::move(v));
    if (s.persistent()) s.pending.emplace(key);
  }
  // An unchanged value still retries what an earlier failure left owed.
  Commit(s);
}

const Value* Find(std::string_view key, PrefsType type) {
  Store& s = Ready();
  auto it = s.cache.find(key);
  if (it == s.cache.end() || it->second.type != type) return nullptr;
  return &it->second;
}

}  // namespace

const char* PrefsTypeName(PrefsType type) {
  switch (type) {
    case PrefsType::Int:
      return "int";
    case PrefsType::Float:
      return "float";
    case PrefsType::String:
      return "string";
  }
  return "?";
}

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
  const Value* v = Find(key, PrefsType::Int);
  return v ? v->i : defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  const Value* v = Find(key, PrefsType::Float);
  return v ? v->f : defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  const Value* v = Find(key, PrefsType::String);
  return v ? v->s : std::string(defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) {
  Store& s = Ready();
  return s.cache.find(key) != s.cache.end();
}

// The trace line follows the write's commit (see TraceWrite).
void PlayerPrefs::SetInt(std::string_view key, int32_t value) {
  Value v;
  v.type = PrefsType::Int;
  v.i = value;
  Write(key, std::move(v));
  TraceWrite(key, TraceArgs(value));
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
  Value v;
  v.type = PrefsType::Float;
  v.f = value;
  Write(key, std::move(v));
  TraceWrite(key, TraceArgs(value));
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  Value v;
  v.type = PrefsType::String;
  v.s = std::string(value);
  Write(key, std::move(v));
  TraceWrite(key, TraceArgs(value));
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  Store& s = Ready();
  auto it = s.cache.find(key);
  if (it != s.cache.end()) {
    s.cache.erase(it);
    if (s.persistent()) s.pending.emplace(key);
  }
  Commit(s);
  TraceWrite(key, "[null]");
}

void PlayerPrefs::DeleteAll() {
  Store& s = Ready();
  std::vector<std::string> keys;
  if (Trace::enabled()) {
    keys.reserve(s.cache.size());
    for (const auto& [k, v] : s.cache) keys.push_back(k);
    std::sort(keys.begin(), keys.end());
  }
  s.cache.clear();
  s.pending.clear();
  if (s.persistent()) s.pendingWipe = true;
  Commit(s);
  for (const std::string& k : keys) TraceWrite(k, "[null]");
}

void PlayerPrefs::Save() {
  Store& s = Ready();
  Flush(s);
  if (s.persistent() && !s.failing)
    sqlite3_wal_checkpoint_v2(s.file.db(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

bool PlayerPrefs::saveFailing() {
  const Store& s = S();
  return s.failing || (s.open && !s.persistent());
}

std::string PlayerPrefs::saveError() { return S().failure; }

bool PlayerPrefs::Open(const std::string& directory, std::string* error) {
  std::string err;
  const bool ok = OpenIn(directory, &err);
  if (!ok) {
    // A caller that takes the reason reports it; otherwise the log does.
    if (error)
      *error = err;
    else
      Log::Error("Saved progress will not be kept this run: " + err);
  }
  return ok;
}

void PlayerPrefs::Close() {
  Store& s = S();
  Flush(s);
  if (s.failing) {
    const size_t owed = s.pending.size() + (s.pendingWipe ? 1 : 0);
    Log::Error("Closing " + s.file.path() + " with " + std::to_string(owed) + " unsaved change" +
               (owed == 1 ? "" : "s") + ": " + s.failure);
  }
  s.Shut();
}

bool PlayerPrefs::isOpen() { return S().open; }

bool PlayerPrefs::isPersistent() { return S().persistent(); }

std::string PlayerPrefs::path() { return S().persistent() ? S().file.path() : std::string(); }

std::vector<PrefsEntry> PlayerPrefs::Entries() {
  Store& s = Ready();
  std::vector<PrefsEntry> out;
  out.reserve(s.cache.size());
  for (const auto& [k, v] : s.cache) {
    PrefsEntry e;
    e.key = k;
    e.type = v.type;
    e.intValue = v.i;
    e.floatValue = v.f;
    e.stringValue = v.s;
    out.push_back(std::move(e));
  }
  std::sort(out.begin(), out.end(), [](const PrefsEntry& a, const PrefsEntry& b) { return a.key < b.key; });
  return out;
}

}  // namespace fl
