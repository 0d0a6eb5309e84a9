// The parameter pages a description makes: places, names, starting values
// and the side list.
#include <gtest/gtest.h>

#include "params/PagePlan.h"
#include "platform/rtl/Exceptions.h"

namespace params {
namespace {

// A description of `items` option lists with one page of `group`.
VERSION Description(const std::string& group, int items = 6) {
  // Every item gets the same three-entry list with its middle entry marked "(*)", so each planned
  // list selects entry 1 unless a test changes it; only page 0 is described.
  VERSION v;
  v.tab = 1;
  v.item = items;
  v.tabs[0].group = group;
  v.tabs[0].ename = "Basic";
  for (int i = 0; i < items; ++i) {
    v.items[static_cast<std::size_t>(i)].mode = ItemMode::OptionList;
    v.items[static_cast<std::size_t>(i)].evalue = "a|b(*)|c";
    v.items[static_cast<std::size_t>(i)].ename = "Item " + std::to_string(i);
  }
  return v;
}

// The inputs are taken by value, so a test can pass designated initializers or leave every input
// at its default.
PagePlan Plan(const VERSION& v, PlanInputs inputs = {}) { return PlanParameterPages(v, inputs); }

TEST(PagePlanTest, RowsOnThePage) {
  // No "-" in the group text, so no group box is made and each control's groupBox stays -1. Row
  // r's label sits at y 25 + 40r and its list 3 higher, at 22 + 40r; the list starts where the
  // 170-wide label ends (25 + 170 = 195).
  PagePlan plan = Plan(Description("0,1,2"));
  for (int r = 0; r < 3; ++r) {
    const PlannedControl* label = plan.Find("lItem" + std::to_string(r));
    const PlannedControl* combo = plan.Find("cbItem" + std::to_string(r));
    ASSERT_TRUE(label && combo);
    EXPECT_EQ(label->x, 25);
    EXPECT_EQ(label->y, 25 + 40 * r);
    EXPECT_EQ(label->width, 170);
    EXPECT_TRUE(label->captionStyle);
    EXPECT_EQ(label->text, "Item " + std::to_string(r));
    EXPECT_EQ(combo->x, 195);
    EXPECT_EQ(combo->y, 22 + 40 * r);
    EXPECT_EQ(combo->width, 200);
    EXPECT_EQ(combo->tag, r);
    EXPECT_EQ(combo->selected, 1);  // the "(*)" entry
    EXPECT_EQ(combo->groupBox, -1);
  }
  EXPECT_EQ(plan.captions, std::vector<std::string>{"Basic"});
}

TEST(PagePlanTest, GroupBoxesStackWithTheirFinalHeight) {
  // Three "-" open three boxes holding rows {0,1}, {2} and {3}. The heights show 20 plus 40 per
  // row (100 for two rows, 60 for one). Each box starts 20 below the last: 8 + 100 + 20 = 128,
  // then 128 + 60 + 20 = 208.
  PagePlan plan = Plan(Description("-,0,1,-,2,-,3"));
  ASSERT_EQ(plan.groupBoxes.size(), 3u);
  EXPECT_EQ(plan.groupBoxes[0].y, 8);
  EXPECT_EQ(plan.groupBoxes[0].height, 100);
  EXPECT_EQ(plan.groupBoxes[1].y, 128);
  EXPECT_EQ(plan.groupBoxes[1].height, 60);
  EXPECT_EQ(plan.groupBoxes[2].y, 208);
  EXPECT_EQ(plan.groupBoxes[0].x, 9);
  EXPECT_EQ(plan.groupBoxes[0].width, 390);
  const PlannedControl* second = plan.Find("cbItem1");
  EXPECT_EQ(second->groupBox, 0);
  EXPECT_EQ(second->x, 180);
  EXPECT_EQ(second->y, 62);
  EXPECT_EQ(plan.Find("lItem1")->x, 10);
}

// `entry` `count` times, each followed by ",".
std::string Listed(const std::string& entry, int count) {
  // Every entry, the last included, is followed by a comma, so the next case text can be appended
  // directly.
  std::string text;
  for (int k = 0; k < count; ++k) text += entry + ",";
  return text;
}

// However long a page's group text, the plan holds what the page can show:
// a run of "-" opens one box, and a parameter is listed at most twice (the
// second listing of a shown one stops the build).
TEST(PagePlanTest, LongGroupTextsPlanWhatThePageCanShow) {
  // Lists each index from 0 to MaxItems - 1 once, each followed by a comma.
  std::string everyIndex;
  for (int i = 0; i < MaxItems; ++i) everyIndex += std::to_string(i) + ",";
  const struct {
    std::string group;
    std::size_t boxes, rows;
  } cases[] = {
      {"-,0,1," + Listed("-", 1'000'000), 2, 2},  // the rows, then one empty box
      {Listed("-", 1'000'000) + "0", 1, 1},
      {Listed("0", 1'000'000) + "1", 0, 3},
      {Listed("-," + everyIndex, 25'000), 3, 2 * MaxItems},  // a million rows of tables
  };
  // Each case description has MaxItems parameters, so every index in everyIndex names a described
  // parameter.
  for (const auto& c : cases) {
    VERSION v = Description(c.group, MaxItems);
    // Every row becomes a table parameter, so the fourth case plans its rows as tables.
    for (ITEM& item : v.items) item.mode = ItemMode::RpmTable;
    const PagePlan plan = Plan(v);
    EXPECT_EQ(plan.groupBoxes.size(), c.boxes) << c.group.substr(0, 40);
    EXPECT_EQ(std::count_if(plan.controls.begin(), plan.controls.end(),
                            [](const PlannedControl& control) { return control.name.starts_with("lItem"); }),
              c.rows)
        << c.group.substr(0, 40);
    // However many "-" come first, the first row keeps the y of a page's first row.
    EXPECT_EQ(plan.Find("lItem0")->y, 25);
  }
}

// With site enabled, the mode selector goes into the first group box of page 0 only. Page 1 lists
// parameter 2, and the count below shows no second cbMode is planned there.
TEST(PagePlanTest, ModeSelectorTakesTwoRowsOnce) {
  VERSION v = Description("-,0,-,1");
  v.site.enabled = true;
  v.site.evalue = "Race|Crawl(*)";
  v.tab = 2;
  v.tabs[1].group = "2";
  // modeCaption becomes the text of the "lMode" label checked below.
  PagePlan plan = Plan(v, {.modeCaption = "Mode"});
  // 140 = 20 + 40 × 3: the selector's two rows plus item 0's row. Item 0's list therefore lands at
  // 22 + 2 × 40 = 102.
  EXPECT_EQ(plan.groupBoxes[0].height, 140);
  const PlannedControl* mode = plan.Find("cbMode");
  ASSERT_TRUE(mode);
  EXPECT_EQ(mode->x, 110);
  EXPECT_EQ(mode->y, 22);
  EXPECT_EQ(mode->tag, 99);
  EXPECT_EQ(mode->selected, 1);
  EXPECT_EQ(plan.Find("lMode")->text, "Mode");
  EXPECT_EQ(plan.Find("eName")->x, 240);
  EXPECT_EQ(plan.Find("cbItem0")->y, 102);
  EXPECT_EQ(std::count_if(plan.controls.begin(), plan.controls.end(),
                          [](const PlannedControl& c) { return c.name == "cbMode"; }),
            1);
}

TEST(PagePlanTest, HiddenAndUnknownParametersTakeNoRow) {
  // With the default of six items, indices 6 and 9 name no described parameter. Item 3 is hidden,
  // so item 1 takes the second row (22 + 40 = 62).
  VERSION v = Description("0,3,1,6,9");
  v.items[3].mode = ItemMode::Hidden;
  PagePlan plan = Plan(v);
  EXPECT_EQ(plan.Find("cbItem1")->y, 62);
  EXPECT_FALSE(plan.Find("lItem3"));
  EXPECT_FALSE(plan.Find("cbItem6"));
}

TEST(PagePlanTest, ModesBeyondTheNamedOnesAreOptionLists) {
  VERSION v = Description("0,1,2");
  // Both values lie outside the named modes; they are still planned as 200-wide lists with no edit
  // control.
  v.items[0].mode = ItemMode{14};
  v.items[1].mode = ItemMode{-3};
  v.items[2].mode = ItemMode::PercentList;
  const PagePlan plan = Plan(v);
  for (int i = 0; i < 3; ++i) {
    const PlannedControl* list = plan.Find("cbItem" + std::to_string(i));
    ASSERT_TRUE(list) << i;
    EXPECT_EQ(list->y, 22 + 40 * i);
    EXPECT_EQ(list->width, 200);
    EXPECT_FALSE(plan.Find("eItem" + std::to_string(i))) << i;
  }
}

TEST(PagePlanTest, CustomValueAndTrackRanges) {
  VERSION v = Description("0,1,2");
  // The custom bounds are read in tenths: "5" gives 0.5 and "250" gives 25.0, with a step of 0.1.
  // The spin box stays disabled here, and its list narrows to 120 to make room at x 317.
  v.items[0].mode = ItemMode::CustomTenths;
  v.items[0].mincustom = "5";
  v.items[0].maxcustom = "250";
  v.items[0].eunit = "°";
  v.items[1].mode = ItemMode::TrackBar;
  v.items[1].max = "0";
  // The range "10-50/10" gives the track bar 10 to 50 in steps of 10. Its text label sits at x
  // 345.
  v.items[1].evalue = "10-50/10";
  v.items[2].mode = ItemMode::TrackBarAlt;
  v.items[2].max = "0";
  v.items[2].evalue = "0|1(*)|2";
  PagePlan plan = Plan(v);
  const PlannedControl* spin = plan.Find("eItem0");
  EXPECT_EQ(spin->kind, ControlKind::SpinBox);
  EXPECT_DOUBLE_EQ(spin->min, 0.5);
  EXPECT_DOUBLE_EQ(spin->max, 25.0);
  EXPECT_DOUBLE_EQ(spin->step, 0.1);
  EXPECT_FALSE(spin->enabled);
  EXPECT_EQ(spin->postfix, "°");
  EXPECT_EQ(spin->x, 25 + 292);
  EXPECT_EQ(plan.Find("cbItem0")->width, 120);
  const PlannedControl* track = plan.Find("eItem1");
  EXPECT_EQ(track->kind, ControlKind::TrackBar);
  EXPECT_EQ(track->min, 10);
  EXPECT_EQ(track->max, 50);
  EXPECT_EQ(track->step, 10);
  EXPECT_EQ(track->value, 10);  // no mark: the first option
  EXPECT_EQ(plan.Find("leItem1")->text, "10");
  EXPECT_EQ(plan.Find("leItem1")->x, 25 + 320);
  EXPECT_EQ(plan.Find("eItem2")->value, 1);
  v.items[2].evalue = "0|1|2(*)";  // the mark does not stop the build
  EXPECT_EQ(Plan(v).Find("eItem2")->max, 2);
  // This expands to 10, 20, 30, 40, 50; the marked 30 is entry 2, but the track value is 30.
  v.items[1].evalue = "10-20/10|30(*)|40-50/10";
  plan = Plan(v);
  EXPECT_EQ(plan.Find("eItem1")->value, 30);  // the marked option's value, not its index
  EXPECT_EQ(plan.Find("leItem1")->text, "30");
}

// "E0|E1|...": an option list of `count` entries.
std::string ManyOptions(int count) {
  // Entries are separated by "|" with none trailing, so the count of entries is exactly `count`.
  std::string list;
  for (int k = 0; k < count; ++k) list += (k ? "|E" : "E") + std::to_string(k);
  return list;
}

TEST(PagePlanTest, UnreadableDescriptionNamesItsParameter) {
  // Each case changes only item 1 and the mode selector's list. `named` is the parameter the
  // exception must name: an item's English name, or the mode caption for the selector.
  struct Case {
    ItemMode mode;
    const char *evalue, *min, *max, *mincustom, *site;
    const char* named;
  };
  // A value byte selects one of 256 entries at most.
  static const std::string kTooMany = ManyOptions(20000), kModesTooMany = ManyOptions(257);
  const Case cases[] = {
      {ItemMode::OptionList, kTooMany.c_str(), "", "", "0", "", "Item 1"},  // an option list no byte can reach
      {ItemMode::OptionList, "a|b", "", "", "0", kModesTooMany.c_str(), "Mode"},  // the same for the mode selector
      {ItemMode::TrackBar, "fast|slow", "", "0", "0", "", "Item 1"},   // track options that are no numbers
      {ItemMode::TrackBar, "10", "", "0", "0", "", "Item 1"},          // a track of one option
      {ItemMode::TrackBarAlt, "", "1", "y", "0", "", "Item 1"},        // a track bound
      {ItemMode::CustomInteger, "a|Custom", "", "", "z", "", "Item 1"},  // a custom range
      {ItemMode::OptionList, "1-5", "", "", "0", "", "Item 1"},        // a range without its step
      {ItemMode::OptionList, "a|b", "", "", "0", "1-5", "Mode"},       // the mode selector's list
      // Numbers beyond the single precision the controls hold.
      {ItemMode::TrackBarAlt, "", "1", "1e39", "0", "", "Item 1"},       // a track bound
      {ItemMode::TrackBar, "-3e38|3e38", "", "0", "0", "", "Item 1"},    // a track step
      {ItemMode::CustomInteger, "a|Custom", "", "", "-1e39", "", "Item 1"},  // a custom bound
  };
  for (const Case& c : cases) {
    VERSION v = Description("0,1,2");
    ITEM& item = v.items[1];
    item.mode = c.mode;
    item.evalue = c.evalue;
    item.min = c.min;
    item.max = c.max;
    item.mincustom = c.mincustom;
    // maxcustom is fixed at 100 so that only mincustom varies from case to case.
    item.maxcustom = "100";
    // The mode selector is enabled only when the case gives it a list; an empty text leaves it
    // off.
    v.site.enabled = *c.site != 0;
    v.site.evalue = c.site;
    PlanInputs inputs;
    inputs.modeCaption = "Mode";
    // A case that plans without throwing is recorded as a failure. One that throws must name the
    // parameter given in `named`.
    try {
      Plan(v, inputs);
      ADD_FAILURE() << std::string(c.evalue).substr(0, 40) << " was planned";
    } catch (const EUnreadableParameter& e) {
      EXPECT_EQ(e.Parameter(), c.named) << std::string(c.evalue).substr(0, 40);
    }
  }
  VERSION v = Description("0,1,2");
  // Exactly 256 entries is the largest list that still plans, with every entry kept.
  v.items[1].evalue = ManyOptions(256);
  EXPECT_EQ(Plan(v).Find("cbItem1")->entries.size(), 256u);
}

TEST(PagePlanTest, DefaultTables) {
  VERSION v = Description("0,1,2,3,4,5");
  v.items[0].evalue = "1000rpm|2000rpm(*)";
  v.items[1].evalue = "8000rpm(*)|10000rpm";
  v.items[2].mode = ItemMode::RpmCurve;  // speeds from parameters 0 and 1
  v.items[3].mode = ItemMode::FrequencyCurve;
  v.items[4].mode = ItemMode::ByteTable;
  v.items[5].mode = ItemMode::RpmTable;  // parameters 3 and 4 hold no speeds: a flat table
  PagePlan plan = Plan(v);
  // Each of the 64 entries is 4 hex digits (16 bits). They start at item 0's marked 2000 and step
  // by 4 × (8000 − 2000) / 256, truncated: 2093.75 becomes 0x082D.
  const std::string curve = plan.Find("eItem2")->text;
  ASSERT_EQ(curve.size(), 256u);
  EXPECT_EQ(curve.substr(0, 4), "07D0");  // 2000
  EXPECT_EQ(curve.substr(4, 4), "082D");  // 2000 + 4 x 6000 / 256 = 2093.75
  std::string fours;
  for (int k = 0; k < 64; ++k) fours += "04";
  // A frequency curve defaults to 64 bytes of 0x04.
  EXPECT_EQ(plan.Find("eItem3")->text, fours);
  // The byte table holds 0x00 to 0xFF, 512 hex digits; digits from 506 on are its last three
  // bytes.
  const std::string bytes = plan.Find("eItem4")->text;
  EXPECT_EQ(bytes.substr(0, 6), "000102");
  EXPECT_EQ(bytes.substr(506), "FDFEFF");
  EXPECT_EQ(plan.Find("eItem5")->text, std::string(256, '0'));
  EXPECT_FALSE(plan.Find("eItem4")->visible);
  EXPECT_EQ(plan.Find("eItem4")->x, 25 + 290);
}

// A table entry holds 16 bits: a speed of the description beyond them gives
// the largest entry, not whatever the conversion makes of it.
TEST(PagePlanTest, DefaultTableSpeedsBeyondSixteenBits) {
  // Without a mark, each list's first option gives the speed: 1000 and 70000.
  VERSION v = Description("0,1,2");
  v.items[0].evalue = "1000rpm";
  v.items[1].evalue = "70000rpm";
  v.items[2].mode = ItemMode::RpmTable;
  const std::string curve = Plan(v).Find("eItem2")->text;
  ASSERT_EQ(curve.size(), 256u);
  EXPECT_EQ(curve.substr(0, 4), "03E8");
  // Entry 63 works out to 68921.9, which is above 65535, so it is written as FFFF.
  EXPECT_EQ(curve.substr(252), "FFFF");  // 1000 + 4 x 63 x 69000 / 256 = 68921.9
}

TEST(PagePlanTest, Readouts) {
  struct Case {
    const char* name;
    const char* data;  // device data from byte 1
    bool demo;
    const char* text;
  };
  // The temperature cases show three digits in Celsius, with Fahrenheit at F = C × 9/5 + 32 (45
  // gives 113.00). Blanks show nothing unless demo is set, and then they read as 0. The voltage
  // case takes its last digit as tenths (126 gives 12.60). The RPM case uses eunit as its unit. An
  // unknown name shows nothing.
  const Case cases[] = {
      {"Max. ESC Temperature", "045", false, "45 C / 113.00 F"},
      {"Max. ESC Temperature", "   ", false, ""},
      {"Max. ESC Temperature", "   ", true, "0 C / 32.00 F"},
      {"Max. ESC Temperature", "4x5", false, ""},  // not a number
      {"Max. Motor Temperature", "000038", false, "38 C / 100.40 F"},
      {"Min. Battery Voltage", "000000126", false, "12.60 V"},
      {"Max. Motor RPM", "000000000012345", false, "12345 V"},
      {"KV Rating", "", false, "4660 V"},
      {"Something else", "045", false, ""},
  };
  for (const Case& c : cases) {
    VERSION v = Description("0", 1);
    v.items[0].mode = ItemMode::Readout;
    v.items[0].ename = c.name;
    v.items[0].eunit = "V";
    v.items[0].eunit1 = "C";
    v.items[0].eunit2 = "F";
    PlanInputs inputs;
    inputs.demo = c.demo;
    std::string data = c.data;
    // The case text is copied in from index 1, leaving index 0 untouched.
    std::copy(data.begin(), data.end(), inputs.deviceData.begin() + 1);
    std::vector<std::uint8_t> image(64, 0);
    // The KV rating reads these two bytes at valueOffset, high byte first: 0x1234 = 4660.
    image[10] = 0x12;
    image[11] = 0x34;
    inputs.settingsImage = image;
    inputs.valueOffset = 10;
    PagePlan plan = Plan(v, inputs);
    const PlannedControl* readout = plan.Find("eItem0");
    EXPECT_TRUE(readout->readOnly);
    EXPECT_EQ(readout->text, c.text) << c.name << " '" << c.data << "'";
  }
}

TEST(SideListTest, EntriesShownAndArranged) {
  struct Case {
    SideListInputs in;
    std::vector<int> visible;
  };
  // Each case gives the side entry numbers that should be shown for one set of inputs. Without a
  // connection or demo mode, only entry 8 remains.
  const Case cases[] = {
      {{.tab = 2, .escKind = true, .connected = true, .controller = "AIRPLANE_ESC"}, {2, 3, 8, 10}},
      {{.tab = 2, .escKind = true, .controller = "AIRPLANE_ESC"}, {8}},  // neither connected nor demo
      {{.tab = 0, .escKind = true, .demo = true, .controller = ""}, {}},
      {{.tab = 1, .motorChecker = true}, {8, 9}},
      {{.tab = 1, .programCard = true, .controller = "X_PROGRAMECARD"}, {8}},
      {{.tab = 1, .linkMode = device::LinkMode::Adapter, .controller = "PORTAVEX"}, {8}},
      {{.tab = 1, .linkMode = device::LinkMode::EscParams, .controller = "HUB"}, {11}},
  };
  for (const Case& c : cases) EXPECT_EQ(VisibleSideEntries(c.in), c.visible) << c.in.controller;

  // The results show entries already listed keeping their order, and a listed entry that is no
  // longer visible (8 in the second call) dropping out. A place past the end is clamped to the
  // end.
  EXPECT_EQ(ArrangeSideList({1}, {2, 3, 8, 9, 10, 11}, 2), (std::vector<int>{1, 2, 3, 11, 8, 10, 9}));
  EXPECT_EQ(ArrangeSideList({1, 3, 2, 8}, {2, 3}, 2), (std::vector<int>{1, 3, 2}));  // kept places
  EXPECT_EQ(ArrangeSideList({1}, {8, 9}, 4), (std::vector<int>{1, 8, 9}));           // clamped to the end
}

}  // namespace
}  // namespace params
