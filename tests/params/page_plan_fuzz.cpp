// Fuzzes a device description, a section of lang.ini that a settings
// database update may bring over plain HTTP, through the page plan: any
// section loads, within the counts a description may have, and its pages
// (unless an option list is far longer than any the pages show) are planned,
// or refused as unreadable, in both languages; a page holds no more rows
// and group boxes than it can show, and a planned control lies on a page and
// in a group box of the plan, selects one of its entries or none, and holds
// numbers a control holds. The seeds are the descriptions of the program's own
// lang.ini.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "params/DeviceDescription.h"
#include "params/PagePlan.h"
#include "params/TextFunctions.h"
#include "platform/rtl/MemIniFile.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/lang_ini_damages.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// The text of every section of `ini` but [common], without its header.
std::vector<std::string> DeviceSectionBodies(const std::string& ini) {
  std::vector<std::string> bodies;
  for (std::size_t header = ini.find("\n["); header != std::string::npos;) {
    const std::size_t body = ini.find('\n', header + 1);
    const std::size_t next = body == std::string::npos ? std::string::npos : ini.find("\n[", body);
    if (body != std::string::npos && ini.compare(header, 9, "\n[common]") != 0)
      bodies.push_back(ini.substr(body + 1, next == std::string::npos ? std::string::npos : next - body - 1));
    header = next;
  }
  return bodies;
}

// A range of a few bytes stands for up to MaxRangeEntries options, and forty
// track bars of such ranges in two languages take seconds in this build, so a
// description with a longer list is only loaded, not planned. A few more than
// the 256 options a list may have keep the refusal of a longer one planned.
constexpr std::size_t kPlannedEntries = 300;

// Whether every option text of the description stands for at most
// kPlannedEntries options. A text that cannot be read counts as short: its
// row ends the plan.
bool OptionListsAreShort(const params::VERSION& version) {
  std::vector<const std::string*> lists = {&version.site.cvalue, &version.site.evalue};
  for (int i = 0; i < version.item; ++i)
    lists.insert(lists.end(), {&version.items[i].cvalue, &version.items[i].evalue});
  return std::all_of(lists.begin(), lists.end(), [](const std::string* list) {
    try {
      return params::ExpandValueList(*list, kPlannedEntries + 1).size() <= kPlannedEntries;
    } catch (const rtl::Exception&) {
      return true;
    }
  });
}

// Each parameter twice per page at most, and a group box before each and
// after the last.
constexpr std::size_t kMostRows = 2 * params::MaxItems * params::kParamPages;
constexpr std::size_t kMostBoxes = kMostRows + params::kParamPages;

void CheckPlan(const params::PagePlan& plan) {
  Check(plan.groupBoxes.size() <= kMostBoxes);
  Check(std::count_if(plan.controls.begin(), plan.controls.end(), [](const params::PlannedControl& control) {
          return control.name.starts_with("lItem");
        }) <= static_cast<std::ptrdiff_t>(kMostRows));
  for (const params::PlannedControl& control : plan.controls) {
    Check(control.page >= 0 && control.page < params::kParamPages);
    Check(control.groupBox >= -1 && control.groupBox < static_cast<int>(plan.groupBoxes.size()));
    Check(control.selected >= -1 && control.selected < static_cast<int>(control.entries.size()));
    for (const double number : {control.min, control.max, control.step, control.value})
      Check(std::abs(number) <= std::numeric_limits<float>::max());  // as the controls hold them
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  test_support::WriteSeedsIfEmpty(*argc, *argv, DeviceSectionBodies(test_support::ShippedLangIni()));
  return 0;
}

// The input is the body of a section "[fuzz]".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const rtl::TMemIniFile ini("", "[fuzz]\n" + std::string(reinterpret_cast<const char*>(data), size));
  params::DescriptionKey device;
  params::LoadedDescription loaded;
  params::LoadDeviceDescription(ini, "fuzz", device, loaded);
  const params::VERSION& version = loaded.version;
  Check(version.tab >= 0 && version.tab <= params::MaxPages);
  Check(version.item >= 0 && version.item <= params::MaxItems);
  if (!OptionListsAreShort(version)) return 0;

  static const std::vector<std::uint8_t> image = [] {
    std::vector<std::uint8_t> bytes(32768);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    return bytes;
  }();
  for (const bool chinese : {false, true}) {
    params::PlanInputs inputs;
    inputs.chinese = chinese;
    inputs.demo = chinese;
    inputs.modeCaption = "Mode";
    inputs.settingsImage = image;
    inputs.valueOffset = 64;
    try {
      CheckPlan(params::PlanParameterPages(version, inputs));
    } catch (const params::EUnreadableParameter&) {
    }
  }
  return 0;
}
