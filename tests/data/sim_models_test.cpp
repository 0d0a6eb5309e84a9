// Checks every simulated device against its description in the lang.ini that
// comes with the program, with the rules by which the settings mapping fills
// the option lists from a device's value, maximum and default bytes: no list
// may raise the parameter error, every value must be selectable, and what is
// selected must be written back as the same byte. The sample settings
// databases list the simulated models and describe what they offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/rtl/MemIniFile.h"
#include "device/DeviceInfoBlock.h"
#include "params/DeviceDescription.h"
#include "params/PagePlan.h"
#include "params/TextFunctions.h"
#include "platform/hid/SimModels.h"
#include "platform/rtl/Streams.h"

namespace {

using params::ItemMode;

// Falls back to "." when ESCTOOL_SOURCE_DIR is unset, like the other data tests.
std::string SourceFile(const std::string& path) {
  const char* source = std::getenv("ESCTOOL_SOURCE_DIR");
  return std::string(source ? source : ".") + "/" + path;
}

// The function-local static parses the file once and shares it across every test in this file.
const rtl::TMemIniFile& ShippedLangIni() {
  static const rtl::TMemIniFile store(SourceFile("data/lang.ini"));
  return store;
}

// This is the test's own grouping of devices; it decides which rules CheckItem applies to each
// parameter.
enum class Family { FixedAirplane, FixedAirplaneV2, Car, Series, General };

// Positions count from 1. At("QV4-1BSD", 7, "SD") compares indexes 6 and 7 and is true. The size
// test keeps compare from reading past the end.
bool At(const std::string& text, std::size_t position, const std::string& part) {
  return text.size() >= position - 1 + part.size() && text.compare(position - 1, part.size(), part) == 0;
}

// The order of the checks matters: the aircraft controllers are matched first, and any CAR_ESC
// hardware that is not VALTORINE_456… or a QV4 "SD"/"BSD" variant falls through to General.
Family FamilyOf(const std::string& c, const std::string& h) {
  if (c == "AIRPLANE" || c == "AIRPLANE_PID") return Family::FixedAirplane;
  if (c == "AIRPLANE_V2" || c == "AIRPLANE_PID_V2") return Family::FixedAirplaneV2;
  // The "SD" or "BSD" part may start at position 6 or 7: "QV4-ASD-2" matches "SD" at 6, and
  // "QV4-1BSD" matches "SD" at 7 and "BSD" at 6.
  bool sd = At(h, 1, "QV4") && (At(h, 6, "SD") || At(h, 7, "SD") || At(h, 6, "BSD") || At(h, 7, "BSD"));
  if (c == "CAR_ESC" && (At(h, 1, "VALTORINE_456") || sd)) return Family::Car;
  for (const char* series : {"Corvanel_HV_V4.1", "Corvanel_HV_V4", "Corvanel_V4", "Corvanel_V4_FL", "TESSIM_V5"})
    if (c == series) return Family::Series;
  return Family::General;
}

// The program's fixed default and maximum of the aircraft families' lists.
struct FixedRow {
  int defaultIndex, maximum;
};
// One row per parameter, in item order; CheckFixed checks only this many items (7 for the first
// family, 8 for the V2 family), each as enabled.
const std::vector<FixedRow> kFixedAirplane = {{0, 2}, {0, 2}, {0, 2}, {2, 3}, {0, 2}, {1, 3}, {0, 2}};
const std::vector<FixedRow> kFixedAirplaneV2 = {{1, 3}, {0, 2}, {0, 3}, {0, 3}, {0, 2}, {1, 3}, {1, 3}, {1, 2}};

// One option list as the mapping leaves it.
struct Filled {
  std::string fault;  // empty when the list fits
  // An index into entries; it is filled in even when fault is set.
  int selected = 0;
  std::vector<std::string> entries;
};

// Trims to max + 1 entries and drops the description's own default mark.
std::vector<std::string> Trimmed(std::vector<std::string> entries, int maximum) {
  // A maximum of 2 keeps at most 3 entries. Only the first "(*)" is handled, and it is cut
  // together with everything after it, so "High(*)" becomes "High"; a mark at the start leaves an
  // empty entry, which FillList treats as a missing default.
  if (static_cast<int>(entries.size()) > maximum + 1) entries.resize(static_cast<std::size_t>(maximum + 1));
  auto marked = std::find_if(entries.begin(), entries.end(),
                             [](const std::string& e) { return e.find("(*)") != std::string::npos; });
  if (marked != entries.end()) marked->erase(marked->find("(*)"));
  return entries;
}

// Trace: options A B C D, default 1, value 2, maximum 2, enabled. The list is trimmed to 3
// entries, 3 is neither below 2 nor below 2, entry 1 exists, and 2 is selected. A disabled list
// skips the size rule but still needs its default entry.
Filled FillList(const std::vector<std::string>& options, int defaultIndex, int value, int maximum, bool enabled) {
  if (defaultIndex > maximum) return {"default above maximum", 0, {}};
  Filled f{"", 0, Trimmed(options, maximum)};
  const int count = static_cast<int>(f.entries.size());
  if (enabled && (count < maximum || count < value))
    f.fault = "list of " + std::to_string(count) + " for maximum " + std::to_string(maximum) + ", value " +
              std::to_string(value);
  else if (defaultIndex < 0 || defaultIndex >= count || f.entries[static_cast<std::size_t>(defaultIndex)].empty())
    f.fault = "no default entry " + std::to_string(defaultIndex);
  // Falls back from the value to the default to the last entry: with 3 entries, value 7 and
  // default 1, entry 1 is selected. An empty list gives -1, which the next line reports.
  f.selected = value < count ? value : defaultIndex < count ? defaultIndex : count - 1;
  if (f.selected < 0) f.fault = "negative index " + std::to_string(f.selected);
  return f;
}

// Reads the number before the first '%'; atoi gives 0 when the text has no leading digits, so "80%
// high" gives 80 and "Off" gives 0.
int PercentOf(const std::string& entry) { return std::atoi(entry.substr(0, entry.find('%')).c_str()); }

// A substring search, so a search for 5 also matches an entry "25%" if that entry comes first.
int FirstContaining(const std::vector<std::string>& entries, int percent) {
  const std::string text = std::to_string(percent) + "%";
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].find(text) != std::string::npos) return static_cast<int>(i);
  return -1;
}

