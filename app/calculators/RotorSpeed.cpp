/*
 * Computes the throttle and rotor-rpm page's figures and texts. The highest electrical rpm (from
 * device data or the demo value), the pole count and the gear ratio make a RotorSetup. Its
 * MaxHeadRpm feeds the other functions: HeadRpmAt scales it by a throttle, and the label and
 * slider functions format those rpm and place labels by a stepped height table.
 * RequiredThrottleFor works the other way, from a wanted rpm to a percentage. Throttles above 90 %
 * or below 60 % give warnings, whose texts come from the language file.
 */
#include "app/calculators/RotorSpeed.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/calculators/CalcNumbers.h"
#include "app/common/LangKey.h"
#include "platform/rtl/MemIniFile.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"

namespace app {
namespace {

constexpr int kDemoMaxERpmThousands = 512;

std::string RpmText(double rpm, RpmTextForm form) {
  // WholeNumber cuts toward zero: 4654.4 gives "4654".
  return form == RpmTextForm::General ? GeneralText(rpm) : rtl::IntToStr(rtl::Trunc(rpm));
}

// Y(i) = 424 − 20 × (i div 3) − 6 × (i mod 3), i = 0 to 56.
float LabelHeight(int step) { return static_cast<float>(424 - 20 * (step / 3) - 6 * (step % 3)); }

}  // namespace

int MaxERpmThousandsOf(bool demo, std::span<const std::uint8_t, 32> deviceData) {
  // Bytes 19 and 20 form a big-endian count: 1 and 244 give 500.
  return demo ? kDemoMaxERpmThousands : deviceData[19] * 256 + deviceData[20];
}

float GearRatioFromTeeth(double mainTeeth, double motorTeeth) {
  // A ratio of 0 makes MaxHeadRpm return 0.
  if (motorTeeth == 0) return 0;
  return static_cast<float>(mainTeeth / motorTeeth);
}

std::int32_t RotorSetup::MotorRpm() const {
  const std::int32_t pairs = PoleCount / 2;
  if (pairs <= 0) return 0;
  // The division is integer and comes before the × 1000: 512 thousand with 10 poles is 512 / 5 =
  // 102, so 102000.
  return MaxERpmThousands / pairs * 1000;
}

std::int32_t RotorSetup::MaxHeadRpm() const {
  // Written as !(> 0) so a NaN ratio also gives 0. With 102000 and a ratio of 8.0 the result is
  // 12750.
  if (!(GearRatio > 0)) return 0;
  const long double rpm = std::trunc(MotorRpm() / static_cast<long double>(GearRatio));
  return static_cast<std::int32_t>(
      std::clamp<long double>(rpm, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

double HeadRpmAt(std::int32_t maxHeadRpm, double throttle) {
  // The product is exact in extended precision, so only the division rounds.
  return static_cast<double>(maxHeadRpm * static_cast<long double>(throttle) / 100);
}

HeadRpmLabels HeadRpmLabelTexts(std::int32_t maxHeadRpm, double throttle, RpmTextForm form) {
  // Low is the rpm at 40 % throttle.
  return {rtl::IntToStr(maxHeadRpm), RpmText(HeadRpmAt(maxHeadRpm, 40), form),
          "<-- " + RpmText(HeadRpmAt(maxHeadRpm, throttle), form)};
}

ThrottleWarning ThrottleWarningOf(double throttle) {
  if (throttle > 90) return ThrottleWarning::TooHigh;
  if (throttle < 60) return ThrottleWarning::TooLow;
  return ThrottleWarning::None;
}

std::string ThrottleWarningText(ThrottleWarning warning, const rtl::TMemIniFile& texts, Language language) {
  switch (warning) {
    case ThrottleWarning::TooHigh:
      // LangKey builds the key for the language, and the literal is the text used when the file
      // has no such key.
      return texts.ReadString("common", LangKey(language, "ThHigh"), "TH is too high");
    case ThrottleWarning::TooLow:
      return texts.ReadString("common", LangKey(language, "ThLow"), "TH is too low");
    case ThrottleWarning::None:
      break;
  }
  return std::string();
}

std::optional<float> ThrottleWarningY(ThrottleWarning warning, float rpmLabelY) {
  switch (warning) {
    case ThrottleWarning::TooHigh:
      return rpmLabelY + 20;
    case ThrottleWarning::TooLow:
      return rpmLabelY - 20;
    case ThrottleWarning::None:
      break;
  }
  return std::nullopt;
}

float ThrottleLabelY(double throttle) {
  constexpr int kLastStep = 56;
  // A throttle under 43 keeps the top height and one over 97 the bottom. In between, the step is
  // the whole part of throttle − 42: 77.5 gives step 35, so 424 − 220 − 12 = 192.
  if (throttle < 43) return LabelHeight(0);
  if (throttle > 97) return LabelHeight(kLastStep);
  return LabelHeight(static_cast<int>(rtl::Trunc(throttle - 42)));
}

ThrottleSliderLabels SliderLabelsAt(std::int32_t maxHeadRpm, double throttle) {
  ThrottleSliderLabels labels;
  // Both texts use the general form, whatever form the other labels use: 77 % of 12800 gives
  // "77%-->" and "<-- 9856".
  labels.Percent = GeneralText(throttle) + "%-->";
  labels.RightRpm = "<-- " + GeneralText(HeadRpmAt(maxHeadRpm, throttle));
  labels.LabelY = ThrottleLabelY(throttle);
  labels.Warning = ThrottleWarningOf(throttle);
  // The warning label's height follows the rpm label's.
  labels.WarningY = ThrottleWarningY(labels.Warning, labels.LabelY);
  return labels;
}

RequiredThrottle RequiredThrottleFor(double wantedRpm, std::int32_t maxHeadRpm) {
  // With no highest rpm the result is 0 %, with no division.
  if (maxHeadRpm == 0) return {"-->0%", ThrottleWarning::None};
  const float percent =
      static_cast<float>(static_cast<long double>(rtl::Round(wantedRpm)) / maxHeadRpm * 100);
  return {"-->" + rtl::FloatToStrF(percent, rtl::ffGeneral, 3, 0) + "%", ThrottleWarningOf(percent)};
}

}  // namespace app
