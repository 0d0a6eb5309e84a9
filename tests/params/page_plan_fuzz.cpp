// Fuzzes a device description, a section of lang.ini that a settings
// database update may bring over plain HTTP, through the page plan: any
// section loads, within the counts a description may have, and its pages are
// planned, or refused as unreadable, in both languages; a planned control
// lies on a page and in a group box of the plan, selects one of its entries
// or none, and holds finite numbers. The seeds are the descriptions of the
// program's own lang.ini.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "params/DeviceDescription.h"
#include "params/PagePlan.h"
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

void CheckPlan(const params::PagePlan& plan) {
  for (const params::PlannedControl& control : plan.controls) {
    Check(control.page >= 0 && control.page < params::kParamPages);
    Check(control.groupBox >= -1 && control.groupBox < static_cast<int>(plan.groupBoxes.size()));
    Check(control.selected >= -1 && control.selected < static_cast<int>(control.entries.size()));
    for (const double number : {control.min, control.max, control.step, control.value}) Check(std::isfinite(number));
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
