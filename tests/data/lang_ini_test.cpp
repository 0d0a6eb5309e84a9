// Checks the lang.ini that comes with the program: every text in both
// languages, and device descriptions that load, expand and link cleanly and
// offer custom numbers only to the devices that keep them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/MemIniFile.h"
#include "params/DeviceDescription.h"
#include "params/ItemMode.h"
#include "params/MappingFamily.h"
#include "params/PageEntries.h"
#include "params/TextFunctions.h"
#include "platform/rtl/Streams.h"

namespace {

// Falls back to the current directory when ESCTOOL_SOURCE_DIR is unset, so a run from the source
// root finds "./data/lang.ini".
std::string LangIniPath() {
  const char* source = std::getenv("ESCTOOL_SOURCE_DIR");
  return std::string(source ? source : ".") + "/data/lang.ini";
}

// The function-local static parses the file once, on the first call, and every test here then
// reads the same parsed copy through the returned reference.
const rtl::TMemIniFile& LangIni() {
  static const rtl::TMemIniFile store(LangIniPath());
  return store;
}

// Everything but "common" describes a device, so this is the list of device sections; erase_if
// drops every "common" entry, not just the first.
std::vector<std::string> DeviceSections() {
  std::vector<std::string> sections = LangIni().ReadSections();
  std::erase_if(sections, [](const std::string& s) { return s == "common"; });
  return sections;
}

// Key and section of every pair, as the file spells them.
struct Pair {
  std::string section, key;
};
// Reads the raw bytes instead of going through TMemIniFile so that each key is seen exactly as
// written in the file. Lines split on '\n' keep a trailing '\r' from CRLF text, but that only
// reaches the value after '=' and the text after ']', never a key or a section name. Pairs written
// before any section header get an empty section.
std::vector<Pair> PairsOfFile() {
  const rtl::TBytes bytes = rtl::ReadFileBytes(LangIniPath());
  std::istringstream lines(std::string(bytes.begin(), bytes.end()));
  std::vector<Pair> pairs;
  std::string line, section;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // The section name is the text between '[' and the first ']'; with no ']' at all, find gives
      // npos and substr takes the rest of the line.
      section = line.substr(1, line.find(']') - 1);
    } else if (const auto equals = line.find('='); equals != std::string::npos) {
      // The key is everything before the first '=', untrimmed, so "item1_min = 3" yields the key
      // "item1_min ".
      pairs.push_back({section, line.substr(0, equals)});
    }
  }
  return pairs;
}

// Takes the text by value so that lowering its case leaves the caller's string alone. Examples:
// "False" and "-1" pass; "", "-" and "1.0" fail.
bool IsBooleanText(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), ::tolower);
  if (text == "true" || text == "false") return true;
  if (!text.empty() && text[0] == '-') text.erase(0, 1);
  return !text.empty() && std::all_of(text.begin(), text.end(), ::isdigit);
}

// "tab3_group" with prefix "tab", numbers 1..6 and the suffix set.
bool IsNumberedKey(const std::string& key, const std::string& prefix, int most,
                   const std::set<std::string>& suffixes) {
  // Trace for "tab3_group" with prefix "tab": the underscore is at 4, the number is "3", n is 3
  // and the suffix is "group". "tab_group" fails because the underscore sits right at the end of
  // the prefix.
  if (!key.starts_with(prefix)) return false;
  const std::size_t underscore = key.find('_');
  if (underscore == std::string::npos || underscore == prefix.size()) return false;
  const std::string number = key.substr(prefix.size(), underscore - prefix.size());
  // The number is never empty here, because the underscore lies past the prefix. Rejecting a
  // leading zero ("tab03_icon") gives each page or item exactly one spelling.
  if (!std::all_of(number.begin(), number.end(), ::isdigit) || number[0] == '0') return false;
  const int n = std::stoi(number);
  return n >= 1 && n <= most && suffixes.contains(key.substr(underscore + 1));
}

// The allowed keys are the section-wide ones, the per-page keys tabN_* with N up to
// params::MaxPages, and the per-item keys itemN_* with N up to params::MaxItems; plain "tab",
// "item" and "max" are counts rather than numbered keys.
bool IsDescriptionKey(const std::string& key) {
  static const std::set<std::string> plain = {"name", "demo", "abouticon", "firmwareicon", "dataicon",
                                              "calcicon", "tab", "item", "max", "addon",
                                              "site_enabled", "site_cvalue", "site_evalue", "site_link",
                                              "site_chelp", "site_ehelp"};
  static const std::set<std::string> page = {"cname", "cdetail", "ename", "edetail", "icon", "group"};
  static const std::set<std::string> item = {
      "chelp", "cname", "cvalue", "ehelp", "ename", "evalue", "min", "max", "link", "locklink",
      "minlink", "maxlink", "cunit", "eunit", "cunit1", "eunit1", "cunit2", "eunit2", "mincustom",
      "maxcustom", "mode", "maxnode", "cdetail", "edetail"};
  return plain.contains(key) || IsNumberedKey(key, "tab", params::MaxPages, page) ||
         IsNumberedKey(key, "item", params::MaxItems, item);
}

