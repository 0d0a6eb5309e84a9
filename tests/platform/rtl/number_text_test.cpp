/*
 * Checks the number-to-text and text-to-number conversions against one table of expected strings.
 * The table runs twice: once under the locale the test starts with, and once under de_DE.UTF-8, so
 * no result may depend on the process locale. Rows pairs each expression's actual text with its
 * expected text. ParsedNumber and ParsedInt turn a parse into text, so that success and failure
 * compare alike as strings, and ExpectRows checks every pair. A second test pins the wording of
 * conversion errors.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"
#include "tests/platform/rtl/TextRows.h"
#include "tests/support/skip_or_fail.h"

using namespace rtl;

namespace {

// Folds a parse into one string: on success, the value formatted back by FloatToStr; on failure,
// "error". For example, " -2.5e3 " becomes "-2500". The settings default to the invariant ones,
// under which "1,5" fails, as the table shows.
std::string ParsedNumber(std::string_view text, const TFormatSettings& settings = TFormatSettings::Invariant()) {
  double value = 0;
  return TryStrToFloat(text, value, settings) ? FloatToStr(value) : "error";
}

// Works the same way for integers. For example, "$FF" parses and comes back as "255", and "1 "
// with a trailing blank gives "error".
std::string ParsedInt(std::string_view text) {
  int value = 0;
  return TryStrToInt(text, value) ? IntToStr(value) : "error";
}

// Builds the table afresh on each call, so the second pass formats everything again under the
// changed process locale. The de settings are taken from de_DE.UTF-8 explicitly, which is why
// their rows expect "," whatever the process locale is.
std::vector<Row> Rows() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const TFormatSettings de = TFormatSettings::FromLocale("de_DE.UTF-8");
  // The rounding rows join several results into one string. For example, Round of 2.5, 3.5, -2.5
  // and 0.5f gives 2, 4, -2 and 0, read together as "24-20", so exact halves go to the even
  // neighbour.
  return {
      ROW(FloatToStr(0.0), "0"),
      ROW(FloatToStr(-0.0), "0"),
      ROW(FloatToStr(-2.25), "-2.25"),
      ROW(FloatToStr(0.1 + 0.2), "0.3"),
      ROW(FloatToStr(2.0 / 3.0), "0.666666666666667"),
      ROW(FloatToStr(123456789012345.0), "123456789012345"),
      ROW(FloatToStr(1e15), "1E15"),
      ROW(FloatToStr(-1.5e-5), "-1.5E-5"),
      ROW(FloatToStr(0.0001), "0.0001"),
      ROW(FloatToStr(1e-300), "1E-300"),
      ROW(FloatToStr(nan), "NAN"),
      ROW(FloatToStrF(0.15, ffFixed, 15, 1), "0.2"),
      ROW(FloatToStrF(2.5, ffFixed, 15, 0), "3"),
      ROW(FloatToStrF(0.1f, ffFixed, 12, 1), "0.1"),
      ROW(FloatToStrF(-0.001, ffFixed, 15, 2), "0.00"),
      ROW(FloatToStrF(1e20, ffFixed, 15, 2), "1E20"),
      ROW(FloatToStrF(1234567.891, ffNumber, 15, 2), "1,234,567.89"),
      ROW(FloatToStrF(0.125, ffGeneral, 2, 0), "0.13"),
      ROW(FormatFloat("0.00", 3.14159), "3.14"),
      ROW(FormatFloat("#,##0.0#", 1234567.25), "1,234,567.25"),
      ROW(FormatFloat("#.##", 0.5), ".5"),
      ROW(FormatFloat("000", 7.0), "007"),
      ROW(FormatFloat("0.0;(0.0);'zero'", -2.5), "(2.5)"),
      ROW(FormatFloat("0.0;(0.0);'zero'", 0.0), "zero"),
      ROW(FormatFloat("\"$\"0.00 'kg'", -1.0), "-$1.00 kg"),
      ROW(FormatFloat("", 1.5), "1.5"),
      ROW(FloatToStr(1.5, de), "1,5"),
      ROW(FloatToStrF(1234.5, ffNumber, 15, 1, de), "1.234,5"),
      ROW(ParsedNumber(" -2.5e3 "), "-2500"),
      ROW(ParsedNumber("+.5"), "0.5"),
      ROW(ParsedNumber("5."), "5"),
      ROW(ParsedNumber("1,5"), "error"),
      ROW(ParsedNumber("1,5", de), "1.5"),
      ROW(ParsedNumber("1.5", de), "error"),
      ROW(ParsedNumber("1e"), "error"),
      ROW(ParsedNumber("inf"), "error"),
      ROW(ParsedNumber("0x10"), "error"),
      ROW(ParsedNumber("1e999"), "error"),
      ROW(ParsedNumber(""), "error"),
      ROW(IntToStr(-42), "-42"),
      ROW(ParsedInt("  -17"), "-17"),
      ROW(ParsedInt("$FF"), "255"),
      ROW(ParsedInt("0x10"), "16"),
      ROW(ParsedInt("$FFFFFFFF"), "-1"),
      ROW(ParsedInt("-2147483648"), "-2147483648"),
      ROW(ParsedInt("2147483648"), "error"),
      ROW(ParsedInt("12a"), "error"),
      ROW(ParsedInt("1 "), "error"),
      ROW(IntToStr(StrToIntDef("x", 7)), "7"),
      ROW(IntToStr(StrToInt64("-9223372036854775808")), "-9223372036854775808"),
      ROW(IntToHex(255, 4), "00FF"),
      ROW(IntToHex(-1, 2), "FFFFFFFF"),
      ROW(IntToHex(std::uint8_t{0xAB}, 1), "AB"),
      ROW(IntToStr(Round(2.5)) + IntToStr(Round(3.5)) + IntToStr(Round(-2.5)) + IntToStr(Round(0.5f)), "24-20"),
      ROW(IntToStr(Round(2.5000001)) + IntToStr(Round(-1.5)), "3-2"),
      ROW(IntToStr(Trunc(-2.7)) + IntToStr(Trunc(2.7f)), "-22"),
      ROW(IntToStr(Round(nan)) + "," + IntToStr(Trunc(1e300)), "0,9223372036854775807"),
  };
}

// Streams the expression's text with any mismatch, so the failing row is named.
void ExpectRows() {
  for (const Row& row : Rows()) EXPECT_EQ(row.actual, row.expected) << row.expression;
}

}  // namespace

// Every text form holds whatever the process locale says, including one
// whose decimal separator is ",".
TEST(NumberText, FormsAndParsesIndependentOfProcessLocale) {
  // The first pass runs under whatever locale the process starts with.
  ExpectRows();
  // When de_DE.UTF-8 cannot be set, SkipOrFail decides the outcome and the second pass never runs.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
    return test_support::SkipOrFail("the de_DE.UTF-8 locale (scripts/setup.sh generates it)");
  // snprintf follows the process locale, so seeing "1,5" proves the switch took effect before the
  // rows are checked again.
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  EXPECT_STREQ(probe, "1,5");  // the process locale is really in effect
  ExpectRows();
  // Puts the C locale back, so later tests in the same process do not run under de_DE.
  std::setlocale(LC_ALL, "C");
}

// A conversion that throws names the offending text, in quotes, in EConvertError's message.
TEST(NumberText, ConversionErrorsNameTheText) {
  try {
    // FAIL() is reached only when no exception is thrown.
    StrToFloat("1.2.3");
    FAIL() << "no error";
  } catch (const EConvertError& error) {
    EXPECT_EQ(error.Message(), "'1.2.3' is not a valid floating point value");
  }
  try {
    StrToInt("x1");
    FAIL() << "no error";
  } catch (const EConvertError& error) {
    EXPECT_EQ(error.Message(), "'x1' is not a valid integer value");
  }
}