// Here the bytes are percentages rather than indexes. Trace: entries "0%" "50%" "100%", maximum
// 100, value 50: the last entry gives 100, both the value and the default are found, and entry 1
// is selected.
Filled FillPercentList(const std::vector<std::string>& options, int defaultPercent, int value, int maximum,
                       bool enabled) {
  if (defaultPercent > maximum) return {"default above maximum", 0, {}};
  Filled f{"", 0, Trimmed(options, maximum)};
  const int limit = PercentOf(f.entries.back());
  if (enabled && (limit < maximum || value > limit)) {
    f.fault = "percent list up to " + std::to_string(limit) + " for maximum " + std::to_string(maximum);
  } else if (FirstContaining(f.entries, defaultPercent) < 0) {
    f.fault = "no default entry " + std::to_string(defaultPercent) + "%";
  } else if (FirstContaining(f.entries, value) < 0) {
    f.fault = "no entry " + std::to_string(value) + "%";
  }
  // -1 is clamped to 0 so that the caller can always index entries, even when a fault has been
  // recorded.
  f.selected = std::max(FirstContaining(f.entries, value), 0);
  return f;
}

// The track bar's range as the page builder sets it.
std::pair<int, int> TrackRange(const params::ITEM& item) {
  // A max other than "0" gives min..max; otherwise the range runs from the first to the last
  // English option, so a list running 10 … 90 gives 10 to 90.
  if (item.max != "0") return {std::atoi(item.min.c_str()), std::atoi(item.max.c_str())};
  const auto options = params::ExpandValueList(item.evalue);
  return {std::atoi(options.front().c_str()), std::atoi(options.back().c_str())};
}

// Big-endian 16-bit word: the bytes 0x01 0x2C read as 300.
int Word(const hid::Bytes& image, int offset) {
  return image[static_cast<std::size_t>(offset)] << 8 | image[static_cast<std::size_t>(offset) + 1];
}

// Holds references, so the description, the model's layout and the image must outlive the check.
// Call Faults once per object, since faults_ and the curve counter keep accumulating.
class ImageCheck {
 public:
  ImageCheck(const params::VERSION& v, Family family, const hid::SimModel& model, const hid::Bytes& image)
      : v_(v), family_(family), l_(model.layout), image_(image) {}

