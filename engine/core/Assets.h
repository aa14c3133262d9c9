#pragma once
// Definition assets: plain structs loaded from JSON files under content/, with
// typed references by id to templates and other assets. Loading validates
// everything up front; the first problem stops start-up with one message naming
// the file, the JSON path and what is wrong:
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

// Where loading errors collect; the first error is the one reported.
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
  bool ok() const { return errors_->ok(); }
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
  Vector3 Vec3(std::string_view key, Vector3 fallback);  // [x, y, z]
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

// Typed store of loaded definition assets, by type and name.
class AssetDatabase {
 public:
  template <class T>
  static T* Add(std::shared_ptr<T> asset) {
    T* raw = asset.get();
    Store(TypeKey<T>(), raw->name, std::move(asset));
    return raw;
  }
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
  static void Store(const void* type, const std::string& name, std::shared_ptr<Asset> a);
  static Asset* Lookup(const void* type, std::string_view name);
  static std::vector<Asset*> LookupAll(const void* type);
};

}  // namespace fl
