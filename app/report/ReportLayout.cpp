/*
 * ReportLayout reads the left margin and the top line once, when it is built, and then derives
 * each element's box from its "export_" keys. It reads those keys through Value, which clamps
 * them, and through Place, which turns a downward offset from the top line into a box anchored at
 * its lower-left corner. Default sizes come from the window or editor sizes the caller passes in,
 * and default y offsets step down from page to page. The free functions pick the controller models
 * by exact name.
 */
#include "app/report/ReportLayout.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace app {
namespace {

constexpr const char* kSection = "common";
// The default y offset of page n's pictures grows by this much per page, and stacked curve
// pictures are kept kPictureGap apart.
constexpr int kPageStep = 500;
constexpr int kPictureGap = 100;
// lang.ini's layout numbers are held to some twenty page heights either way:
// an element placed or sized beyond them shows nothing more of itself on the
// page, and the sums of a few such numbers stay far inside an int.
constexpr int kMostLayoutValue = 100'000;

// Truncates toward zero, so 812.9 gives 812.
int Whole(double size) { return static_cast<int>(std::trunc(size)); }

}  // namespace

// Value reads ini_, so ini_ must be declared, and therefore initialised, before left_ and top_.
// With the defaults, top_ is 4508 - 54 = 4454.
ReportLayout::ReportLayout(const rtl::TMemIniFile& ini, bool chinese)
    : ini_(ini),
      chinese_(chinese),
      left_(Value("export_left", 138)),
      top_(kReportPageHeight - Value("export_top", 54)) {}

int ReportLayout::Value(const std::string& key, int fallback) const {
  // For example, a stored 250000 is read as 100000 and -250000 as -100000.
  return std::clamp(ini_.ReadInteger(kSection, key, fallback), -kMostLayoutValue, kMostLayoutValue);
}

ReportBox ReportLayout::Place(int x, int y, int width, int height) const {
  // The box's y is its lower edge: with the defaults, an offset of 1000 and a height of 600 give y
  // = 4454 - 1000 - 600 = 2854 and x = 138 + 5 = 143.
  return {left_ + x, top_ - y - height, width, height};
}

ReportBox ReportLayout::PagePicture(int n, const PageAreaSize& area) const {
  const std::string key = "export_tab" + std::to_string(n);
  // The default y for page 3 is 2 * 500 + 1000 = 2000. The default height is the page area less
  // its bottom bar.
  return Place(Value(key + "_x", 5), Value(key + "_y", (n - 1) * kPageStep + 1000), Value(key + "_w", Whole(area.width)),
               Value(key + "_h", Whole(area.height - area.barHeight)));
}

ReportBox ReportLayout::CurvePicture(int n, int editorWidth, int editorHeight, bool frequencyCurve) const {
  const std::string key = "export_img" + std::to_string(n);
  const int height = Value(key + "_h", editorHeight);
  // A frequency curve moves down by its own height plus the gap; for example, a height of 400 adds
  // 500 to its offset.
  const int drop = frequencyCurve ? height + kPictureGap : 0;
  return Place(Value(key + "_x", 5), Value(key + "_y", (n - 1) * kPageStep + 2000) + drop,
               Value(key + "_w", editorWidth), height);
}

ReportBox ReportLayout::CurveBelow(const ReportBox& above, int n, int editorWidth, int editorHeight) const {
  const std::string key = "export_img" + std::to_string(n);
  const int height = Value(key + "_h", editorHeight);
  // Bypasses Place and ignores the "_y" key: y follows `above`'s lower edge, so above.y = 2000
  // with a height of 400 gives 2000 - 100 - 400 = 1500.
  return {left_ + Value(key + "_x", 5), above.y - kPictureGap - height, Value(key + "_w", editorWidth), height};
}

ReportBox ReportLayout::CalculatorPicture(const PageAreaSize& area) const {
  return Place(Value("export_calc_x", 5), Value("export_calc_y", 5), Value("export_calc_w", Whole(area.width)),
               Value("export_calc_h", Whole(area.height - area.barHeight)));
}

ReportBox ReportLayout::HeaderPicture(float headerWidth, float headerHeight) const {
  const int width = kReportPageWidth - 2 * left_;
  // The width is 2479 - 2 * 138 = 2203 with the default margin. An 800 x 300 header gives 2203 *
  // 300 / 800 - 80 = 746.125, which becomes 746. A header width of 0 or less gives a height of 0.
  // Only x and y come from lang.ini.
  const int height = headerWidth > 0 ? Whole(double(width) * headerHeight / headerWidth - 80) : 0;
  return Place(Value("export_header_x", 0), Value("export_header_y", 0), width, height);
}

ReportFont ReportLayout::CaptionFont() const {
  return chinese_ ? ReportFont{"Chinese", 34} : ReportFont{"Arial-BoldItalic", 38};
}

ReportTextLine ReportLayout::TextLine(std::string_view prefix, std::string text, int drop) const {
  const std::string key(prefix);
  // "_lang" chooses the Chinese font for this line and defaults to the interface language.
  const bool chineseFont = ini_.ReadBool(kSection, key + "_lang", chinese_);
  ReportTextLine line{std::move(text), {chineseFont ? "Chinese" : "Arial-BoldItalic", Value(key + "_size", 12)}, {}};
  // The baseline is at L + x and lies y + drop below the top line.
  line.at = {left_ + Value(key + "_x", 5), top_ - Value(key + "_y", 5) - drop};
  return line;
}

ReportTextLine ReportLayout::Title(std::string text) const { return TextLine("export_title", std::move(text), 0); }

ReportTextLine ReportLayout::Version(std::string text, int lastPictureHeight) const {
  // The version line drops by the last picture's height plus 150; for example, a 600-high picture
  // gives a drop of 750.
  return TextLine("export_version", std::move(text), lastPictureHeight + 150);
}

bool HasRaceSheet(std::string_view controller) {
  // Membership is an exact, case-sensitive match against these names.
  static constexpr std::array<std::string_view, 10> kWithout = {
      "AIRPLANE_ESC",     "AIRPLANE_ESC_HV",   "BOAT_ESC",    "Corvanel_V3",    "Corvanel_HV_V3",
      "Corvanel_HV_V4",   "Corvanel_HV_V4.1",  "Corvanel_V4", "Corvanel_V4_FL", "TESSIM_V5"};
  return std::find(kWithout.begin(), kWithout.end(), controller) == kWithout.end();
}

bool HasCalculatorPage(std::string_view controller) {
  return controller == "AIRPLANE_ESC" || controller == "AIRPLANE_ESC_HV";
}

}  // namespace app
