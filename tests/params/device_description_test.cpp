/*
 * Tests how a device description is found and read from an INI store: which section a name or a
 * controller, hardware and firmware key resolves to, what defaults and clamps the load applies,
 * how a page's group text becomes entries, and how loads on a worker thread hand their result
 * back. Most tests build an in-memory rtl::TMemIniFile from a literal and call the loader
 * directly. The threaded tests go through DeviceDescription, whose store provider is a lambda over
 * a shared pointer that the test swaps between loads.
 */
#include "params/DeviceDescription.h"
#include "params/PageEntries.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace params {
namespace {

// Loads into a fresh LoadedDescription, so each call starts from empty records; an empty name lets
// the device key choose the section.
LoadedDescription Load(const std::string& ini, const std::string& name = {},
                       DescriptionKey device = {"C", "H1", "F123"}) {
  const rtl::TMemIniFile store("", ini);
  LoadedDescription loaded;
  LoadDeviceDescription(store, name, device, loaded);
  return loaded;
}

TEST(DeviceDescription, ChoosesTheSectionFourWays) {
  struct Case {
    const char* what;
    std::string ini;
    std::string name;
    DescriptionKey device;
    DescriptionSections expected;
  };
  // Holds both a firmware-prefix section and a plain controller section, so each case shows which
  // of the four candidates gets filled and which stay empty.
  const std::string prefixAndController = "[C H1 F12]\ntab=1\n[C]\ntab=2\nitem=3\n";
  const Case cases[] = {
      {"firmware prefix and controller", prefixAndController, "", {"C", "H1", "F123"},
       {"", "C H1 F12", "", "C"}},
      {"exact", prefixAndController + "[C H1 F123]\n", "", {"C", "H1", "F123"},
       {"C H1 F123", "C H1 F123", "", "C"}},
      {"longest firmware prefix, also as first section", "[C H1 F12]\n[C H1 F1]\n", "", {"C", "H1", "F123"},
       {"", "C H1 F12", "", ""}},
      {"letter case", "[c h1 f123]\n", "", {"C", "H1", "F123"}, {"C H1 F123", "C H1 F123", "", ""}},
      {"hardware prefix of two characters or more", "[C H1]\n[C H]\n", "", {"C", "H1X", "F9"},
       {"", "", "C H1", ""}},
      {"one-character firmware gives no prefix", "[C H1 F]\n[C H1]\n", "", {"C", "H1", "F"},
       {"C H1 F", "", "C H1", ""}},
      {"no controller", prefixAndController, "", {"", "H1", "F123"}, {"", "", "", ""}},
      {"a name is taken as it stands", prefixAndController, "Missing", {"C", "H1", "F123"},
       {"Missing", "", "", ""}},
  };
  for (const Case& c : cases) {
    const rtl::TMemIniFile store("", c.ini);
    // The four fields are separate candidates. With [C H1 F123] present, the exact and
    // firmware-prefix fields both name it, since the full firmware counts as its own longest
    // prefix. A given name fills only the exact field and is not checked against the store.
    const DescriptionSections got = ResolveDescriptionSections(store, c.name, c.device);
    EXPECT_EQ(got.exact, c.expected.exact) << c.what;
    EXPECT_EQ(got.firmwarePrefix, c.expected.firmwarePrefix) << c.what;
    EXPECT_EQ(got.hardwarePrefix, c.expected.hardwarePrefix) << c.what;
    EXPECT_EQ(got.controller, c.expected.controller) << c.what;
  }
}

// Values come from one section only: the prefix section wins over [C], and nothing of [C] is
// merged in.
TEST(DeviceDescription, ReadsOnlyTheChosenSection) {
  const std::string ini = "[C H1 F12]\ntab=1\ntab1_cname=Prefix\n[C]\ntab=2\nitem=3\n";
  const LoadedDescription fromPrefix = Load(ini);
  EXPECT_EQ(fromPrefix.version.tab, 1);
  EXPECT_EQ(fromPrefix.version.item, 0);  // not the 3 of section C
  EXPECT_EQ(fromPrefix.version.tabs[0].cname, "Prefix");

  DescriptionKey device{"C", "H1", "F123"};
  const rtl::TMemIniFile store("", ini);
  LoadedDescription byName;
  LoadDeviceDescription(store, "Missing", device, byName);
  // Loading by name writes that name back into the key's controller, even though no such section
  // exists and every count stays 0.
  EXPECT_EQ(device.controller, "Missing");
  EXPECT_EQ(byName.version.tab, 0);

  const LoadedDescription noDevice = Load(ini, "", {"", "", ""});
  EXPECT_EQ(noDevice.version.tab, 0);
  EXPECT_EQ(noDevice.version.item, 0);
  EXPECT_EQ(noDevice.version.max, 0);
}

// A missing max takes the item count, and a missing first-page group lists every item. Each
// missing text gets a numbered default in each language.
TEST(DeviceDescription, FillsDefaultsAndTheDefaultGroup) {
  const LoadedDescription loaded = Load(
      "[C]\ntab=2\nitem=6\nabouticon=images/about.png\nsite_enabled=2\n"
      "item2_mode=8\nitem3_mode=12\nitem4_mode=9\nitem5_mode=9\nitem5_maxnode=32\nitem6_mode=0x0A\n");
  const VERSION& v = loaded.version;
  EXPECT_EQ(loaded.icons.about, "images/about.png");
  EXPECT_EQ(v.max, 6);
  // site_enabled is read as a number: 2 turns it on, while "yes" further down reads as off.
  EXPECT_TRUE(v.site.enabled);
  EXPECT_EQ(v.tabs[0].group, "0,1,2,3,4,5");
  EXPECT_EQ(v.tabs[1].group, "");
  EXPECT_EQ(v.tabs[0].cname, "标签 1");
  EXPECT_EQ(v.tabs[1].edetail, "Detail 2");
  EXPECT_EQ(v.items[0].chelp, "帮助 1");
  EXPECT_EQ(v.items[2].ename, "Item 3");
  EXPECT_EQ(v.items[0].min, "0");
  EXPECT_EQ(v.items[0].maxcustom, "0");
  const ItemMode modes[] = {ItemMode::Hidden,   ItemMode::ByteCurve, ItemMode::FrequencyCurve,
                            ItemMode::RpmCurve, ItemMode::RpmCurve,  ItemMode::Readout};
  // Each maxnode is a default for its mode unless the section sets one; item 5's 32 replaces the
  // 64 its mode would give.
  const int maxnodes[] = {0, 16, 16, 64, 32, 0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(v.items[i].mode, modes[i]) << i;
    EXPECT_EQ(v.items[i].maxnode, maxnodes[i]) << i;
  }

  // Numbers may be written in hex, so 0x14 reads as 20.
  const LoadedDescription other = Load("[C]\ntab=1\nitem=2\nmax=0x14\nsite_enabled=yes\ntab1_group=1\n");
  EXPECT_EQ(other.version.max, 20);
  EXPECT_FALSE(other.version.site.enabled);
  EXPECT_EQ(other.version.tabs[0].group, "1");
}

// A mode number the program does not name is kept as it stands (the pages
// show it as an option list).
TEST(DeviceDescription, KeepsModeNumbersBeyondTheNamedOnes) {
  // Includes a negative number and INT_MAX, which the load neither clamps nor rejects.
  const VERSION v = Load("[C]\nitem=3\nitem1_mode=14\nitem2_mode=-3\nitem3_mode=2147483647\n").version;
  const int modes[] = {14, -3, std::numeric_limits<int>::max()};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(static_cast<int>(v.items[i].mode), modes[i]) << i;
    EXPECT_EQ(v.items[i].maxnode, 0) << i;
  }
}

