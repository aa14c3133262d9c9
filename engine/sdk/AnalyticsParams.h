#pragma once
// The parameters of one analytics event: keys with string, 32-bit integer, bool or
// double values, kept in the order they were first added.
//
//   AnalyticsParams p{{"level_number", 3}, {"level_name", name}, {"level_random", false}};
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fl {

using AnalyticsValue = std::variant<std::string, int32_t, bool, double>;

// An ordered list of key and value pairs with unique keys.
class AnalyticsParams {
 public:
  struct Entry {
    Entry(std::string k, std::string v) : key(std::move(k)), value(std::move(v)) {}
    Entry(std::string k, const char* v) : key(std::move(k)), value(std::string(v)) {}
    Entry(std::string k, int32_t v) : key(std::move(k)), value(v) {}
    Entry(std::string k, bool v) : key(std::move(k)), value(v) {}
    Entry(std::string k, double v) : key(std::move(k)), value(v) {}
    std::string key;
    AnalyticsValue value;
  };

  AnalyticsParams() = default;
  AnalyticsParams(std::initializer_list<Entry> entries);

  // Adds a key at the end, or replaces the value of a key already there (in place).
  AnalyticsParams& Set(std::string key, AnalyticsValue value);
  AnalyticsParams& Set(std::string key, const char* value) { return Set(std::move(key), std::string(value)); }

  const std::vector<Entry>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // nullptr when absent.
  const AnalyticsValue* Find(std::string_view key) const;

  // {"level_number":3,"level_name":"Green Valley"} in insertion order; non-finite
  // doubles are written as null.
  std::string ToJson() const;
  // [["level_number",3],["level_name","Green Valley"]]: the --trace arguments.
  std::string ToJsonPairs() const;

 private:
  std::vector<Entry> entries_;
};

}  // namespace fl