// Two directions are checked: each text the program asks for exists under both the "chs" and "eng"
// prefixes, and each prefixed key in [common], listed here or not, has its counterpart in the
// other language.
TEST(SampleLangIni, EveryTextKeyExistsInBothLanguages) {
  // The text keys the program reads through the language prefix.
  const char* const keys[] = {
      "Title", "TabAbout", "TabFirmware", "TabData", "TabCale", "Basic", "StateGroup", "Esc", "Busy",
      "RecorderTable", "RecorderChart", "RecorderRpm", "RecorderVoltage", "RecorderCurrent", "RecorderAverage",
      "RecorderMaximum", "RecorderMinimum", "RecorderStart", "RecorderLoad", "RecorderPrint", "RecorderSave",
      "RecordTooLong",
      "SettingGroup", "Update", "Default", "UpdateHelp", "DefaultHelp", "Connect", "DisConnect",
      "Upgrade", "Version", "Info", "Controller", "Hardware", "Firmware", "UpgradeFirmware", "Process",
      "PORTAVEX1", "PORTAVEX2", "PORTAVEX3", "PORTAVEX4", "PORTAVEX5", "Color", "Rotation", "CW", "CCW",
      "Red", "Blue", "Green", "StartScan", "StopScan", "ReadChannel", "WriteChannel", "Channel1",
      "Channel8", "ChannelUF", "ChannelNotSelected", "ChannelSummary", "ReadSuccess", "File",
      "File_menu_english", "File_menu_chinese",
      "File_menu_export", "File_menu_import", "File_menu_print", "File_menu_style", "File_menu_version",
      "File_menu_demo", "File_menu_exit", "Device", "Device_menu_esc", "Device_menu_motor",
      "Device_menu_lcd", "Help", "Help_menu_help", "Help_menu_about", "Help_menu_history",
      "Help_menu_update", "Help_menu_dbupdate", "Desired_head_speed", "Teeth_of_main_gear",
      "Teeth_of_pinion", "Magnetic_poles", "Kv_of_motor", "Number_of_cells",
      "Battery_type_for_voltage_cell", "Battery_voltage", "Head_remainder_enough",
      "Should_set_governor_area", "Should_set_throttle_value", "Warning", "calc_help",
      "setting_suggestion", "ThrottleAmount", "MbRPM", "MotorPoles", "MainDriveGear", "DriveGearRatio",
      "RequiredRPM", "RequiredTH", "MotorDriveGear", "SettingDGR", "ThHigh", "ThLow", "InfoTitle",
      "btn_Ok", "btn_Cancel", "btn_Init", "btn_liner", "Mode", "parameter_error", "please_upgrade_soft",
      "setting_succ", "setting_fail", "default_succ", "default_fail", "upgrade_drive", "upgrade_succ",
      "upgrade_fail", "network_connect_fail", "importerror", "upgrade_controller_help",
      "exporterror", "description_parameter_error", "speed_range_error",
      "upgrade_hardware_help", "upgrade_firmware_help", "upgrade_version_help",
      "lcd_upgrade_controller_help", "lcd_upgrade_hardware_help", "lcd_upgrade_firmware_help",
      "lcd_upgrade_version_help", "export_top", "export_bottom", "export_title", "export_version",
      "export_input", "export_event", "export_driver", "export_date", "export_chassis", "export_nation",
      "export_tyres", "export_track", "export_track_items", "export_traction", "export_traction_items",
      "export_surface", "export_surface_items", "export_type", "export_type_items", "export_note",
      "export_ecs", "export_ecs_items", "export_motor", "export_rotor", "export_rotor_items",
      "export_endbell", "export_final", "export_battery", "About_title", "About_label1", "About_label2",
      "About_label3", "About_btncredits", "About_btnok", "UpdateTitle", "DBUpdateTitle", "UpdateNew",
      "DBUpdateNew", "UpdateAlready", "DBUpdateAlready", "UpdateInstall", "UpdateCancel",
      "langsaveerror", "recordsaveerror", "importreaderror", "recordloaderror", "langreaderror",
      "folderwriteerror", "upgradeloaderror"};
  const rtl::TMemIniFile& ini = LangIni();
  for (const char* key : keys) {
    for (const char* prefix : {"chs", "eng"}) {
      // The "<missing>" default tells an absent key apart from one that is present but empty; an
      // empty text passes.
      EXPECT_NE(ini.ReadString("common", std::string(prefix) + key, "<missing>"), "<missing>")
          << prefix << key;
    }
  }
  // Chinese keys whose English text is built in because it ends in a blank.
  const std::set<std::string> chineseOnly = {"export_controller", "export_hardware", "export_firmware", "lMode",
                                             "lName"};
  // Built from the raw pairs, so keys this test does not list are compared too; a key written
  // twice counts once in the set.
  std::set<std::string> chs, eng;
  for (const Pair& pair : PairsOfFile()) {
    if (pair.section != "common") continue;
    // substr(3) strips the language prefix: "engTitle" and "chsTitle" both become "Title".
    if (pair.key.starts_with("chs")) chs.insert(pair.key.substr(3));
    if (pair.key.starts_with("eng")) eng.insert(pair.key.substr(3));
  }
  for (const std::string& key : chs) {
    EXPECT_TRUE(eng.contains(key) || chineseOnly.contains(key)) << "no English text for " << key;
  }
  for (const std::string& key : eng) EXPECT_TRUE(chs.contains(key)) << "no Chinese text for " << key;
}

