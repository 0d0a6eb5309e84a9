/*
 * Builds the 211-row governor table at compile time and searches it. Row k of each range gets its
 * rpm from a motor period interpolated between five knots and its throttle from k alone, so a low
 * row and the high row 105 further on share a percentage. The static_asserts check that the rpm
 * ascend and that the header's range limit is the midpoint where the nearest-row search splits.
 * FindGovernorRow picks the nearest row for an rpm, and FloorToHalf trims a row's percentage for
 * display.
 */
#include "app/calculators/GovernorTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace app {
namespace {

// The motor period P of a range in hundredths, given at these k and linear
// in between; hundredths make every step a whole number, so each row and its
// rounding are exact (row 61 lies on a half: 23437.5 rpm).
constexpr std::array<int, 5> kKnotK = {1, 9, 41, 73, 105};
constexpr std::array<std::int64_t, 5> kLowPeriod = {600000, 524000, 332000, 210400, 133600};
constexpr std::array<std::int64_t, 5> kHighPeriod = {133000, 116200, 73960, 47080, 29960};

// k must lie in 1 to 105 so the search stops at a knot. Low range at k 5: 600000 + (524000 −
// 600000) × 4 / 8 = 562000.
constexpr std::int64_t PeriodAt(const std::array<std::int64_t, 5>& period, int k) {
  std::size_t span = 1;
  while (kKnotK[span] < k) ++span;
  const int k0 = kKnotK[span - 1];
  const int k1 = kKnotK[span];
  return period[span - 1] + (period[span] - period[span - 1]) * (k - k0) / (k1 - k0);
}

// 60000000 / (P / 100), halves up.
constexpr std::int32_t RpmOfPeriod(std::int64_t hundredths) {
  constexpr std::int64_t kNumerator = 6'000'000'000;
  // Adding half the divisor rounds halves up: 6000000000 / 562000 = 10676.16, which gives 10676.
  return static_cast<std::int32_t>((2 * kNumerator + hundredths) / (2 * hundredths));
}

// The larger of 60.0 and (151 + k) × 100 / 256 to one decimal, halves up.
constexpr double PercentAt(int k) {
  // The +128 is half of 256, so tenths round halves up: k 1 gives 594, which is raised to 600
  // (60.0); k 105 gives 1000 (100.0).
  const int tenths = ((151 + k) * 1000 + 128) / 256;
  return std::max(tenths, 600) / 10.0;
}

constexpr std::array<GovernorRow, kGovernorRowCount> BuildTable() {
  std::array<GovernorRow, kGovernorRowCount> table{};
  // Row 0 stands for no rpm and no throttle; after it, row k is in the low range and row 105 + k
  // in the high range.
  table[0] = {0, 0.0};
  for (int k = 1; k <= kLastLowGovernorRow; ++k) {
    table[k] = {RpmOfPeriod(PeriodAt(kLowPeriod, k)), PercentAt(k)};
    table[kLastLowGovernorRow + k] = {RpmOfPeriod(PeriodAt(kHighPeriod, k)), PercentAt(k)};
  }
  return table;
}

constexpr bool StrictlyAscending(const std::array<GovernorRow, kGovernorRowCount>& table) {
  for (std::size_t i = 1; i < table.size(); ++i)
    if (table[i].ElectricalRpm <= table[i - 1].ElectricalRpm) return false;
  return true;
}

}  // namespace

constexpr std::array<GovernorRow, kGovernorRowCount> kGovernorTable = BuildTable();
static_assert(StrictlyAscending(kGovernorTable), "the nearest-row search needs ascending rpm");
// Row 105 has 44910 rpm and row 106 has 45113; their integer midpoint is 45011.
static_assert((kGovernorTable[kLastLowGovernorRow].ElectricalRpm + kGovernorTable[kLastLowGovernorRow + 1].ElectricalRpm) / 2 ==
                  kHighestLowRangeRpm,
              "the range text must agree with the row chosen");

const std::array<GovernorRow, kGovernorRowCount> GovernorTable = kGovernorTable;

int FindGovernorRow(std::int32_t electricalRpm) {
  const auto above = std::lower_bound(
      GovernorTable.begin(), GovernorTable.end(), electricalRpm,
      [](const GovernorRow& row, std::int32_t rpm) { return row.ElectricalRpm < rpm; });
  // An rpm above the last row's gives the last row; an rpm at or below 0 gives row 0 just below.
  if (above == GovernorTable.end()) return kGovernorRowCount - 1;
  const int upper = static_cast<int>(above - GovernorTable.begin());
  if (upper == 0) return 0;
  const std::int64_t toLower = std::int64_t{electricalRpm} - GovernorTable[upper - 1].ElectricalRpm;
  const std::int64_t toUpper = std::int64_t{above->ElectricalRpm} - electricalRpm;
  // An exact tie goes to the higher row. At 45011 the distances are 101 down and 102 up, so row
  // 105 is chosen; at 45012 they are 102 and 101, so row 106 is chosen.
  return toLower >= toUpper ? upper : upper - 1;
}

double FloorToHalf(double x) {
  const double whole = std::trunc(x);
  return x - whole > 0.5 ? whole + 0.5 : whole;
}

}  // namespace app
