/*
 * Tests VisiblePages and PageHasHelpPane. VisiblePages turns a page tag, a controller name and a
 * link mode into one visibility flag per layout. PageHasHelpPane tells whether a tag's page has
 * the help column.
 */
#include "app/window/PageSwitch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

// The layouts shown, as their numbers.
std::vector<int> Shown(int tag, const std::string& controller, device::LinkMode linkMode) {
  // Turns the flag array into 1-based layout numbers: a true flag at index 0 gives {1}, and all
  // false flags give an empty list.
  std::vector<int> shown;
  const auto visible = VisiblePages(tag, controller, linkMode);
  for (int n = 1; n <= kPageLayouts; ++n)
    if (visible[static_cast<std::size_t>(n - 1)]) shown.push_back(n);
  return shown;
}

TEST(PageSwitch, TagsControllersAndLinkModesChooseTheLayouts) {
  struct Case {
    int tag;
    const char* controller;
    device::LinkMode linkMode;
    std::vector<int> shown;
  };
  using enum device::LinkMode;
  // In most cases tag n shows layout n+1. For tag 3, a controller name containing Corvanel_V4,
  // Corvanel_HV or TESSIM_V5 anywhere shows layout 11, and the lowercase name proves the match is
  // case-sensitive. Tag 7 shows 12 for Can and nothing for EscParams. Tag 10 shows 13 only for
  // PORTAVEX with EscParams. Tag 11 shows nothing.
  const Case cases[] = {
      {0, "", None, {1}},
      {1, "", None, {2}},
      {3, "CAR_ESC", None, {4}},
      {3, "Corvanel_HV_V4.1", None, {11}},
      {3, "Corvanel_V4", None, {11}},
      {3, "x TESSIM_V5 y", None, {11}},
      {3, "corvanel_v4", None, {4}},  // case-sensitive
      {6, "", None, {7}},
      {7, "", None, {8}},
      {7, "", Adapter, {8}},
      {7, "", Can, {12}},
      {7, "", EscParams, {}},
      {8, "", None, {9}},
      {9, "", None, {10}},
      {10, "PORTAVEX", EscParams, {13}},
      {10, "PORTAVEX", CanToEsc, {}},
      {10, "ESC", EscParams, {}},
      {11, "", None, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Shown(c.tag, c.controller, c.linkMode), c.shown) << c.tag << " " << c.controller << " " << static_cast<int>(c.linkMode);
}

TEST(PageSwitch, HelpPaneBesideParameterAndCalculatorPages) {
  // The help pane belongs to tags 1 to 7 and tag 9, so tags 0, 8 and 10 have none.
  for (int tag = 0; tag <= 10; ++tag) EXPECT_EQ(PageHasHelpPane(tag), (tag >= 1 && tag <= 7) || tag == 9) << tag;
}

}  // namespace
}  // namespace app