// Uses the raw pairs, so every key in a device section is checked, including any key written
// before the first header, which has an empty section.
TEST(SampleLangIni, DeviceSectionsUseOnlyDescriptionKeys) {
  for (const Pair& pair : PairsOfFile()) {
    if (pair.section == "common") continue;
    EXPECT_TRUE(IsDescriptionKey(pair.key)) << pair.section << ": " << pair.key;
  }
}

// The two languages must expand to the same number of entries so that one index picks the matching
// entry in either language. An index of -1 marks the mode selector's list.
void CheckOptionLists(const std::string& section, int index, const std::string& chinese,
                      const std::string& english) {
  const auto cn = params::ExpandValueList(chinese);
  const auto en = params::ExpandValueList(english);
  EXPECT_FALSE(en.empty()) << section << " item " << index;
  EXPECT_EQ(cn.size(), en.size()) << section << " item " << index << ": the languages differ";
}

// A select rule comes with a disable rule on the same
// trigger and target: the pages set the target whenever they show the
// settings, so a choice the list still offered would be overwritten.
void CheckLinkRules(const std::string& section, const params::VERSION& v, int index) {
  // As used below, a rule's fields are the trigger (fields[0]), the kind as a number (fields[1])
  // and the target item index (fields[2]). Pairs are compared as written text.
  std::set<std::pair<std::string, std::string>> disabled, selected;  // trigger and target
  for (const std::string& rule : params::ExpandValueList(v.items[index].link)) {
    const auto fields = params::SplitString(",", rule);
    // An ASSERT in a void helper returns from this helper only: the item's remaining rules go
    // unchecked, but the test moves on to the next item.
    ASSERT_EQ(fields.size(), 4u) << section << " item " << index << ": " << rule;
    const int target = std::stoi(fields[2]);
    // The target is bounds-checked before it is used to index v.items on the next line.
    ASSERT_TRUE(target >= 0 && target < v.item) << section << ": " << rule;
    const params::ItemMode targetMode = v.items[target].mode;
    EXPECT_TRUE(!params::IsTrackMode(targetMode) && !params::IsRowlessOrReadout(targetMode))
        << section << ": rule " << rule << " targets a parameter without an option list";
    const auto kind = static_cast<params::RuleKind>(std::stoi(fields[1]));
    if (kind == params::RuleKind::Disable) disabled.insert({fields[0], fields[2]});
    if (kind == params::RuleKind::Select) selected.insert({fields[0], fields[2]});
  }
  // Only one direction is required: a disable rule without a matching select rule passes.
  for (const auto& [trigger, target] : selected)
    EXPECT_TRUE(disabled.contains({trigger, target}))
        << section << " item " << index << ": the select rule on " << trigger << " leaves " << target
        << " open to a choice that the next read overwrites";
}

