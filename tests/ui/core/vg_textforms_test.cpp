/*
 * Tests the text helpers for floats, points and rects, and the two tokenizers. The float cases
 * cover formatting, strict parsing, and behaviour under a comma-decimal locale. The tokenizer
 * cases trace how a narrow string is consumed in place and how a wide string's one-based position
 * moves.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "platform/rtl/Exceptions.h"
#include "ui/core/vg_textforms.h"
#include "tests/support/skip_or_fail.h"

using namespace vg;

// Whole values print with no decimals, and other values print with three. So 0.0001 prints as
// "0.000" and not "0", 2.0005 as "2.000", -0.0 as "0", and 1e10 prints in full with no exponent.
TEST(VgNumberText, FloatToStr) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {{2, "2"},         {2.5f, "2.500"},   {0.0001f, "0.000"}, {-0.5f, "-0.500"},
               {-1.25f, "-1.250"}, {-20, "-20"},     {-0.0f, "0"},       {1e10f, "10000000000"},
               {0.1f, "0.100"},    {2.0005f, "2.000"}};
  for (const Case& c : cases) EXPECT_EQ(vgFloatToStr(c.value), c.text) << c.value;
}

// Blanks around the number, a leading or trailing dot, a plus sign and an exponent are all
// accepted. A comma decimal, hex, nan, inf, an exponent with no digits, two numbers and 1e99
// (beyond float range) each raise EConvertError.
TEST(VgNumberText, StrToFloatAcceptsOnlyNumbers) {
  struct Case {
    const char* text;
    float value;
  } good[] = {{"1", 1}, {" -2.5 ", -2.5f}, {"1e-3", 0.001f}, {".5", 0.5f},
              {"5.", 5},  {"+3E2", 300},    {"0.1", 0.1f}};
  for (const Case& c : good) EXPECT_EQ(vgStrToFloat(c.text), c.value) << c.text;
  for (const char* bad : {"", "1e", "1e+", "-", ".", "1,5", "nan", "inf", "0x10", "1 2", "1e99"})
    EXPECT_THROW(vgStrToFloat(bad), rtl::EConvertError) << bad;
}

// The numeric locale is saved first, then set to a locale with a comma decimal, and restored at
// the end. The test is skipped, or failed, when the system lacks that locale.
TEST(VgNumberText, IndependentOfTheProcessLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous ? previous : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) return test_support::SkipOrFail("the de_DE.UTF-8 locale");
  EXPECT_EQ(vgFloatToStr(2.5f), "2.500");
  EXPECT_EQ(vgStrToFloat("2.5"), 2.5f);
  std::setlocale(LC_NUMERIC, saved.c_str());
}

// A rect text with a bad number or only three numbers gives an empty rect. Blanks inside a point
// text are allowed.
TEST(VgNumberText, PointAndRectText) {
  EXPECT_EQ(vgPointToString({10, 2.5f}), "(10,2.500)");
  EXPECT_EQ(vgRectToString({1, 2, 3.5f, 4}), "(1,2,3.500,4)");
  EXPECT_EQ(vgStringToRect("(1,2,3.5,4)"), (TvgRect{1, 2, 3.5f, 4}));
  EXPECT_EQ(vgStringToRect("(1,2,x,4)"), (TvgRect{}));
  EXPECT_EQ(vgStringToRect("(1,2,3)"), (TvgRect{}));
  EXPECT_EQ(vgStringToPoint(""), (TvgPoint{}));
  EXPECT_EQ(vgStringToPoint("( 0 , 0.500 )"), (TvgPoint{0, 0.5f}));
}

// Each call returns the trimmed text before the first stop. A stop from the second argument is
// removed from s together with the token. A stop from the third argument ends the token but stays
// in s, so the next call returns empty and leaves s as it was.
TEST(VgTokens, GetTokenKeepsStopsAndTrims) {
  std::string s = " ab c ;de|fg";
  EXPECT_EQ(vgGetToken(s, ";", "|"), "ab c");
  EXPECT_EQ(s, "de|fg");
  EXPECT_EQ(vgGetToken(s, ";", "|"), "de");
  EXPECT_EQ(s, "|fg");
  EXPECT_EQ(vgGetToken(s, ";", "|"), "");
  EXPECT_EQ(s, "|fg");

  // UTF-8 bytes at either end are text, not blanks.
  s = "中文,x,é";
  // Multibyte UTF-8 characters at either end of a token are kept.
  EXPECT_EQ(vgGetToken(s, ","), "中文");
  EXPECT_EQ(s, "x,é");
  EXPECT_EQ(vgGetToken(s, ","), "x");
  EXPECT_EQ(s, "é");
}

// In ",,ab,c|d" the leading commas are skipped. After "ab", pos 6 points at 'c', past the comma.
// After "c" it is 7, at '|', which stays in place, and the next call returns empty without moving
// pos. Position 9 is past the eight characters, so it yields empty.
TEST(VgTokens, WideGetTokenMovesTheOneBasedPosition) {
  const rtl::WideString s = u",,ab,c|d";
  int pos = 1;
  EXPECT_EQ(vgWideGetToken(pos, s, u",", u"|"), u"ab");
  EXPECT_EQ(pos, 6);
  EXPECT_EQ(vgWideGetToken(pos, s, u",", u"|"), u"c");
  EXPECT_EQ(pos, 7);
  EXPECT_EQ(vgWideGetToken(pos, s, u",", u"|"), u"");
  EXPECT_EQ(pos, 7);
  pos = 9;
  EXPECT_EQ(vgWideGetToken(pos, s, u",", u"|"), u"");
}
