/*
 * Opens a SQLite file and decides whether it is a sound file of the given format. Open() makes up
 * to two passes: OpenRaw() gets a connection, then Validate() sets up an empty file or checks an
 * existing one and returns a verdict as text. A file judged bad is closed, renamed together with
 * its log, and replaced by a fresh one on the second pass; other failures end the attempt and
 * leave the file where it is. The free functions read single values and the whole schema for those
 * checks.
 */
#include "engine/prefs/SqliteFile.h"

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace fl {

namespace {

// Result codes that say "this file is not a database we can use" rather than
// "the disk or the directory refuses us".
bool IsFormatFault(int code) {
  // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
  // 0xff is 11, SQLITE_CORRUPT.
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

struct Outcome {
  enum class Kind { Ok, BadFile, Fatal } kind = Kind::Ok;
  std::string why;
};

// Runs a one-value query; false when it failed (code in `code`).
bool QueryText(sqlite3* db, const char* sql, std::string& out, int& code) {
  sqlite3_stmt* st = nullptr;
  code = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (code != SQLITE_OK) return false;
  code = sqlite3_step(st);
  if (code == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st, 0);
    // Copied before the finalize below, because the text belongs to the statement. NULL reads as
    // empty text, and so does a query without rows.
    out = t ? reinterpret_cast<const char*>(t) : "";
    code = SQLITE_OK;
  } else if (code == SQLITE_DONE) {
    out.clear();
    code = SQLITE_OK;
  }
  sqlite3_finalize(st);
  return code == SQLITE_OK;
}

// Every schema object of a database (type, name, table, SQL text), in a fixed order,
// as one text; false when it cannot be read.
bool SchemaText(sqlite3* db, std::string& out, int& code) {
  sqlite3_stmt* st = nullptr;
  code = sqlite3_prepare_v2(db,
                            "SELECT type, name, tbl_name, ifnull(sql, '') FROM sqlite_master "
                            "ORDER BY type, name",
                            -1, &st, nullptr);
  if (code != SQLITE_OK) return false;
  out.clear();
  while ((code = sqlite3_step(st)) == SQLITE_ROW) {
    for (int c = 0; c < 4; ++c) {
      const unsigned char* t = sqlite3_column_text(st, c);
      if (t) out.append(reinterpret_cast<const char*>(t), sqlite3_column_bytes(st, c));
      // The separator keeps neighbouring fields apart; without it "ab" + "c" and "a" + "bc" would
      // compare equal.
      out += '\x1f';
    }
    out += '\n';
  }
  sqlite3_finalize(st);
  // The loop also ends on an error, so only SQLITE_DONE means that the whole schema was read.
  if (code != SQLITE_DONE) return false;
  code = SQLITE_OK;
  return true;
}

// The schema text a fresh file of the format has.
std::string ExpectedSchema(const char* schema) {
  sqlite3* mem = nullptr;
  std::string out;
  int code = 0;
  // The CREATE statements are run in a scratch database and read back, so that both sides of the
  // comparison in Validate() hold the text as SQLite stores it, not as the source spells it.
  if (sqlite3_open_v2(":memory:", &mem, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
      sqlite3_exec(mem, schema, nullptr, nullptr, nullptr) == SQLITE_OK)
    SchemaText(mem, out, code);
  sqlite3_close_v2(mem);
  return out;
}

}  // namespace

SqliteFile::~SqliteFile() { Close(); }

void SqliteFile::Close() {
  // The _v2 form puts off the real close while statements are still unfinalized. Clearing the
  // pointer makes a second Close() harmless.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

std::string SqliteFile::LastError() const { return db_ ? sqlite3_errmsg(db_) : "not open"; }

bool SqliteFile::Exec(const char* sql, std::string* error) {
  if (!db_) {
    if (error) *error = "not open";
    return false;
  }
  char* msg = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
  if (rc != SQLITE_OK) {
    if (error) *error = msg ? msg : sqlite3_errstr(rc);
    // SQLite allocated the message, so SQLite must free it, after the copy into `error`.
    sqlite3_free(msg);
    return false;
  }
  return true;
}

std::string SqliteFile::AsideName(const std::string& path) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string base = path + ".corrupt-" + stamp;
  std::string name = base;
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(name, ec); ++n) name = base + "-" + std::to_string(n);
  return name;
}

bool SqliteFile::OpenRaw(std::string* error) {
  Close();
  sqlite3* db = nullptr;
  int rc =
      sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still yields a handle: it holds the reason, so it is read first, and
    // it has to be closed all the same.
    if (error) *error = "cannot open " + path_ + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    if (db) sqlite3_close_v2(db);
    return false;
  }
  db_ = db;
  // Waits up to 2000 ms for another connection's lock before a statement fails as busy.
  sqlite3_busy_timeout(db_, 2000);
  sqlite3_extended_result_codes(db_, 1);
  return true;
}