  std::vector<std::string> Faults() {
    if (family_ == Family::FixedAirplane || family_ == Family::FixedAirplaneV2) {
      CheckFixed(family_ == Family::FixedAirplane ? kFixedAirplane : kFixedAirplaneV2);
      return faults_;
    }
    // The count byte holds the number of modes minus one (2 means 3 modes), and the byte after it
    // holds the number of parameters.
    const int modes = Byte(l_.countOffset) + 1, parameters = Byte(l_.countOffset + 1);
    if (v_.site.enabled && static_cast<int>(params::ExpandValueList(v_.site.evalue).size()) != modes)
      Fault(-1, "the mode selector lists another number of modes than " + std::to_string(modes));
    if (parameters > v_.max)
      Fault(-1, "reports " + std::to_string(parameters) + " parameters, accepts " + std::to_string(v_.max));
    // Items past the reported parameter count are checked as disabled, so their lists need not
    // cover the maximum or the value.
    for (int i = 0; i < v_.item; ++i) CheckItem(i, i < parameters);
    return faults_;
  }

 private:
  int Byte(int offset) const { return image_[static_cast<std::size_t>(offset)]; }
  void Fault(int item, const std::string& text) {
    faults_.push_back((item >= 0 ? "item " + std::to_string(item) + ": " : "") + text);
  }

  // Both languages' lists, filled and written back as the selected index plus `offset`.
  void CheckList(int i, int defaultIndex, int maximum, int offset, bool enabled) {
    const params::ITEM& item = v_.items[static_cast<std::size_t>(i)];
    // One value byte per item, at valueOffset + i. The first fault ends the check, so each item
    // reports at most one fault here.
    const int value = Byte(l_.valueOffset + i);
    for (const std::string& valueList : {item.cvalue, item.evalue}) {
      Filled f = FillList(params::ExpandValueList(valueList), defaultIndex, value - offset, maximum, enabled);
      if (!f.fault.empty()) return Fault(i, f.fault);
      // With min 10 as the offset, a stored 13 becomes value 3, selects entry 3 and must write
      // back 3 + 10 = 13.
      if (f.selected + offset != value) return Fault(i, "writes back " + std::to_string(f.selected + offset));
    }
  }

  void CheckPercentList(int i, bool enabled) {
    const params::ITEM& item = v_.items[static_cast<std::size_t>(i)];
    const int value = Byte(l_.valueOffset + i);
    for (const std::string& valueList : {item.cvalue, item.evalue}) {
      // The default and maximum bytes are passed as percentages, to be compared with the numbers
      // in the entries.
      Filled f = FillPercentList(params::ExpandValueList(valueList), Byte(l_.defaultOffset + i), value,
                                 Byte(l_.maximumOffset + i), enabled);
      if (!f.fault.empty()) return Fault(i, f.fault);
      // The value written back is the percentage parsed from the selected entry's text.
      int written = PercentOf(f.entries[static_cast<std::size_t>(f.selected)]);
      if (written != value) return Fault(i, "writes back " + std::to_string(written));
    }
  }

  void CheckTrack(int i) {
    auto [low, high] = TrackRange(v_.items[static_cast<std::size_t>(i)]);
    const int value = Byte(l_.valueOffset + i);
    // A track bar has no list, so only its range is checked.
    if (value < low || value > high) Fault(i, "track value " + std::to_string(value) + " outside its range");
  }

  // The k-th frequency curve's 64 bytes at V + 544 + 64k, in the range its
  // editor scales: 1 to 32 for the brake frequency, else 2 to 64.
  void CheckFrequencyCurve(int i) {
    const bool brake = v_.items[static_cast<std::size_t>(i)].cname == "刹车频率";
    const int low = brake ? 1 : 2, high = brake ? 32 : 64;
    // k is this item's place among the FrequencyCurve items met so far, so the second curve starts
    // at valueOffset + 608.
    const int curve = l_.valueOffset + 544 + 64 * frequencyCurves_++;
    for (int point = 0; point < 64; ++point)
      if (Byte(curve + point) < low || Byte(curve + point) > high)
        return Fault(i, "frequency curve point " + std::to_string(point) + " is " + std::to_string(Byte(curve + point)) +
                            ", outside " + std::to_string(low) + " to " + std::to_string(high));
  }

  void CheckCustom(int i, ItemMode mode) {
    const params::ITEM& item = v_.items[static_cast<std::size_t>(i)];
    // The custom range and value are 16-bit words: for item 3, low is at maximumOffset + 22, high
    // at maximumOffset + 54 and the value at valueOffset + 22.
    const int low = Word(image_, l_.maximumOffset + 16 + 2 * i), high = Word(image_, l_.maximumOffset + 48 + 2 * i);
    const int value = Word(image_, l_.valueOffset + 16 + 2 * i);
    if (low != std::atoi(item.mincustom.c_str()) || high != std::atoi(item.maxcustom.c_str()))
      Fault(i, "custom range differs from the description");
    if (value < low || value > high) Fault(i, "custom value outside its range");
    if (mode != ItemMode::CustomInteger && mode != ItemMode::CustomTenths)
      Fault(i, "custom value on a mode " + std::to_string(static_cast<int>(mode)) + " item");
  }

