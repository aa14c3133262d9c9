// JSON documents: typed access with fallbacks, key order, "value as text" and
// parse errors that point at a line and column.
#include <gtest/gtest.h>

#include "engine/core/Json.h"

namespace fl {
namespace {

// A failed parse is recorded as a non-fatal failure with the parser's message, and the caller gets
// a null value. The test then runs on against null instead of reading an empty optional.
JsonValue ParseOrFail(std::string_view text) {
  std::string error;
  std::optional<JsonValue> v = JsonValue::Parse(text, &error);
  EXPECT_TRUE(v.has_value()) << error;
  return v.value_or(JsonValue());
}

// Text is made from the parsed value, not copied from the source: "1e-7" comes back as "1e-07",
// and the spaces inside arrays and objects are gone. Strings lose their quotes and null becomes
// empty text. 18446744073709551615 is the largest unsigned 64-bit integer, so it would lose digits
// if it went through a double.
TEST(Json, ValueAsTextFollowsHowTheValueIsWritten) {
  const std::pair<std::string, std::string> cases[] = {
      {"200", "200"},
      {"\"200\"", "200"},
      {"-17", "-17"},
      {"2.5", "2.5"},
      {"0.1", "0.1"},
      {"1e-7", "1e-07"},
      {"18446744073709551615", "18446744073709551615"},
      {"true", "true"},
      {"false", "false"},
      {"null", ""},
      {"\"text with spaces\"", "text with spaces"},
      {"[1, 2, {\"a\": 3}]", "[1,2,{\"a\":3}]"},
      {"{\"b\": 1, \"a\": [true]}", "{\"b\":1,\"a\":[true]}"},
  };
  for (auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    JsonValue v = ParseOrFail(text);
    EXPECT_EQ(v.ValueAsText(), expected);
  }
  // A float reads back to the same value from its text.
  JsonValue third = ParseOrFail("0.30000000000000004");
  // Compared exactly on purpose: this number needs 17 significant digits, and a shorter "0.3"
  // would read back as a different double.
  EXPECT_EQ(std::stod(third.ValueAsText()), third.AsDouble());
}

TEST(Json, KeysKeepDocumentOrder) {
  JsonValue v = ParseOrFail(R"({"zeta": 1, "alpha": 2, "mid": {"y": 0, "x": 0}, "beta": 3})");
  EXPECT_EQ(v.keys(), (std::vector<std::string>{"zeta", "alpha", "mid", "beta"}));
  EXPECT_EQ(v["mid"].keys(), (std::vector<std::string>{"y", "x"}));
  EXPECT_EQ(v.Dump(), R"({"zeta":1,"alpha":2,"mid":{"y":0,"x":0},"beta":3})");
  // An array has no keys, so the list is empty rather than made of indices.
  EXPECT_TRUE(ParseOrFail("[1]").keys().empty());
}

TEST(Json, NestedAccessAndTypes) {
  JsonValue v = ParseOrFail(R"({"level": {"cities": [{"cityName": "Ash", "gold": 12}, {"cityName": "Bay"}]},
                               "flag": true, "ratio": 0.75, "none": null})");
  EXPECT_TRUE(v.isObject());
  EXPECT_EQ(v["level"]["cities"].size(), 2u);
  EXPECT_EQ(v["level"]["cities"][1]["cityName"].AsString(), "Bay");
  EXPECT_EQ(v["level"]["cities"][0]["gold"].AsInt(), 12);
  EXPECT_TRUE(v["level"]["cities"][0]["gold"].isInteger());
  EXPECT_FALSE(v["ratio"].isInteger());
  // Has tells a key that holds null from one that is absent; indexing alone gives null for both.
  EXPECT_TRUE(v.Has("none"));
  EXPECT_TRUE(v["none"].isNull());
  EXPECT_FALSE(v.Has("missing"));

