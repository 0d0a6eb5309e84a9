/*
 * Tests three params text functions against tables of expected outputs: the value-list expansion,
 * the string splitter and the bit-string writer. ExpandValueList turns a "|"-separated list into
 * options. It expands each "from-to/step" range into one-decimal numbers, up to an entry limit. It
 * raises conversion or list errors when a range is malformed. Each table row runs in a loop that
 * prints its input when it fails.
 */
#include "params/TextFunctions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace params {
namespace {

using Strings = std::vector<std::string>;

// Builds the one-decimal texts of t / 10 for t from `from` to `to`, so Tenths(0, 3) gives "0.0",
// "0.1", "0.2" and "0.3".
Strings Tenths(int from, int to) {
  Strings out;
  for (int t = from; t <= to; ++t) out.push_back(std::to_string(t / 10) + "." + std::to_string(t % 10));
  return out;
}

TEST(ExpandValueList, ExpandsOptionListTexts) {
  struct Case {
    const char* list;
    Strings options;
  };
  const Case cases[] = {
      {"", {}},
      {"1-3/1", {"1.0", "2.0", "3.0"}},
      {"Off|1-3/1|On(*)", {"Off", "1.0", "2.0", "3.0", "On(*)"}},
      {"10-12/0.5", {"10.0", "10.5", "11.0", "11.5", "12.0"}},
      {"0-1/0.1", Tenths(0, 10)},  // the eleventh sum is 1.0000001
      {"0-0.7/0.1", Tenths(0, 7)},  // an end single precision cannot hold
      {"0-0.2/0.05", {"0.0", "0.1", "0.1", "0.2", "0.2"}},
      {"0.25-1/1", {"0.3"}},  // halves of the one decimal go away from zero
      {"5-1/1", {}},
      {"Low|High|", {"Low", "High", ""}},
      {"a/b", {"a"}},
      {"-5|5", {"-5", "5"}},
      {"Soft | Hard", {"Soft ", " Hard"}},
      {"\"a|b\"|\"say \"\"hi\"\"\"|c", {"a|b", "say \"hi\"", "c"}},
      {"Auto(*)|0-3/1.5|Custom", {"Auto(*)", "0.0", "1.5", "3.0", "Custom"}},
      // Steps that cannot advance end the range instead of running forever.
      {"0-5/0", {"0.0"}},
      {"2-5/-1", {"2.0"}},
      {"100000000-200000000/1", {"100000000.0"}},
  };
  for (const Case& c : cases) {
    // The list text goes into the failure message so the failing row can be told apart.
    EXPECT_EQ(ExpandValueList(c.list), c.options) << c.list;
  }
}

TEST(ExpandValueList, StopsAtTheEntryLimit) {
  std::string manyRanges;
  // One "0-9999/1" range already fills the limit, so the last kept entry is its 9999.0 and the
  // later ranges and "Off" are dropped.
  for (int k = 0; k < 5; ++k) manyRanges += "0-9999/1|";
  struct Case {
    std::string list;
    std::size_t maxEntries;
    std::size_t size;
    const char* last;
  };
  // With a small limit, plain options and range values count alike: "a|b|0-5/1|c" with 4 keeps a,
  // b, 0.0 and 1.0.
  const Case cases[] = {
      {"0-100000/1", MaxRangeEntries, MaxRangeEntries, "9999.0"},
      {manyRanges + "Off", MaxRangeEntries, MaxRangeEntries, "9999.0"},  // a few bytes for each range
      {"a|b|0-5/1|c", 4, 4, "1.0"},
      {"a|b|c", 2, 2, "b"},
      {"0-5/1", 3, 3, "2.0"},
  };
  for (const Case& c : cases) {
    const Strings options = ExpandValueList(c.list, c.maxEntries);
    // ASSERT rather than EXPECT, so back() is never called on a wrong-sized, possibly empty
    // vector; the message is cut to 40 characters because the generated list is long.
    ASSERT_EQ(options.size(), c.size) << c.list.substr(0, 40);
    EXPECT_EQ(options.back(), c.last) << c.list.substr(0, 40);
  }
  // The entries past the limit are still read.
  EXPECT_THROW(ExpandValueList("0-5/1|1-x/1", 3), rtl::EConvertError);
}

TEST(ExpandValueList, RaisesForRangesThatAreNotNumbers) {
  // A dash makes the text a range, so "Auto" must parse as a number and raises.
  EXPECT_THROW(ExpandValueList("Auto-Timing"), rtl::EConvertError);
  EXPECT_THROW(ExpandValueList("-5"), rtl::EConvertError);
  EXPECT_THROW(ExpandValueList("Off|1-x/1"), rtl::EConvertError);
  EXPECT_THROW(ExpandValueList("0-1/fast"), rtl::EConvertError);
  // A range with no "/step" part raises a list error, not a conversion error.
  EXPECT_THROW(ExpandValueList("1-5"), rtl::EListError);
  // The message must name the text that failed to convert.
  try {
    ExpandValueList("Auto-Timing");
  } catch (const rtl::EConvertError& error) {
    EXPECT_EQ(error.Message(), "'Auto' is not a valid floating point value");
  }
}

TEST(SplitString, SplitsStrictlyOrByLongDelimiters) {
  struct Case {
    const char* delimiter;
    std::string text;
    int count;
    Strings parts;
  };
  // With "," the splitter keeps empty fields, a trailing empty field and surrounding spaces, and
  // double quotes group a field. With ";;" a trailing delimiter adds no field. A nonzero count
  // caps the parts, leaving the rest in the last part or padding with empty parts.
  const Case cases[] = {
      {",", "a,,b,", 0, {"a", "", "b", ""}},
      {",", "", 0, {}},
      {",", " a , b", 0, {" a ", " b"}},
      {",", "\"x,y\",z", 0, {"x,y", "z"}},
      {",", "\"open", 0, {"open"}},
      {";;", "x.htm;;y.png;;", 0, {"x.htm", "y.png"}},
      {";;", "", 0, {}},
      {";;", "a;;;;b", 0, {"a", "", "b"}},
      {";;", "a;;b;;c", 2, {"a", "b;;c"}},
      {";;", "a", 3, {"a", "", ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitString(c.delimiter, c.text, c.count), c.parts) << c.delimiter << " " << c.text;
  }
}

TEST(ByteToBinary, WritesTheLowEightBitsLowestFirst) {
  EXPECT_EQ(ByteToBinary(1), "10000000");
  EXPECT_EQ(ByteToBinary(0x80), "00000001");
  // Only the low eight bits count: 0x1F0 keeps 0xF0, whose set bits 4 to 7 come last in the
  // lowest-first text.
  EXPECT_EQ(ByteToBinary(0x1F0), "00001111");
}

}  // namespace
}  // namespace params