  void CheckItem(int i, bool enabled) {
    const params::ITEM& item = v_.items[static_cast<std::size_t>(i)];
    const ItemMode mode = item.mode;
    const int min = std::atoi(item.min.c_str());
    const int maximum = Byte(l_.maximumOffset + i), defaultByte = Byte(l_.defaultOffset + i);
    const bool custom = mode == ItemMode::CustomInteger || mode == ItemMode::CustomTenths;
    // Hidden and readout items show no list, so they have nothing to fill.
    if (mode == ItemMode::Hidden || mode == ItemMode::Readout) return;
    if (mode == ItemMode::PercentList) return CheckPercentList(i, enabled);
    // In the General family every list stores plain indexes, with no min offset, and custom items
    // also have their word ranges checked.
    if (family_ == Family::General) {
      CheckList(i, defaultByte, maximum, 0, enabled);
      if (custom) CheckCustom(i, mode);
      return;
    }
    if (mode == ItemMode::TrackBar || mode == ItemMode::TrackBarAlt) return CheckTrack(i);
    // There is no return here: a frequency curve's item is also checked as an option list below.
    if (mode == ItemMode::FrequencyCurve) CheckFrequencyCurve(i);
    // For these modes (and any mode numbered above PercentList) the byte stores the index plus
    // min, so with min 5 a byte of 8 selects entry 3.
    const bool offsetItem = mode == ItemMode::OptionList || mode == ItemMode::OptionListAlt || custom ||
                            mode > ItemMode::PercentList;
    const int offset = offsetItem ? min : 0;
    // Only the Car family stores its non-custom defaults with the offset: with min 5 a default
    // byte of 7 becomes index 2. Other families store the default as a plain index.
    const bool offsetDefault = family_ == Family::Car && !custom;
    CheckList(i, offsetDefault ? defaultByte - offset : defaultByte, maximum, offset, enabled);
  }

  void CheckFixed(const std::vector<FixedRow>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i)
      CheckList(static_cast<int>(i), rows[i].defaultIndex, rows[i].maximum, 0, true);
  }

  const params::VERSION& v_;
  Family family_;
  const hid::SimImageLayout& l_;
  const hid::Bytes& image_;
  std::vector<std::string> faults_;
  int frequencyCurves_ = 0;
};

TEST(SimulatedModels, FitTheirDescriptions) {
  for (const hid::SimModel& model : hid::SimModels()) {
    SCOPED_TRACE(model.name);
    params::DescriptionKey device{model.controller, model.hardware, model.firmware};
    params::LoadedDescription loaded;
    // The empty section name has the loader resolve the section from the device key.
    params::LoadDeviceDescription(ShippedLangIni(), "", device, loaded);
    const params::VERSION& v = loaded.version;
    ASSERT_GT(v.item, 0) << "no description";
    EXPECT_EQ(static_cast<int>(model.parameters.size()), v.item);

    // The boat model reports more parameters than its description accepts.
    std::vector<std::string> expected;
    if (model.name == "BOAT_ESC") expected = {"reports 4 parameters, accepts 3"};
    const Family family = FamilyOf(model.controller, model.hardware);
    // Both the stored and the factory image of every mode must give exactly the expected faults.
    for (int mode = 0; mode < model.modes; ++mode) {
      for (bool factory : {false, true}) {
        const hid::Bytes image = hid::SimSettingsImage(model, mode, factory);
        EXPECT_EQ(ImageCheck(v, family, model, image).Faults(), expected)
            << "mode " << mode << (factory ? " factory" : " stored");
      }
    }
  }
}

