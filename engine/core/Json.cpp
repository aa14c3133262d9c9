/*
 * Parses JSON text into a shared tree that is read but not altered afterwards, and builds JSON
 * text from key and value pairs. Parse makes one document; a JsonValue is a shared owner of it
 * plus a pointer to one node, and a lookup hands out another such pair. Lookups and conversions
 * answer a mismatch with a null value or a fallback instead of throwing, so calls can be chained
 * without checks. The writer fills an object of its own and turns it into text in Dump.
 */
#include "engine/core/Json.h"

#include <cstdio>

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace fl {

using OrderedJson = nlohmann::ordered_json;

// The parsed document every copy of a JsonValue shares; never changed after parsing.
struct JsonValue::Impl {
  // Nodes handed out are raw pointers into this tree, so changing it after parsing could leave
  // them dangling.
  OrderedJson doc;
};

struct JsonWriter::Impl {
  // Starting as an object makes a writer with no Set calls dump "{}" rather than "null".
  OrderedJson object = OrderedJson::object();
};

namespace {

// The header holds nodes as void pointers so that it need not name the parser's type; this is the
// one place that casts back.
const OrderedJson* NodeOf(const void* node) { return static_cast<const OrderedJson*>(node); }

// Invalid UTF-8 is replaced instead of making dump throw. An indent of -1 gives compact text on
// one line, and other UTF-8 text is not escaped.
std::string DumpNode(const OrderedJson& j, int indent) {
  return j.dump(indent, ' ', false, OrderedJson::error_handler_t::replace);
}

// "line L, column C: reason" for a parse failure at 1-based byte `byte` of `text`.
std::string DescribeParseError(std::string_view text, size_t byte, const char* what) {
  size_t at = std::min(byte > 0 ? byte - 1 : 0, text.size());
  size_t line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < at; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  // Counted in bytes, so a multi-byte character before the error advances the column by more than
  // one.
  size_t column = at - lineStart + 1;
  // The parser's own text starts with an id and its own position; keep only the reason.
  std::string_view reason(what);
  // The search for ": " starts at "column " because an earlier colon could cut in the wrong place.
  // If either mark is missing, the whole message is kept.
  size_t col = reason.find("column ");
  if (col != std::string_view::npos) {
    size_t sep = reason.find(": ", col);
    if (sep != std::string_view::npos) reason.remove_prefix(sep + 2);
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + std::string(reason);
}

}  // namespace

JsonValue::JsonValue() = default;

// `node` must lie inside the tree that `root` owns; holding `root` is what keeps it valid.
JsonValue::JsonValue(std::shared_ptr<const Impl> root, const void* node) : root_(std::move(root)), node_(node) {}

// `error` is written on failure only, so a caller's old text survives a successful parse.
std::optional<JsonValue> JsonValue::Parse(std::string_view text, std::string* error) {
  auto impl = std::make_shared<Impl>();
  // The parser reports failure by exception only; it is turned into a value right here.
  try {
    impl->doc = OrderedJson::parse(text.begin(), text.end());
  } catch (const OrderedJson::parse_error& e) {
    if (error) *error = DescribeParseError(text, e.byte, e.what());
    return std::nullopt;
  } catch (const OrderedJson::exception& e) {
    // Failures other than syntax, such as a number too large for a double, carry no byte position,
    // so the message is passed on as it is.
    if (error) *error = e.what();
    return std::nullopt;
  }
  // Taken before `impl` is moved from. The move hands over ownership but leaves the document where
  // it is, so the address stays good.
  const void* node = &impl->doc;
  return JsonValue(std::shared_ptr<const Impl>(std::move(impl)), node);
}

// A value without a node and a parsed JSON null both report Null, and the parser's three number
// kinds become one.
JsonValue::Type JsonValue::type() const {
  if (!node_) return Type::Null;
  switch (NodeOf(node_)->type()) {
    case OrderedJson::value_t::boolean:
      return Type::Bool;
    case OrderedJson::value_t::number_integer:
    case OrderedJson::value_t::number_unsigned:
    case OrderedJson::value_t::number_float:
      return Type::Number;
    case OrderedJson::value_t::string:
      return Type::String;
    case OrderedJson::value_t::array:
      return Type::Array;
    case OrderedJson::value_t::object:
      return Type::Object;
    default:
      return Type::Null;
  }
}

const char* JsonValue::typeName() const {
  switch (type()) {
    case Type::Bool:
      return "bool";
    case Type::Number:
      return "number";
    case Type::String:
      return "string";
    case Type::Array:
      return "array";
    case Type::Object:
      return "object";
    case Type::Null:
      break;
  }
  return "null";
}

// True for signed and unsigned whole numbers. A number written as 2.0 is stored as a float and
// gives false.
bool JsonValue::isInteger() const { return node_ && NodeOf(node_)->is_number_integer(); }

// Tells a key that is present with the value null from an absent one; operator[] gives a null
// value for both.
bool JsonValue::Has(std::string_view key) const {
  if (!isObject()) return false;
  const OrderedJson& j = *NodeOf(node_);
  return j.find(key) != j.end();
}

JsonValue JsonValue::operator[](std::string_view key) const {
  if (!isObject()) return {};
  const OrderedJson& j = *NodeOf(node_);
  auto it = j.find(key);
  if (it == j.end()) return {};
  // The child shares the root, so keeping one small value keeps the whole document in memory.
  return JsonValue(root_, &*it);
}

std::vector<std::string> JsonValue::keys() const {
  std::vector<std::string> out;
  if (!isObject()) return out;
  const OrderedJson& j = *NodeOf(node_);
  out.reserve(j.size());
  for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
  return out;
}

size_t JsonValue::size() const {
  // The parser's own size() is 1 for a plain value such as a number, so those are sorted out
  // first. The test also covers a missing node.
  if (!isArray() && !isObject()) return 0;
  return NodeOf(node_)->size();
}

JsonValue JsonValue::operator[](size_t index) const {
  if (!isArray()) return {};
  const OrderedJson& j = *NodeOf(node_);
  // The parser does not check the index in const access, so it must be done here. A negative int
  // index turns into a huge size_t and ends here too.
  if (index >= j.size()) return {};
  return JsonValue(root_, &j[index]);
}

std::string JsonValue::AsString(std::string_view fallback) const {
  if (!isString()) return std::string(fallback);
  return NodeOf(node_)->get_ref<const std::string&>();
}

double JsonValue::AsDouble(double fallback) const {
  if (!isNumber()) return fallback;
  return NodeOf(node_)->get<double>();
}

int64_t JsonValue::AsInt64(int64_t fallback) const {
  if (!isNumber()) return fallback;
  const OrderedJson& j = *NodeOf(node_);
  // Must come before the is_number_integer test, which is true for unsigned values as well. Values
  // above the int64 maximum are held at it: 9223372036854775808 gives 9223372036854775807.
  if (j.is_number_unsigned()) {
    uint64_t u = j.get<uint64_t>();
    return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                          : static_cast<int64_t>(u);
  }
  if (j.is_number_integer()) return j.get<int64_t>();
  // The limits below are 2^63 and -2^63. The lower one fits an int64 and the upper one does not,
  // hence `<` on one side and `>=` on the other.
  double d = j.get<double>();
  // Fractions are cut towards zero; a value no int64 can hold takes the fallback.
  if (!std::isfinite(d) || d >= 9.2233720368547758e18 || d < -9.2233720368547758e18) return fallback;
  return static_cast<int64_t>(d);
}

bool JsonValue::AsBool(bool fallback) const {
  if (!isBool()) return fallback;
  return NodeOf(node_)->get<bool>();
}

std::string JsonValue::ValueAsText() const {
  if (!node_) return "";
  const OrderedJson& j = *NodeOf(node_);
  switch (j.type()) {
    case OrderedJson::value_t::string:
      // Returned without quotes or escapes, unlike Dump, which gives a JSON literal.
      return j.get_ref<const std::string&>();
    case OrderedJson::value_t::boolean:
      return j.get<bool>() ? "true" : "false";
    case OrderedJson::value_t::number_integer:
      return std::to_string(j.get<int64_t>());
    case OrderedJson::value_t::number_unsigned:
      return std::to_string(j.get<uint64_t>());
    case OrderedJson::value_t::null:
    case OrderedJson::value_t::discarded:
      return "";
    default:
      return DumpNode(j, -1);  // floats print as the shortest text that reads back the same
  }
}

std::string JsonValue::Dump(int indent) const {
  // Matches what a parsed null prints.
  if (!node_) return "null";
  return DumpNode(*NodeOf(node_), indent);
}

JsonWriter::JsonWriter() : impl_(std::make_unique<Impl>()) {}
JsonWriter::~JsonWriter() = default;

JsonWriter& JsonWriter::Set(std::string_view key, std::string_view value) {
  // Setting a key again replaces its value but keeps its first place in the order.
  impl_->object[std::string(key)] = std::string(value);
  return *this;
}

JsonWriter& JsonWriter::Set(std::string_view key, int64_t value) {
  impl_->object[std::string(key)] = value;
  return *this;
}

JsonWriter& JsonWriter::Set(std::string_view key, double value) {
  // JSON has no NaN or infinity; the library prints them as null.
  impl_->object[std::string(key)] = value;
  return *this;
}

JsonWriter& JsonWriter::Set(std::string_view key, bool value) {
  impl_->object[std::string(key)] = value;
  return *this;
}

std::string JsonWriter::Dump() const { return DumpNode(impl_->object, -1); }

void AppendJsonString(std::string& out, std::string_view s) {
  out += '"';
  // Unsigned, so that UTF-8 bytes from 0x80 up are not negative and taken for control characters
  // below.
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

}  // namespace fl