std::string SqliteFile::Validate(const Format& format) {
  // Encodes the outcome in the returned text: "" ok, "!why" bad file, "?why" fatal.
  std::string value;
  int code = 0;
  auto fail = [&](const char* what) -> std::string {
    std::string why = std::string(what) + ": " + sqlite3_errstr(code);
    if (db_ && sqlite3_errcode(db_) != SQLITE_OK) why = std::string(what) + ": " + sqlite3_errmsg(db_);
    return (IsFormatFault(code) ? "!" : "?") + why;
  };

  // SQLite does not read the file when opening it, so garbage first shows up at this query.
  if (!QueryText(db_, "PRAGMA application_id", value, code)) return fail("reading the file failed");
  const long long appId = std::atoll(value.c_str());
  if (!QueryText(db_, "PRAGMA quick_check", value, code)) return fail("the integrity check failed");
  // A sound file gives the single row "ok"; otherwise the first problem found becomes the reason.
  if (value != "ok") return "!the integrity check reports: " + value;
  if (!QueryText(db_, "SELECT count(*) FROM sqlite_master", value, code)) return fail("reading the schema failed");
  const long long objects = std::atoll(value.c_str());
  if (!QueryText(db_, "PRAGMA user_version", value, code)) return fail("reading the schema version failed");
  const long long version = std::atoll(value.c_str());

  // Both must be zero. A database with id 0 that already has tables belongs to some other program
  // and fails the id check below.
  if (appId == 0 && objects == 0) {
    // A new (or empty) file: make it ours.
    if (!QueryText(db_, "PRAGMA journal_mode=WAL", value, code)) return fail("switching to WAL failed");
    std::string err;
    std::string setup = std::string("BEGIN IMMEDIATE;") + format.schema +
                        "PRAGMA application_id=" + std::to_string(format.applicationId) +
                        ";PRAGMA user_version=" + std::to_string(format.userVersion) + ";COMMIT;";
    if (!Exec(setup.c_str(), &err)) {
      Exec("ROLLBACK");
      code = sqlite3_extended_errcode(db_);
      return (IsFormatFault(code) ? "!" : "?") + std::string("creating the tables failed: ") + err;
    }
  } else {
    if (appId != format.applicationId)
      return "!it is not a Flagline " + std::string(format.description) + " (application id " + std::to_string(appId) +
             ")";
    // With userVersion 1, a file of version 2 counts as bad and is moved aside with its data; an
    // older number passes if the layout below matches.
    if (version > format.userVersion)
      return "!it was written by a newer version (schema " + std::to_string(version) + ")";
    std::string q =
        std::string("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='") + format.requiredTable + "'";
    if (!QueryText(db_, q.c_str(), value, code)) return fail("reading the schema failed");
    if (value != "1") return "!its table '" + std::string(format.requiredTable) + "' is missing";
    // Only the tables this game writes, exactly as it writes them: another layout
    // (a missing column or key, a column that allows NULL) is not ours to read.
    if (!SchemaText(db_, value, code)) return fail("reading the schema failed");
    // This compares exact text, so an extra index is enough to fail. Changing a column list in
    // Format::schema, even its spacing, makes existing files fail here and be moved aside,
    // whatever their version number.
    if (value != ExpectedSchema(format.schema)) return "!its tables are not laid out as Flagline writes them";
    if (!QueryText(db_, "PRAGMA journal_mode=WAL", value, code)) return fail("switching to WAL failed");
  }
  // The sync mode belongs to the connection and is not stored in the file, so it is set on each
  // open.
  if (!Exec(format.fullSync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL")) {
    code = sqlite3_extended_errcode(db_);
    return fail("setting the sync mode failed");
  }
  return "";
}

bool SqliteFile::Open(const std::string& path, const Format& format, std::string* error) {
  path_ = path;
  movedAside_.clear();
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!OpenRaw(error)) return false;
    std::string verdict = Validate(format);
    if (verdict.empty()) return true;
    const bool badFile = verdict[0] == '!';
    const std::string why = verdict.substr(1);
    Close();
    // Only a "!" verdict lets the file be moved; a disk or lock error must not cost the player a
    // good file. If the fresh file of the second pass is refused too, another move would not help.
    if (!badFile || attempt == 1) {
      if (error) *error = "cannot use " + path_ + ": " + why;
      return false;
    }
    std::string aside = AsideName(path_);
    std::error_code ec;
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
      if (error)
        *error = path_ + " is not a valid " + format.description + " (" + why +
                 ") and cannot be moved aside: " + ec.message();
      return false;
    }
    // The logs must leave with their database: left here they would sit beside the fresh file
    // under its name. With the same suffix on the new name, the moved copy still finds them.
    for (const char* suffix : {"-wal", "-journal"}) {
      std::error_code e2;
      if (std::filesystem::exists(path_ + suffix, e2)) std::filesystem::rename(path_ + suffix, aside + suffix, e2);
    }
    std::error_code e3;
    // This is only an index of the write-ahead log, which SQLite rebuilds when needed.
    std::filesystem::remove(path_ + "-shm", e3);
    movedAside_ = aside;
    Log::Error("The " + std::string(format.description) + " " + path_ + " is not valid (" + why + "); moved it to " +
               aside + " and started a fresh one");
  }
  return false;
}

}  // namespace fl
