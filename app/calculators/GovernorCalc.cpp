/*
 * Turns the governor page's input texts into result texts. CalcGovernor first checks that all six
 * inputs are present, parses them once with ReadValues, then fills the rpm, range and throttle
 * through CalcRpmAndThrottle and each of the three cell-voltage columns through CalcColumn. Each
 * figure is rounded in long double and narrowed to float before it is formatted. A step that fails
 * stops there and leaves the later results unset, so their boxes keep their texts. The remaining
 * functions give the text a box takes when it is committed or when a battery item is chosen.
 */
#include "app/calculators/GovernorCalc.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "app/calculators/CalcNumbers.h"
#include "app/calculators/GovernorTable.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"

namespace app {
namespace {

// A committed input above this value is replaced by "300000".
constexpr double kInputCap = 300000;

struct GovernorValues {
  int Head = 0;
  int Main = 0;
  double Pinion = 0;
  int Pairs = 0;
  int Kv = 0;
  int Cells = 0;
};

// All six must parse, Pinion as a number and the others as integers; the && chain stops at the
// first failure and gives nullopt.
std::optional<GovernorValues> ReadValues(const GovernorInputs& inputs) {
  GovernorValues values;
  if (rtl::TryStrToInt(inputs.HeadSpeed, values.Head) && rtl::TryStrToInt(inputs.MainGear, values.Main) &&
      rtl::TryStrToFloat(inputs.Pinion, values.Pinion) && rtl::TryStrToInt(inputs.PolePairs, values.Pairs) &&
      rtl::TryStrToInt(inputs.Kv, values.Kv) && rtl::TryStrToInt(inputs.Cells, values.Cells))
    return values;
  return std::nullopt;
}

// The table lookup takes int32, so the rpm is cut toward zero and clamped to the int32 range.
std::int32_t ToInt32Saturated(long double value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(rtl::Trunc(static_cast<double>(value)),
                                                            std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// Motor rpm, electrical rpm, range and throttle; stops at the first value
// that leaves the float range, keeping what was set before.
void CalcRpmAndThrottle(const GovernorValues& values, GovernorResult& result) {
  float motor = 0;
  if (values.Pinion > 0) {
    // The product of two capped inputs needs 64 bits.
    const std::int64_t headTimesMain = std::int64_t{values.Head} * values.Main;
    // Head 2000, main 110 and pinion 10 give 220000 / 10 = 22000.00, shown as "22000.0"; a failed
    // narrowing returns with nothing set.
    const auto rounded = ToSingle(RoundToDecimals(headTimesMain / static_cast<long double>(values.Pinion), 2));
    if (!rounded) return;
    motor = *rounded;
    result.MotorRpm = motor;
    result.MotorRpmText = FixedText(motor, 1);
  }
  // With a pinion that is not positive, motor is still 0 here, so the electrical rpm is 0 and the
  // branch below empties range and throttle; with 4 pole pairs, 22000 gives 88000.
  const auto erpm = ToSingle(RoundToDecimals(values.Pairs * static_cast<long double>(motor), 2));
  if (!erpm) return;
  result.ElectricalRpm = *erpm;
  result.ElectricalRpmText = FixedText(*erpm, 1);
  if (*erpm <= 0) {
    // No rpm, no range or throttle: an earlier input's would stay on show.
    result.Range = "";
    result.Throttle = "";
    return;
  }
  // The whole rpm both picks the row and, compared with kHighestLowRangeRpm, names the range; the
  // table's midpoint keeps the two in step: 45011 takes row 105 (low) and 45012 takes row 106
  // (high).
  const long double whole = RoundToDecimals(*erpm, 0);
  const int row = FindGovernorRow(ToInt32Saturated(whole));
  result.Row = row;
  result.Range = whole > kHighestLowRangeRpm ? "Governor_High" : "Governor_Low";
  // The row's percentage is floored to a half and shown with one decimal.
  result.Throttle = FixedText(FloorToHalf(GovernorTable[row].ThrottlePercent), 1) + "%";
}

// The number of a cell-voltage text without its unit, the last character.
bool TryCellVoltage(const std::string& text, double& cell) {
  // "3.7V" reads as 3.7; an empty text is refused before substr could use size() - 1.
  return !text.empty() && rtl::TryStrToFloat(std::string_view(text).substr(0, text.size() - 1), cell);
}

void CalcColumn(const GovernorValues& values, const std::string& cellText, GovernorColumn& column) {
  if (values.Main <= 0) {
    // No gear, no reach: an earlier input's figures would stay on show.
    column.PackVoltage = "";
    column.HeadSpeed = "";
    return;
  }
  double cell = 0;
  // An empty or unreadable cell text leaves this column's boxes as they are.
  if (cellText.empty() || !TryCellVoltage(cellText, cell)) return;
  const auto pack = ToSingle(RoundToDecimals(values.Cells * static_cast<long double>(cell), 2));
  if (!pack) return;
  // Kv × pack × pinion / main gear, to whole rpm: Kv 500, pack 39.6, pinion 13 and main 84 give
  // 3064.29, so 3064.
  const auto reach =
      ToSingle(RoundToDecimals(values.Kv * static_cast<long double>(*pack) * values.Pinion / values.Main, 0));
  if (!reach) return;
  column.PackVoltage = FixedText(*pack, 1) + "V";
  column.HeadSpeed = FixedText(*reach, 0);
  // Red only when a nonzero reach falls short of the wanted head speed; a reach of 0, as with a 0V
  // cell, keeps the reached colour.
  column.HeadSpeedColor = *reach != 0 && *reach < values.Head ? kHeadSpeedShortColor : kHeadSpeedReachedColor;
}

}  // namespace

GovernorResult CalcGovernor(const GovernorInputs& inputs) {
  GovernorResult result;
  // Any empty input returns a result with nothing set, so no box changes.
  for (const std::string* text : {&inputs.HeadSpeed, &inputs.MainGear, &inputs.Pinion, &inputs.PolePairs,
                                  &inputs.Kv, &inputs.Cells})
    if (text->empty()) return result;

  const std::optional<GovernorValues> values = ReadValues(inputs);
  // A parse failure still lets the loop below run, so an "Other" cell box is shown as "0V" even
  // then.
  if (values) CalcRpmAndThrottle(*values, result);

  for (std::size_t i = 0; i < result.Columns.size(); ++i) {
    std::string cellText = inputs.CellVoltages[i];
    // "Other" with nothing typed counts as a 0V cell, and that text is also written back to the
    // box.
    if (cellText == "Other") {
      cellText = "0V";
      result.Columns[i].CellVoltage = cellText;
    }
    if (values) CalcColumn(*values, cellText, result.Columns[i]);
  }
  return result;
}

std::optional<std::string> CapGovernorInput(const std::string& text) {
  double value = 0;
  // Only a number above the cap is replaced; a non-number, or a value within the cap, keeps the
  // box's text.
  if (rtl::TryStrToFloat(text, value) && value > kInputCap) return "300000";
  return std::nullopt;
}

std::optional<std::string> NormalizeCellVoltage(const std::string& text) {
  double cell = 0;
  if (!TryCellVoltage(text, cell)) return std::nullopt;
  return FixedText(cell, 1) + "V";
}

std::optional<std::string> CellVoltageOfItem(int item) {
  // Items 0 to 3 carry fixed cell voltages; any other index, including item 4 ("Other"), yields
  // nullopt so the box keeps its text.
  switch (item) {
    case 0:
      return "3.7V";
    case 1:
      return "3.3V";
    case 2:
    case 3:
      return "1.2V";
    default:
      return std::nullopt;
  }
}

}  // namespace app
