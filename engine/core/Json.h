#pragma once
// A JSON document value for the game and content, hiding the parser behind it.
// Copies share the underlying document.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fl {

class JsonValue {
 public:
  enum class Type { Null, Bool, Number, String, Array, Object };

  JsonValue();  // null
  // Parses text; on failure returns nullopt and sets `error` (with line and column).
  static std::optional<JsonValue> Parse(std::string_view text, std::string* error = nullptr);

  Type type() const;
  const char* typeName() const;  // "null", "bool", "number", "string", "array", "object"
  bool isNull() const { return type() == Type::Null; }
  bool isObject() const { return type() == Type::Object; }
  bool isArray() const { return type() == Type::Array; }
  bool isString() const { return type() == Type::String; }
  bool isNumber() const { return type() == Type::Number; }
  bool isBool() const { return type() == Type::Bool; }
  bool isInteger() const;

  // Object access: a null value when absent or when this is not an object.
  bool Has(std::string_view key) const;
  JsonValue operator[](std::string_view key) const;
  std::vector<std::string> keys() const;  // in document order
  // Array access.
  size_t size() const;
  JsonValue operator[](size_t index) const;
  JsonValue operator[](int index) const { return (*this)[static_cast<size_t>(index)]; }

  // Conversions with a fallback when the type does not match.
  std::string AsString(std::string_view fallback = "") const;
  double AsDouble(double fallback = 0) const;
  float AsFloat(float fallback = 0) const { return static_cast<float>(AsDouble(fallback)); }
  int64_t AsInt64(int64_t fallback = 0) const;
  int AsInt(int fallback = 0) const { return static_cast<int>(AsInt64(fallback)); }
  bool AsBool(bool fallback = false) const;
  // "Value as text": a string as it stands, a number as written (200 -> "200"),
  // a bool as "true"/"false", null as "", anything else as compact JSON.
  std::string ValueAsText() const;

  std::string Dump(int indent = -1) const;

 private:
  struct Impl;
  explicit JsonValue(std::shared_ptr<const Impl> root, const void* node);
  std::shared_ptr<const Impl> root_;
  const void* node_ = nullptr;
};

// Appends `s` as a JSON string literal: quotes, backslash and the common control
// characters with their short escapes, other control characters as \u00XX.
void AppendJsonString(std::string& out, std::string_view s);

// Builds JSON text with keys kept in insertion order.
class JsonWriter {
 public:
  JsonWriter();
  ~JsonWriter();
  JsonWriter& Set(std::string_view key, std::string_view value);
  JsonWriter& Set(std::string_view key, const char* value) { return Set(key, std::string_view(value)); }
  JsonWriter& Set(std::string_view key, int64_t value);
  JsonWriter& Set(std::string_view key, int value) { return Set(key, static_cast<int64_t>(value)); }
  JsonWriter& Set(std::string_view key, double value);
  JsonWriter& Set(std::string_view key, bool value);
  std::string Dump() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fl
