// The JSON value's parse, lookups and JSON text.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/net/JsonValue.h"

namespace {

using net::EJsonError;
using net::TJsonValue;

// Each text below is either not exactly one JSON value or breaks strict JSON: empty or blank
// input, an unclosed object, a trailing comma, two top-level values, trailing text, a comment,
// single quotes, a lone surrogate escape, a number out of double range, a raw control byte, or a
// bad byte sequence.
TEST(JsonValueTest, AnythingButOneJsonValueIsAnError) {
  // The string with the embedded NUL is built with an explicit length of 10, so the NUL and the
  // characters after it are kept rather than ending the literal.
  for (const std::string& text : std::initializer_list<std::string>{
           "", " ", "{", "{\"a\":1,}", "[1] [2]", "{} x", "// c\n{}", "{'a':1}", "\"\\ud800\"", "1e999",
        std::string("{\"a\":\"\0\"}", 10), "\"\xC3\""}) {
    EXPECT_THROW(TJsonValue::Parse(text), EJsonError) << text;
  }
  try {
    TJsonValue::Parse("{\"Data\":[}");
    ADD_FAILURE() << "no error";
  } catch (const EJsonError& e) {
    // The message gives the failing position counted from 1: in {"Data":[} the unexpected '}' is
    // the tenth character.
    EXPECT_NE(std::string(e.what()).find("column 10"), std::string::npos) << e.what();
  }
}

TEST(JsonValueTest, MembersAndElementsAreFoundByNameAndIndex) {
  // The text has outer whitespace, a lowercase "data" beside "Data", and the name "twice" given
  // twice.
  const TJsonValue root =
      TJsonValue::Parse(R"( {"Data":[{"on-off":"on"},{"x":1},3],"data":false,"twice":1,"twice":[2]} )");
  ASSERT_TRUE(root);
  EXPECT_FALSE(root.IsArray());
  const TJsonValue data = root.Member("Data");
  ASSERT_TRUE(data.IsArray());
  ASSERT_EQ(data.Count(), 3u);
  EXPECT_EQ(data.Item(0).Member("on-off").ToJson(), "\"on\"");
  // Member on a missing name, a non-object, or an empty value returns an empty value that tests
  // false instead of throwing.
  EXPECT_FALSE(data.Item(1).Member("on-off")) << "a missing member";
  EXPECT_FALSE(data.Item(2).Member("on-off")) << "a member of a number";
  EXPECT_FALSE(root.Member("DATA")) << "names are case-sensitive";
  EXPECT_FALSE(root.Member("Missing").Member("on-off")) << "a member of an empty value";
  EXPECT_EQ(root.Member("twice").ToJson(), "[2]") << "the last of a name given twice";

  // Unlike Member, Item past the end, Count on a non-array, and Count or ToJson on an empty value
  // all throw.
  EXPECT_THROW(data.Item(3), EJsonError);
  EXPECT_THROW(root.Count(), EJsonError) << "an object is no array";
  EXPECT_THROW(root.Member("data").Item(0), EJsonError);
  EXPECT_THROW(TJsonValue().Count(), EJsonError);
  EXPECT_THROW(TJsonValue().ToJson(), EJsonError);
}

TEST(JsonValueTest, ValuesOutliveTheValueTheyWereFoundIn) {
  TJsonValue onOff;
  {
    const TJsonValue root = TJsonValue::Parse(R"({"Data":[{"on-off":"on"}]})");
    // The chain is built from temporaries and root is destroyed at the brace, so the found value
    // must keep its own data alive.
    onOff = root.Member("Data").Item(0).Member("on-off");
  }
  EXPECT_EQ(onOff.ToJson(), "\"on\"");
}

TEST(JsonValueTest, ToJsonWritesCompactText) {
  struct Case {
    const char* text;
    const char* json;
  };
  const Case cases[] = {
      {R"( { "b" : [ 1 , 2.50, true , null ] , "a" : {} } )", R"({"a":{},"b":[1,2.5,true,null]})"},
      {R"("t\u00e9\"\/\n\u0001")", "\"t\xC3\xA9\\\"/\\n\\u0001\""},
      {"1E2", "100.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(TJsonValue::Parse(c.text).ToJson(), c.json) << c.text;
}

}  // namespace
