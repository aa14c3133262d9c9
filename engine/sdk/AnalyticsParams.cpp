/*
 * Keeps event parameters in a vector with unique keys and writes them as JSON. Set upholds the
 * uniqueness, also for the initializer list, and both writers walk the entries in order through
 * AppendValue, differing just in the brackets around each pair.
 */
#include "engine/sdk/AnalyticsParams.h"

#include "engine/core/Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace fl {

namespace {

void AppendValue(std::string& out, const AnalyticsValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) {
    AppendJsonString(out, *s);
  } else if (const auto* i = std::get_if<int32_t>(&v)) {
    out += std::to_string(*i);
  } else if (const auto* b = std::get_if<bool>(&v)) {
    out += *b ? "true" : "false";
  } else {
    const double d = std::get<double>(v);
    if (!std::isfinite(d)) {
      out += "null";
      return;
    }
    // The shortest round-trip form of a double fits well within 40 characters, so the result needs
    // no error check.
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
    out += text;
    // Keep doubles recognisable as such: 2 is written 2.0.
    if (text.find_first_of(".eE") == std::string_view::npos) out += ".0";
  }
}

}  // namespace

// A repeated key keeps its first position and takes the last value.
AnalyticsParams::AnalyticsParams(std::initializer_list<Entry> entries) {
  for (const Entry& e : entries) Set(e.key, e.value);
}

AnalyticsParams& AnalyticsParams::Set(std::string key, AnalyticsValue value) {
  for (Entry& e : entries_) {
    if (e.key == key) {
      e.value = std::move(value);
      return *this;
    }
  }
  // Entry has no constructor taking a variant, so an empty string holds the place until the next
  // line.
  entries_.emplace_back(std::move(key), std::string());
  entries_.back().value = std::move(value);
  return *this;
}

// The pointer aims into the vector, so adding another key may invalidate it.
const AnalyticsValue* AnalyticsParams::Find(std::string_view key) const {
  for (const Entry& e : entries_)
    if (e.key == key) return &e.value;
  return nullptr;
}

std::string AnalyticsParams::ToJson() const {
  std::string out = "{";
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (i) out += ',';
    AppendJsonString(out, entries_[i].key);
    out += ':';
    AppendValue(out, entries_[i].value);
  }
  return out + "}";
}

std::string AnalyticsParams::ToJsonPairs() const {
  std::string out = "[";
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (i) out += ',';
    out += '[';
    AppendJsonString(out, entries_[i].key);
    out += ',';
    AppendValue(out, entries_[i].value);
    out += ']';
  }
  return out + "]";
}

}  // namespace fl
