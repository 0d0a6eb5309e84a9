// Fuzzes the TXT settings file, which a user may have edited or been sent,
// imported into the pages of each simulated model and collected into its
// settings image: a refused file changes no control; an accepted one leaves
// every list on one of its entries or none and every number finite and in
// its control's range; collecting writes no byte outside the image's write
// area. The input's first byte chooses the model, the rest is the file; the
// seeds are each model's own export.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/rtl/Streams.h"
#include "tests/support/ParamFakes.h"
#include "tests/support/fuzz_corpus.h"

namespace {

using params::fakes::EditorRig;
using params::fakes::SettingsFixture;

void Check(bool condition) {
  if (!condition) std::abort();
}

const std::vector<SettingsFixture>& Fixtures() {
  static const std::vector<SettingsFixture> fixtures = [] {
    std::vector<SettingsFixture> made;
    for (const char* model : {"AIRPLANE", "AIRPLANE_V2", "AIRPLANE_ESC", "Corvanel_V4", "CAR_ESC", "CAR_ESC_BSD",
                              "CAR_ESC_QV4", "CAR_ESC_KZ", "BOAT_ESC"})
      made.push_back(params::fakes::MakeSettingsFixture(model));
    return made;
  }();
  return fixtures;
}

std::string FilePath() { return (test_support::InputFolder() / "settings.txt").string(); }

// The pages of fixture `model` showing its image, outside a device job.
void ShowFixture(EditorRig& rig, std::size_t model) {
  rig.UseFixture(Fixtures()[model]);
  rig.BuildPages();
  rig.device.busy = true;
  rig.editor.ShowSettings();
  rig.device.busy = false;
}

void CheckControls(const params::fakes::FakeParamControls& controls) {
  for (const auto& [name, c] : controls.controls) {
    Check(c.index >= -1 && c.index < static_cast<int>(c.entries.size()));
    Check(std::isfinite(c.value) && std::isfinite(c.min) && std::isfinite(c.max));
    if (c.kind == params::ControlKind::TrackBar) Check(c.value >= c.min && c.value <= c.max);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  std::vector<std::string> seeds;
  for (std::size_t model = 0; model < Fixtures().size(); ++model) {
    EditorRig rig;
    ShowFixture(rig, model);
    rig.form.saveFile = FilePath();
    rig.editor.Export1Click();
    const rtl::TBytes text = rtl::ReadFileBytes(FilePath());
    seeds.push_back(static_cast<char>(model) + std::string(text.begin(), text.end()));
  }
  std::filesystem::remove(FilePath());
  test_support::WriteSeedsIfEmpty(*argc, *argv, seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  EditorRig rig;
  ShowFixture(rig, data[0] % Fixtures().size());
  const std::string before = rig.controls.Snapshot();
  test_support::WriteInputFile(FilePath(), data + 1, size - 1);
  rig.form.openFile = FilePath();
  rig.editor.Import1Click();
  // The refusal's own box; a taken file may bring others, such as a mode
  // change's view of settings that do not match the description.
  const bool refused = std::find(rig.form.infoBoxes.begin(), rig.form.infoBoxes.end(),
                                 rig.form.LangText("importerror", "can't import differ version's setting")) !=
                       rig.form.infoBoxes.end();
  if (refused) {
    Check(rig.controls.Snapshot() == before);
    return 0;
  }
  CheckControls(rig.controls);

  const std::vector<std::uint8_t> shown = rig.device.image;
  rig.editor.CollectSettings();
  const params::ImageLayout& layout = rig.device.layout;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const bool writable = i >= static_cast<std::size_t>(layout.writeOffset) &&
                          i < static_cast<std::size_t>(layout.writeOffset + layout.writeLength);
    Check(writable || rig.device.image[i] == shown[i]);
  }
  return 0;
}
