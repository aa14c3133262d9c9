#pragma once
// Definition assets: plain structs loaded from JSON files under content/, with
// typed references by id to templates and other assets. Loading validates
// everything up front and collects every problem, one line each naming the file,
// the JSON path and what is wrong; any problem stops start-up:
//   content/levels/level_01.json: $.cities[2].cityName: expected a string, found number
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Math.h"

namespace fl {

struct Prefab;

// Every definition asset carries its own name (shown and compared by the game).
struct Asset {
  virtual ~Asset() = default;
  std::string name;  // the asset's name, unique within its type
};

// Where loading errors collect, in the order they were found, one line each.
struct AssetErrors {
  std::vector<std::string> messages;
  bool ok() const { return messages.empty(); }
  const std::string& first() const { return messages.front(); }
};

// A cursor into one JSON file that records the path it reads and reports typed errors.
class AssetReader {
 public:
  AssetReader(JsonValue value, std::string file, std::string path, AssetErrors* errors);

  const JsonValue& value() const { return value_; }
  const std::string& file() const { return file_; }
  const std::string& path() const { return path_; }
  AssetErrors* errors() const { return errors_; }
  // No problem recorded at this reader's path or below it (problems of other files
  // or of sibling paths do not count), so a follow-up check runs only on sound values.
  bool ok() const;
  bool Has(std::string_view key) const { return value_.Has(key); }

  // Required fields: a missing key or wrong type is an error.
  std::string String(std::string_view key);
  int Int(std::string_view key);
  float Float(std::string_view key);
  bool Bool(std::string_view key);
  // Optional fields: the fallback when absent; a present value of the wrong type is an error.
  std::string String(std::string_view key, std::string_view fallback);
  int Int(std::string_view key, int fallback);
  float Float(std::string_view key, float fallback);
  bool Bool(std::string_view key, bool fallback);
  // Numbers that feed arithmetic: outside [min, max] is an error, and what comes
  // back is then still inside the range (the fallback, or a bound), so nothing
  // downstream overflows. Every Float read also refuses numbers a float cannot hold.
  int Int(std::string_view key, int min, int max);
  int Int(std::string_view key, int fallback, int min, int max);
  float Float(std::string_view key, float min, float max);
  float Float(std::string_view key, float fallback, float min, float max);
  Vector3 Vec3(std::string_view key, Vector3 fallback);  // [x, y, z]
  // [x, y, z] with each component within [min, max] of its axis.
  Vector3 Vec3(std::string_view key, Vector3 fallback, Vector3 min, Vector3 max);
  // This reader's own value as [x, y, z] within [min, max] (an element of an array of points).
  Vector3 AsVec3(Vector3 fallback, Vector3 min, Vector3 max);
  Color Colour(std::string_view key, Color fallback);   // "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)]
  // An enumeration by name; the error lists the allowed names.
  int Enum(std::string_view key, const std::vector<std::string_view>& names);
  int Enum(std::string_view key, const std::vector<std::string_view>& names, int fallback);
  // A template reference by id, checked against the template registry.
  const Prefab* PrefabRef(std::string_view key, bool required = true);

  AssetReader Child(std::string_view key);            // required object
  std::vector<AssetReader> Array(std::string_view key, bool required = true);  // each element
  std::vector<std::string> StringArray(std::string_view key, bool required = true);
  std::vector<float> FloatArray(std::string_view key, bool required = true);
  std::vector<int> IntArray(std::string_view key, bool required = true);

  // Records an error at this path (or at path.key).
  void Fail(std::string_view problem);
  void Fail(std::string_view key, std::string_view problem);

 private:
  JsonValue Get(std::string_view key, bool required, const char* expected);
  std::string PathOf(std::string_view key) const;
  JsonValue value_;
  std::string file_;
  std::string path_;
  AssetErrors* errors_;
};

// Typed store of loaded definition assets, by type and name. Names are unique
// within a type: a second asset under a name already loaded is refused, since
// definitions and scenes keep plain pointers to what was loaded first.
class AssetDatabase {
 public:
  // Adds an asset read from the file of `where`; when its type already holds the
  // name, the asset is refused (null) with an error at `where`.`nameKey` naming
  // the file the name was first loaded from.
  template <class T>
  static T* Add(std::shared_ptr<T> asset, AssetReader& where, std::string_view nameKey = "name") {
    T* raw = asset.get();
    // A refused asset is freed inside Store: keep its name for the message.
    const std::string name = raw->name;
    std::string first;
    if (!Store(TypeKey<T>(), name, std::move(asset), where.file(), &first)) {
      where.Fail(nameKey, "duplicate name \"" + name + "\": already loaded from " + first);
      return nullptr;
    }
    return raw;
  }
  // Adds an asset made in code; null (and nothing stored) when the name is taken.
  template <class T>
  static T* Add(std::shared_ptr<T> asset) {
    T* raw = asset.get();
    return Store(TypeKey<T>(), raw->name, std::move(asset), {}, nullptr) ? raw : nullptr;
  }
  // Takes every asset of the type out of the lookup ahead of a fresh load of its
  // files. They stay allocated until Clear, so pointers still held stay valid.
  template <class T>
  static void Retire() {
    RetireType(TypeKey<T>());
  }
  // Retire for every type: a fresh load of all content.
  static void RetireAll();
  template <class T>
  static T* Find(std::string_view name) {
    return static_cast<T*>(Lookup(TypeKey<T>(), name));
  }
  template <class T>
  static std::vector<T*> All() {
    std::vector<T*> out;
    for (Asset* a : LookupAll(TypeKey<T>())) out.push_back(static_cast<T*>(a));
    return out;
  }
  static void Clear();

  // Reads and parses one file: on error appends "file: problem" and returns a null value.
  static JsonValue ReadFile(const std::string& path, AssetErrors* errors);
  // The JSON files of a folder, sorted by name.
  static std::vector<std::string> ListJsonFiles(const std::string& folder);
  // The content/ folder: --content-dir, else FLAGLINE_CONTENT_DIR, else the source tree's.
  static const std::string& ContentRoot();
  static void SetContentRoot(std::string root);

 private:
  template <class T>
  static const void* TypeKey() {
    static const char key = 0;
    return &key;
  }
  // False when the name is taken (`firstSource` then names where it came from).
  static bool Store(const void* type, const std::string& name, std::shared_ptr<Asset> a, std::string source,
                    std::string* firstSource);
  static void RetireType(const void* type);
  static Asset* Lookup(const void* type, std::string_view name);
  static std::vector<Asset*> LookupAll(const void* type);
};

}  // namespace fl
