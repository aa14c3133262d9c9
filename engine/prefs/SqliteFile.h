#pragma once
// One SQLite file in one of the engine's own formats (the saved store, the analytics
// log): opened in WAL mode, checked to be ours and sound, and moved aside when not.
#include <cstdint>
#include <string>

struct sqlite3;

namespace fl {

// Owns one open database connection; closes it when destroyed.
class SqliteFile {
 public:
  // What a file of one format must look like.
  struct Format {
    int32_t applicationId = 0;          // PRAGMA application_id that marks our files; never 0
    int32_t userVersion = 1;            // schema version written on creation; newer files are refused
    const char* schema = "";            // CREATE statements run on a fresh file
    const char* requiredTable = "";     // a table every valid file has
    bool fullSync = true;               // fsync every commit (saved progress), or only checkpoints (logs)
    const char* description = "store";  // for error lines: "saved store", "analytics log"
  };

  SqliteFile() = default;
  ~SqliteFile();
  SqliteFile(const SqliteFile&) = delete;
  SqliteFile& operator=(const SqliteFile&) = delete;

  // Opens `path`, creating it when absent. A file that is not a valid file of
  // `format` (garbage, truncated, another program's database) is renamed to
  // `<path>.corrupt-YYYYMMDD-HHMMSS` with an error line, and a fresh file is made in
  // its place. False, with `error`, only when no usable file can be made at all.
  bool Open(const std::string& path, const Format& format, std::string* error = nullptr);
  void Close();

  bool isOpen() const { return db_ != nullptr; }
  sqlite3* db() const { return db_; }
  const std::string& path() const { return path_; }
  // Where the last bad file was moved; empty when none was.
  const std::string& movedAsideTo() const { return movedAside_; }

  // Runs statements that return no rows; false with `error` on failure.
  bool Exec(const char* sql, std::string* error = nullptr);
  std::string LastError() const;

  // "<path>.corrupt-YYYYMMDD-HHMMSS" in local time (with "-2", "-3", ... when taken).
  static std::string AsideName(const std::string& path);

 private:
  // Empty when the open file is a sound file of the format (made ready when fresh),
  // else why it is not.
  std::string Validate(const Format& format);
  bool OpenRaw(std::string* error);

  sqlite3* db_ = nullptr;
  std::string path_;
  std::string movedAside_;
};

}  // namespace fl