// The readouts of a simulated car controller's record page are those a
// real one reports: temperatures in whole degrees, voltage in tenths.
TEST(SimulatedModels, ReportReadoutsARealControllerCould) {
  // The CAR_ESC model must exist, since the result of the lookup is dereferenced without a check.
  const hid::SimModel& model = *hid::FindSimModel("CAR_ESC");
  params::DescriptionKey device{model.controller, model.hardware, model.firmware};
  params::LoadedDescription loaded;
  params::LoadDeviceDescription(ShippedLangIni(), "", device, loaded);
  const hid::Bytes block = hid::SimInfoBlock(model);
  device::InfoBlock info{};
  // The info block starts zeroed, then the simulated block is copied over its beginning.
  std::copy(block.begin(), block.end(), info.begin());
  params::PlanInputs inputs;
  inputs.chinese = false;
  std::string extra;
  device::TakeDeviceData(model.controller, model.hardware, info, inputs.deviceData, extra);
  std::vector<std::string> shown;
  // Readouts are the controls whose text has "°C" or ends in " V"; 45 °C is 45 × 9/5 + 32 = 113.00
  // °F.
  for (const auto& control : params::PlanParameterPages(loaded.version, inputs).controls)
    if (control.text.find("°C") != std::string::npos || control.text.ends_with(" V")) shown.push_back(control.text);
  EXPECT_EQ(shown, (std::vector<std::string>{"45 °C / 113.00 °F", "38 °C / 100.40 °F", "12.60 V"}));
}

TEST(SimulatedModels, EveryDescribedModelIsSimulated) {
  for (const std::string& section : ShippedLangIni().ReadSections()) {
    if (section == "common") continue;
    const std::string controller = section.substr(0, section.find(' '));
    bool simulated = std::any_of(hid::SimModels().begin(), hid::SimModels().end(), [&](const hid::SimModel& m) {
      params::DescriptionKey device{m.controller, m.hardware, m.firmware};
      // A model counts only if its resolution picks exactly this section; a model that resolves to
      // another section does not.
      return params::ResolveDescriptionSections(ShippedLangIni(), "", device).Chosen() == section;
    });
    EXPECT_TRUE(simulated) << section;
  }
}

// A firmware version a sample settings database offers, with the device
// it is offered for.
struct OfferedVersion {
  std::string controller, hardware, version;
};

// Each line is read as a verb and a name, and only these two words are kept. "splash" sets the
// current controller, "controller" sets the hardware, and "software" records a version under the
// latest of both, so the order of lines matters.
std::vector<OfferedVersion> SampleDatabaseVersions() {
  const rtl::TBytes bytes = rtl::ReadFileBytes(SourceFile("data/sample_databases.txt"));
  std::istringstream recipe(std::string(bytes.begin(), bytes.end()));
  std::vector<OfferedVersion> offered;
  std::string controller, hardware;
  for (std::string line; std::getline(recipe, line);) {
    std::istringstream words(line);
    std::string verb, name;
    words >> verb >> name;
    if (verb == "splash") controller = name;
    if (verb == "controller") hardware = name;
    if (verb == "software") offered.push_back({controller, hardware, name});
  }
  return offered;
}

// A device that reports a version the sample databases offer finds its
// settings described, before an upgrade and after it; the upgrade planner
// finds the version's release notes in both languages.
TEST(SampleDatabases, EveryVersionOfferedIsDescribedAndHasReleaseNotes) {
  // Release notes live in the section "controller hardware" under a language prefix plus the
  // version plus "_readme", for example engV3.1_readme.
  const rtl::TMemIniFile versions(SourceFile("data/version_control.ini"));
  const std::vector<OfferedVersion> offered = SampleDatabaseVersions();
  // Requiring at least ten versions makes an empty or misread recipe fail instead of passing with
  // nothing to check.
  ASSERT_GE(offered.size(), 10u);
  for (const OfferedVersion& v : offered) {
    const params::DescriptionKey device{v.controller, v.hardware, v.version};
    EXPECT_NE(params::ResolveDescriptionSections(ShippedLangIni(), "", device).Chosen(), "")
        << v.controller << " " << v.hardware << " " << v.version;
    const std::string section = v.controller + " " + v.hardware;
    for (const char* language : {"chs", "eng"})
      EXPECT_NE(versions.ReadString(section, language + v.version + "_readme", ""), "")
          << section << " " << language << v.version;
  }
}

// Settings a device's database does not list can never be written: every
// simulated model whose settings are read at identification is listed with
// the firmware it reports. (The fixed-layout aircraft models are not read
// then; the boat model's settings do not fit its description.)
TEST(SampleDatabases, ListEveryModelWhoseSettingsAreRead) {
  const std::vector<OfferedVersion> offered = SampleDatabaseVersions();
  for (const hid::SimModel& model : hid::SimModels()) {
    if (model.name == "AIRPLANE" || model.name == "AIRPLANE_V2" || model.name == "BOAT_ESC") continue;
    EXPECT_TRUE(std::any_of(offered.begin(), offered.end(), [&](const OfferedVersion& v) {
      // All three strings must match exactly; no prefix match counts here.
      return v.controller == model.controller && v.hardware == model.hardware && v.version == model.firmware;
    })) << model.name;
  }
}

}  // namespace
