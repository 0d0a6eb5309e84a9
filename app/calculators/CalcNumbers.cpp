/*
 * Shared number helpers for the calculator pages: decimal rounding in long double, a checked
 * narrowing to float that turns values beyond float range into nullopt, and the fixed and general
 * result texts.
 */
#include "app/calculators/CalcNumbers.h"

#include <cmath>
#include <limits>

#include "platform/rtl/NumberText.h"

namespace app {

long double RoundToDecimals(long double value, int decimals) {
  // A negative decimals gives a fractional scale, so -1 rounds to tens.
  const long double scale = std::pow(10.0L, decimals);
  return std::nearbyint(value * scale) / scale;
}

std::optional<float> ToSingle(long double value) {
  if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(value);
}

std::string FixedText(double value, int decimals) { return rtl::FloatToStrF(value, rtl::ffFixed, 12, decimals); }

std::string GeneralText(double value) { return rtl::FloatToStr(value); }

}  // namespace app