TEST(DeviceDescription, ClampsCountsAndKeepsOnlyValidGroupEntries) {
  // Counts clamp to MaxPages and MaxItems, and max follows the clamped item count. In the group,
  // negative numbers are dropped while the "-" openers stay.
  const VERSION big = Load("[C]\ntab=9\nitem=55\ntab1_group=-,0,-3,1,-,-12\n").version;
  EXPECT_EQ(big.tab, MaxPages);
  EXPECT_EQ(big.item, MaxItems);
  EXPECT_EQ(big.max, MaxItems);
  EXPECT_EQ(big.tabs[0].group, "-,0,1,-");
  // The last record still gets its default name, so MaxItems is 40 here.
  EXPECT_EQ(big.items[MaxItems - 1].ename, "Item 40");

  const VERSION negative = Load("[C]\ntab=-1\nitem=-4\n").version;
  EXPECT_EQ(negative.tab, 0);
  EXPECT_EQ(negative.item, 0);
  EXPECT_EQ(negative.tabs[0].group, "");

  // Counts beyond 32 bits clamp like any other large count.
  const VERSION huge = Load("[C]\ntab=99999999999\nitem=99999999999\nmax=99999999999\n").version;
  EXPECT_EQ(huge.tab, MaxPages);
  EXPECT_EQ(huge.item, MaxItems);
  // max is clamped only to the int range, not to MaxItems.
  EXPECT_EQ(huge.max, std::numeric_limits<int>::max());

  // Entries are trimmed. Letters, numbers not below the item count of 3, negatives and doubled
  // signs are dropped. A group with no valid entry becomes empty.
  const VERSION junk = Load("[C]\ntab=2\nitem=3\ntab1_group= 0, 1 ,a,99,-1,--2,-\ntab2_group=x\n").version;
  EXPECT_EQ(junk.tabs[0].group, "0,1,-");
  EXPECT_EQ(junk.tabs[1].group, "");
}

}  // namespace