// The 64-point curve editor needs a lock index from 2 to 64: the default
// entry of the list an rpm-curve parameter takes its lock from.
void CheckLockDefault(const std::string& section, const params::VERSION& v, int index) {
  const params::ITEM& item = v.items[index];
  if (item.mode != params::ItemMode::RpmCurve) return;
  // Without a locklink, the lock comes from the item three places earlier, so item 7 takes its
  // lock from item 4; items 0 to 2 would give a negative index and fail the assertion below.
  const int lock = item.locklink.empty() ? index - 3 : std::stoi(item.locklink);
  ASSERT_TRUE(lock >= 0 && lock < v.item) << section << " item " << index;
  for (const std::string& valueList : {v.items[lock].cvalue, v.items[lock].evalue}) {
    const auto options = params::ExpandValueList(valueList);
    const auto marked = std::find_if(options.begin(), options.end(),
                                     [](const std::string& o) { return o.find("(*)") != std::string::npos; });
    // The default is the first entry marked "(*)". With no mark it counts as 0, which fails the 2
    // to 64 range, so every lock list needs a mark at entry 2 or later, in both languages.
    const long defaultIndex = marked == options.end() ? 0 : marked - options.begin();
    EXPECT_TRUE(defaultIndex >= 2 && defaultIndex <= 64) << section << " item " << index << ": lock " << defaultIndex;
  }
}

// Loads each device section through the program's own loader and checks the loaded description
// against the file, then checks that the item modes used across all sections cover 0 to 13.
TEST(SampleLangIni, EverySectionLoadsAndAllItemModesAreUsed) {
  std::set<int> modes;
  const std::vector<std::string> sections = DeviceSections();
  ASSERT_FALSE(sections.empty());
  for (const std::string& section : sections) {
    SCOPED_TRACE(section);
    // The empty default makes a missing "demo" key fail, so every section must carry one.
    EXPECT_TRUE(IsBooleanText(LangIni().ReadString(section, "demo", "")));
    params::DescriptionKey device;
    params::LoadedDescription loaded;
    params::LoadDeviceDescription(LangIni(), section, device, loaded);
    const params::VERSION& v = loaded.version;
    EXPECT_GE(v.tab, 1);
    EXPECT_GE(v.item, 1);
    // With -1 as the default, a missing "item" key fails, since the check above already requires
    // v.item to be at least 1.
    EXPECT_EQ(LangIni().ReadInteger(section, "item", -1), v.item);  // not clamped
    if (v.site.enabled) CheckOptionLists(section, -1, v.site.cvalue, v.site.evalue);

    std::set<int> listed;
    for (int t = 0; t < v.tab; ++t) {
      // Page keys are numbered from 1: page t is written as tab{t+1}_group.
      const std::string written = LangIni().ReadString(section, "tab" + std::to_string(t + 1) + "_group", "");
      if (!written.empty()) {
        EXPECT_EQ(v.tabs[t].group, written) << "page " << t + 1 << " has entries to skip";
      }
      // Entries that open a group box are headings, so only the other entries count as placing an
      // item on a page.
      for (const params::PageEntry& entry : params::PageEntries(v.tabs[t].group, v.item))
        if (!entry.opensGroupBox) listed.insert(entry.index);
    }
    for (int i = 0; i < v.item; ++i) {
      const params::ITEM& item = v.items[i];
      modes.insert(static_cast<int>(item.mode));
      EXPECT_TRUE(listed.contains(i)) << "item " << i << " is on no page";
      // A track bar with a real max (anything but "0") takes its range from min and max, so its
      // value lists are not checked; a track bar whose max is "0" still needs valid lists.
      const bool trackWithBounds = params::IsTrackMode(item.mode) && item.max != "0";
      if (!params::IsRowlessOrReadout(item.mode) && !trackWithBounds) {
        CheckOptionLists(section, i, item.cvalue, item.evalue);
      }
      CheckLinkRules(section, v, i);
      CheckLockDefault(section, v, i);
    }
  }
  // std::set<int> iterates in ascending order, so {13, 0, 1} is written as "0 1 13".
  // RecordProperty puts it into the test report.
  std::string used;
  for (const int mode : modes) used += (used.empty() ? "" : " ") + std::to_string(mode);
  RecordProperty("ItemModes", used);
  std::cout << "ItemMode values used: " << used << "\n";
  // Each mode from 0 to 13 must appear in some section, and the next check also requires some mode
  // outside that range.
  for (int mode = 0; mode <= 13; ++mode) EXPECT_TRUE(modes.contains(mode)) << "mode " << mode;
  EXPECT_TRUE(std::any_of(modes.begin(), modes.end(), [](int m) { return m < 0 || m > 13; }))
      << "no mode outside 0 to 13";
}