  // The name serves both as the expected typeName and as the label of a failing row.
  struct TypeCase {
    JsonValue value;
    JsonValue::Type type;
    const char* name;
  };
  const TypeCase types[] = {
      {v, JsonValue::Type::Object, "object"},
      {v["level"]["cities"], JsonValue::Type::Array, "array"},
      {v["flag"], JsonValue::Type::Bool, "bool"},
      {v["ratio"], JsonValue::Type::Number, "number"},
      {v["none"], JsonValue::Type::Null, "null"},
      {v["missing"], JsonValue::Type::Null, "null"},
      {v["level"]["cities"][0]["cityName"], JsonValue::Type::String, "string"},
  };
  for (const TypeCase& c : types) {
    EXPECT_EQ(c.value.type(), c.type) << c.name;
    EXPECT_STREQ(c.value.typeName(), c.name);
  }
}

TEST(Json, WrongTypesAndMissingValuesGiveTheFallback) {
  JsonValue v = ParseOrFail(R"({"name": "tank", "count": 3, "speed": 2.75, "on": true, "list": [1]})");
  // The typed getters don't convert: the number 3 is not offered as the string "3", which is the
  // job of ValueAsText.
  EXPECT_EQ(v["count"].AsString("none"), "none");
  EXPECT_EQ(v["missing"].AsString("none"), "none");
  EXPECT_EQ(v["name"].AsInt(-1), -1);
  // A bool is not a number here, so true gives the fallback and not 1.
  EXPECT_EQ(v["on"].AsInt(-1), -1);
  EXPECT_DOUBLE_EQ(v["name"].AsDouble(9.5), 9.5);
  EXPECT_TRUE(v["count"].AsBool(true));
  EXPECT_FALSE(v["name"].AsBool(false));
  EXPECT_DOUBLE_EQ(v["count"].AsDouble(), 3.0);
  EXPECT_EQ(v["speed"].AsInt(), 2);  // fractions are cut
  EXPECT_FLOAT_EQ(v["speed"].AsFloat(), 2.75f);
  // Indexing the wrong kind of value gives null rather than failing.
  EXPECT_TRUE(v["name"]["x"].isNull());
  // The list has one element, so index 5 is past its end.
  EXPECT_TRUE(v["list"][5].isNull());
  EXPECT_TRUE(v["list"]["x"].isNull());
  // The root is an object, and a position does not select one of its members.
  EXPECT_TRUE(v[0].isNull());
  // Size counts elements, not characters: the string "tank" gives 0.
  EXPECT_EQ(v["name"].size(), 0u);
  EXPECT_EQ(JsonValue().Dump(), "null");
}

TEST(Json, CopiesShareTheDocument) {
  JsonValue inner;
  {
    // The root goes out of scope at the end of this block, so the reads below work only if the
    // inner value keeps the parsed data alive.
    JsonValue root = ParseOrFail(R"({"a": {"b": [10, 20]}})");
    inner = root["a"]["b"];
  }
  // The document lives on as long as any value points into it.
  EXPECT_EQ(inner[1].AsInt(), 20);
  JsonValue copy = inner;
  EXPECT_EQ(copy.Dump(), "[10,20]");
}

TEST(Json, ParseErrorsGiveLineAndColumn) {
  struct Case {
    std::string text;
    std::string where;
  };
  // Positions count from 1. In the first text the stray brace follows two spaces, the quoted b, a
  // colon and a space, which makes column 8. Input that ends too early is reported one past its
  // last character: "[1, 2" has five, so column 6.
  const Case cases[] = {
      {"{\n  \"a\": 1,\n  \"b\": }\n", "line 3, column 8: "},
      {"", "line 1, column 1: "},
      {"[1, 2", "line 1, column 6: "},
      {"{\"a\": tru}", "line 1, column 10: "},
      {"\n\n   x", "line 3, column 4: "},
      {"{\"a\": 1}\n\n  extra", "line 3, column 3: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(JsonValue::Parse(c.text, &error).has_value());
    // Searching backwards from index 0 can match only at the start, so this is a "starts with"
    // test.
    EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
    EXPECT_GT(error.size(), c.where.size()) << "the reason follows the position";
    EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
  }
  EXPECT_FALSE(JsonValue::Parse("{").has_value());  // no error text wanted
}

TEST(JsonWriter, KeepsInsertionOrderAndTypes) {
  JsonWriter w;
  w.Set("level_number", 3)
      .Set("level_name", "Desert \"Storm\"")
      .Set("result", "win")
      .Set("ratio", 0.5)
      .Set("level_random", false)
      .Set("big", int64_t{1} << 40);
  // The value 2 to the power 40 doesn't fit in 32 bits, so a writer that narrowed integers would
  // fail here. Quotes inside a string must come out escaped.
  EXPECT_EQ(w.Dump(),
            R"({"level_number":3,"level_name":"Desert \"Storm\"","result":"win","ratio":0.5,"level_random":false,)"
            R"("big":1099511627776})");
  // Setting a key again replaces the value in place.
  w.Set("level_number", 4);
  JsonValue back = ParseOrFail(w.Dump());
  // The replaced key is still first; removing and adding it again would have moved it behind
  // "big".
  EXPECT_EQ(back.keys().front(), "level_number");
  EXPECT_EQ(back["level_number"].AsInt(), 4);
  // A writer with nothing set gives an empty object, not null.
  EXPECT_EQ(JsonWriter().Dump(), "{}");
}

}  // namespace
}  // namespace fl