// Entries as their group text shows them, in a failure's message.
void PrintTo(const PageEntry& entry, std::ostream* out) { *out << PageGroupText({entry}); }

namespace {

// `entry` and `count - 1` more, joined by ",".
std::string Repeated(const std::string& entry, int count) {
  // A count of 1 or less gives the entry once, with no separator.
  std::string text = entry;
  for (int k = 1; k < count; ++k) text += "," + entry;
  return text;
}

// PageEntries(group, itemCount) returns boxes and indices in order. The million-entry groups check
// that the same rules hold at scale, each shrinking to a few entries.
TEST(PageEntries, KeepsOpenersAndIndicesBelowTheItemCount) {
  const PageEntry box{true, -1};
  auto at = [](int index) { return PageEntry{false, index}; };
  // Past the bounds: a million "-" around the rows, one index a million
  // times, and a million entries naming every parameter in turn.
  static const std::string kOpeners = Repeated("-", 1'000'000) + ",0,1," + Repeated("-", 1'000'000),
                           kOneIndex = Repeated("2", 1'000'000), kEveryIndex = Repeated("-,0,1,2", 250'000);
  struct Case {
    const char* group;
    std::vector<PageEntry> entries;
  } cases[] = {
      {"-,0,1,-,2", {box, at(0), at(1), box, at(2)}},
      {" 0 , 1 ,\t-\t", {at(0), at(1), box}},       // trimmed
      {"0,,a,1a,1 2,+1,-1,--,5,3", {at(0)}},           // empty, letters, inner blank, signs, 5 and 3 not below 3
      {"99999999999,02", {at(2)}},                     // beyond 32 bits; leading zero is still an index
      {"", {}},
      {"-,-,0,-,a,5,-,1,-", {box, at(0), box, at(1), box}},  // a run of "-" opens one box, skipped entries between too
      {"1,0,1,1,-,1,0,0,2", {at(1), at(0), at(1), box, at(0), at(2)}},  // a parameter twice per page at most
      {kOpeners.c_str(), {box, at(0), at(1), box}},
      {kOneIndex.c_str(), {at(2), at(2)}},
      {kEveryIndex.c_str(), {box, at(0), at(1), at(2), box, at(0), at(1), at(2), box}},
  };
  // Only the first 40 characters of the group go into the failure message, since the long groups
  // would flood it.
  for (const Case& c : cases) {
    EXPECT_EQ(PageEntries(c.group, 3), c.entries) << std::string(c.group).substr(0, 40);
  }
  // PageGroupText writes entries back as text without checking indices against any item count, so
  // 12 is kept.
  EXPECT_EQ(PageGroupText({box, at(0), at(12)}), "-,0,12");
}

// Loading again into the same LoadedDescription with smaller counts only lowers the counts;
// records past them keep their earlier texts.
TEST(DeviceDescription, KeepsRecordsBeyondTheNewCounts) {
  DescriptionKey device{"C", "", ""};
  LoadedDescription loaded;
  const rtl::TMemIniFile five("", "[C]\ntab=5\nitem=1\ntab4_cname=Four\ntab5_cname=Five\n");
  LoadDeviceDescription(five, "", device, loaded);
  const rtl::TMemIniFile three("", "[C]\ntab=3\nitem=1\n");
  LoadDeviceDescription(three, "", device, loaded);
  EXPECT_EQ(loaded.version.tab, 3);
  EXPECT_EQ(loaded.version.tabs[3].cname, "Four");
  EXPECT_EQ(loaded.version.tabs[4].cname, "Five");
}

// A [common] section without counts sits beside a device section of 40 named items and the given
// page count. Rounds therefore differ in tab, while item and names stay the same.
std::string DeviceSection(int tabs) {
  std::string ini = "[common]\nlang=1\n[ESC HW1]\ncalcicon=calc.png\nitem=40\ntab=" + std::to_string(tabs) + "\n";
  for (int i = 1; i <= 40; ++i) ini += "item" + std::to_string(i) + "_ename=Param " + std::to_string(i) + "\n";
  return ini;
}

// The worker loads into its copy while the UI thread keeps reading the
// description, writes to the store and replaces it (a language switch).
TEST(DeviceDescription, BackgroundLoadIsTakenInOnTheUiThread) {
  // The provider lambda captures store by reference, so swapping the pointer between rounds
  // changes what the next provider call returns.
  auto store = std::make_shared<rtl::TMemIniFile>("", DeviceSection(2));
  std::vector<std::string> appliedIcons;
  const std::thread::id uiThread = std::this_thread::get_id();
  // The icon callback checks that it runs on the test's own thread and records one calc icon per
  // load taken in.
  DeviceDescription description([&store] { return store; },
                                [&](const DescriptionIcons& icons) {
                                  EXPECT_EQ(std::this_thread::get_id(), uiThread);
                                  appliedIcons.push_back(icons.calc);
                                });

  for (int round = 0; round < 20; ++round) {
    description.StartBackgroundLoad({"ESC", "HW1", "FW1"});
    // Round 0 sees an empty description; later rounds still see the 40 items from the round
    // before.
    EXPECT_EQ(description.Version().item, round == 0 ? 0 : 40);  // untouched until taken in
    store->WriteInteger("common", "cacl1", round);
    // The store is written to and then replaced while the worker may still be loading, as a
    // language switch would do.
    store = std::make_shared<rtl::TMemIniFile>("", DeviceSection(2 + round % 3));
    while (!description.DescriptionLoaded()) std::this_thread::yield();
    EXPECT_EQ(description.Version().item, 40);
    EXPECT_EQ(description.Version().items[39].ename, "Param 40");
  }
  // One callback per round: each of the 20 loads is taken in exactly once.
  EXPECT_EQ(appliedIcons.size(), 20u);
  EXPECT_EQ(appliedIcons.back(), "calc.png");
}

TEST(DeviceDescription, AFailedBackgroundLoadHandsBackItsErrorAndTheOldDescription) {
  LoadedDescription current;
  current.version.item = 7;
  MyThread thread(
      [](LoadedDescription& loaded) {
        loaded.version.item = 9;
        throw std::runtime_error("store went away");
      },
      current);
  // TakeResult waits for the worker. The thrown message comes back as the error, and the
  // description handed back still holds current's 7, not the 9 the loader wrote before throwing.
  const MyThread::Result result = thread.TakeResult();
  EXPECT_TRUE(thread.Finished());
  EXPECT_EQ(result.error, "store went away");
  EXPECT_EQ(result.description.version.item, 7);
}

// Two background loads and one direct load on the same object run one after another.
TEST(DeviceDescription, LoadsDoNotOverlap) {
  auto store = std::make_shared<rtl::TMemIniFile>("", DeviceSection(3));
  DeviceDescription description([&store] { return store; }, {});
  DescriptionKey device{"ESC", "HW1", "FW1"};
  description.StartBackgroundLoad(device);
  description.StartBackgroundLoad(device);  // waits for the first
  description.LoadDeviceDescription("common", device);  // ends the second, then loads at once
  EXPECT_TRUE(description.DescriptionLoaded());
  EXPECT_EQ(device.controller, "common");
  // [common] has no tab key, so the page count drops to 0.
  EXPECT_EQ(description.Version().tab, 0);
  EXPECT_EQ(description.Version().items[39].ename, "Param 40");  // left from the background load
}

}  // namespace
}  // namespace params