// The mapping family of the devices a section describes: the section is
// named after their controller, then the beginning of their hardware
// version (and of their firmware version).
params::MappingFamily FamilyOfSection(const std::string& section) {
  // The first word is taken as the controller and the second, when present, as the hardware; a
  // section without a blank passes an empty hardware.
  const std::vector<std::string> words = params::SplitString(" ", section);
  return params::FamilyOf(words[0], words.size() > 1 ? words[1] : "");
}

// Only the general family's devices keep a number entered for a custom
// entry; a description of another family that offered one would show the
// number and never write it.
TEST(SampleLangIni, OnlyGeneralFamilyDescriptionsOfferCustomNumbers) {
  // Collects the families that were actually checked; the final expectations require both the Car
  // and Series families, so the test cannot pass by finding no sections.
  std::set<params::MappingFamily> checked;
  for (const std::string& section : DeviceSections()) {
    const params::MappingFamily family = FamilyOfSection(section);
    if (params::StoresCustomValues(family)) continue;
    SCOPED_TRACE(section);
    checked.insert(family);
    params::DescriptionKey device;
    params::LoadedDescription loaded;
    params::LoadDeviceDescription(LangIni(), section, device, loaded);
    const params::VERSION& v = loaded.version;
    for (int i = 0; i < v.item; ++i) {
      SCOPED_TRACE("item " + std::to_string(i));
      const params::ITEM& item = v.items[i];
      EXPECT_FALSE(params::IsCustomValueMode(item.mode));
      const std::string key = "item" + std::to_string(i + 1);
      // Keys are numbered from 1, so item index 0 is checked as "item1_mincustom" and
      // "item1_maxcustom".
      for (const char* bound : {"_mincustom", "_maxcustom"})
        EXPECT_EQ(LangIni().ReadString(section, key + bound, "<missing>"), "<missing>") << bound;
      if (params::IsTableMode(item.mode)) continue;  // its custom entry opens the table editor
      // The Chinese list is searched for the Chinese word for "custom" and the English list for
      // "Custom", so no non-general device offers a custom entry in either language.
      for (const std::string& option : params::ExpandValueList(item.cvalue))
        EXPECT_EQ(option.find("自定义"), std::string::npos) << option;
      for (const std::string& option : params::ExpandValueList(item.evalue))
        EXPECT_EQ(option.find("Custom"), std::string::npos) << option;
    }
  }
  EXPECT_TRUE(checked.contains(params::MappingFamily::CarFamily));
  EXPECT_TRUE(checked.contains(params::MappingFamily::SeriesFamily));
}

TEST(SampleLangIni, DevicesFindTheirSectionsEveryWay) {
  struct Case {
    params::DescriptionKey device;
    const char* section;
  };
  // The last case expects an empty Chosen(), meaning no section was resolved for that device.
  const Case cases[] = {
      {{"CAR_ESC", "QV4-1BSD", "V3.1"}, "CAR_ESC QV4-1BSD V3.1"},                // exact
      {{"CAR_ESC", "QV4-1BSD", "V3.15"}, "CAR_ESC QV4-1BSD V3.1"},               // firmware prefix
      {{"CAR_ESC", "VALTORINE_456_A", "V1.0"}, "CAR_ESC VALTORINE_456_A V1"},
      {{"CAR_ESC", "VALTORINE_456_A", "V1.1A"}, "CAR_ESC VALTORINE_456_A V1"},
      {{"CAR_ESC", "QV4-ASD-2", "2.01"}, "CAR_ESC QV4-ASD"},                     // hardware prefix
      {{"AIRPLANE_V2", "A2.3", "2.0"}, "AIRPLANE_V2 A2"},                        // hardware prefix
      {{"AIRPLANE", "A1", "1.0"}, "AIRPLANE"},                                   // controller
      {{"AIRPLANE_ESC", "HW1", "FW1.0"}, "AIRPLANE_ESC"},
      {{"Corvanel_V4", "CV4", "1.2"}, "Corvanel_V4"},
      {{"BOAT_ESC", "B1", "1.0"}, "BOAT_ESC"},
      {{"CAR_ESC", "QV4-KZ", "1.0"}, ""},  // no description: defaults, no pages
  };
  for (const Case& c : cases) {
    // The same device key resolves against the shipped file, and Chosen() names the one section
    // that was picked.
    const auto sections = params::ResolveDescriptionSections(LangIni(), "", c.device);
    EXPECT_EQ(sections.Chosen(), c.section) << c.device.controller << " " << c.device.hardware;
  }
}

}  // namespace
