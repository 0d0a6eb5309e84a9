// Firmware upgrade as a user does it: a controller on the simulated adapter
// is identified, the firmware page is opened from the page list, a version
// is chosen from its list and the upgrade button clicked, its release notes
// confirmed; the boxes are answered with their buttons. The program runs
// once per process, so each case is a test run of its own:
// 0. the package of the program folder's sample database goes up to a
//    classic controller, which reports the new version once it is
//    identified again, its settings pages shown as before;
// 1. the same package with one enciphered byte flipped is refused before any
//    firmware frame is sent, and the controller keeps its version;
// 2. as 0, for a controller on the register protocol;
// 3. as 0, for a controller whose firmware is bound to it: the program
//    masks the image with the controller's device data, and the controller
//    reports the new version only when it unmasks the image it received;
// 4. as 0, from the sample database remade as a maker may keep it: plain
//    key columns, indexes, statistics, the hardware named by four
//    controller rows of its model and 60 MB of packages;
// 5. as 0, with 20,000 more rows of one version of 200 characters for the
//    controller, which its batch lists too: each version is offered once;
// 6. as 0, from a database sorted before the sample ones, which holds the
//    sample cars' rows and 60,000 firmware rows of other hardware.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/window/MainForm.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TextConvert.h"
#include "platform/rtl/TypeInfo.h"
#include "tests/support/FirmwareFakes.h"
#include "tests/support/program_run.h"
#include "tests/e2e/e2e_user.h"
#include "tests/support/window_shot.h"

namespace {

using app::TfrmInterface;


// The case's name, the simulated model, the version it reports, the
// version offered above it with its release notes, the list the firmware
// page offers, the start of the screenshots' names, and what changes the
// program folder's settings databases first.
struct UpgradeCase {
  const char* name;
  const char* model;
  bool classic;
  const char* from;
  const char* to;
  const char* releaseNotes;
  std::vector<std::string> offered;
  std::string shots;
  void (*arrange)(const std::filesystem::path& folder) = nullptr;
};

const std::string kLongVersion = "V" + std::string(199, '7');

void KeepAsAMakerMay(const std::filesystem::path& folder) {
  e2e::ChangeDatabase(folder / "CARFAMILY1_settings.db3", device::fakes::KeptAsAMakerMay({.packages = 230}));
}

// The long version in 20,000 rows of the controller's hardware, and in its
// batch.
void RepeatALongVersion(const std::filesystem::path& folder) {
  e2e::ChangeDatabase(folder / "CARFAMILY1_settings.db3",
                      device::fakes::FirmwareRows(20'000, "VALTORINE_456_A", kLongVersion, 0));
  const std::string ini = (folder / "version_control.ini").string();
  const rtl::TBytes bytes = rtl::ReadFileBytes(ini);
  std::string text(bytes.begin(), bytes.end());
  const std::string count = "[CAR_ESC VALTORINE_456_A]\nbatch=1\nversionnum1=";
  const std::size_t at = text.find(count + "2\n");
  ASSERT_NE(at, std::string::npos);
  text.replace(at + count.size(), 2, "3\nversion1_3=" + kLongVersion + "\n");
  rtl::WriteFileBytes(ini, text);
}

// A database sorted before the sample ones: the sample cars' rows and
// 60,000 firmware rows of other hardware, with packages of 100 bytes.
void AddADatabaseOfManyFirmwareRows(const std::filesystem::path& folder) {
  const std::filesystem::path first = folder / "A000000001_settings.db3";
  std::filesystem::copy_file(folder / "CARFAMILY1_settings.db3", first);
  e2e::ChangeDatabase(first, device::fakes::FirmwareRows(60'000, "QV4-ASD-3", "2.03", 100));
}

const UpgradeCase kClassic{"CAR_ESC", "CAR_ESC", true, "V1.0", "V1.1",
                           "V1.1: smoother brake; the settings stay as they are.", {"V1.1", "V1.0"}, "e2e_firmware"};
const UpgradeCase kRegister{"CAR_ESC_QV4", "CAR_ESC_QV4", false, "2.01", "2.02", "2.02: smoother start.",
                            {"2.02", "2.01"}, "e2e_register_firmware"};
const UpgradeCase kBound{"CAR_ESC_BSD", "CAR_ESC_BSD", true, "V3.15", "V3.16", "V3.16: more accurate brake frequency.",
                         {"V3.17BETA (Beta)", "V3.16", "V3.15"}, "e2e_bound_firmware"};
const UpgradeCase kMakerTables{"CAR_ESC_MakerTables", "CAR_ESC", true, "V1.0", "V1.1",
                               "V1.1: smoother brake; the settings stay as they are.", {"V1.1", "V1.0"},
                               "e2e_maker_tables_firmware", KeepAsAMakerMay};
const UpgradeCase kLongVersionRows{"CAR_ESC_LongVersionRows", "CAR_ESC", true, "V1.0", "V1.1",
                                   "V1.1: smoother brake; the settings stay as they are.",
                                   {kLongVersion, "V1.1", "V1.0"}, "e2e_long_version_firmware", RepeatALongVersion};
const UpgradeCase kManyFirmwareRows{"CAR_ESC_ManyFirmwareRows", "CAR_ESC", true, "V1.0", "V1.1",
                                    "V1.1: smoother brake; the settings stay as they are.", {"V1.1", "V1.0"},
                                    "e2e_many_rows_firmware", AddADatabaseOfManyFirmwareRows};

// The case of this process's run.
const UpgradeCase* runUpgrade = &kClassic;
const UpgradeCase& Upgrade() { return *runUpgrade; }

bool IdentifiedWith(TfrmInterface& form, const std::string& firmware) {
  return e2e::Settled(form) && e2e::Shows(form, "eController") == "CAR_ESC" && e2e::Shows(form, "eFirmware") == firmware &&
         e2e::Reachable(form, "ListBoxItem8");
}

// The saved language of an earlier session: English, so the texts checked
// are those of lang.ini's English column.
void ChooseEnglishBeforehand(const std::filesystem::path& folder) {
  std::string text = app::testing::ReadLang(folder);
  const std::size_t at = text.find("lang=1");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 6, "lang=0");
  std::ofstream out(folder / "lang.ini", std::ios::binary);
  out << text;
  ASSERT_TRUE(out.good());
}

// The progress box with a bar that has moved, saved once.
app::testing::ProgramRun::Step ProgressSeen(std::string shot, bool* saved) {
  return [shot = std::move(shot), saved](TfrmInterface& form) {
    e2e::TSceneForm* box = e2e::ShownWindow(form, "TfrmProgress");
    rtl::TComponent* bar = box ? box->FindComponent("ProgressBar1") : nullptr;
    if (!bar || std::stof(rtl::GetPropText(bar, "Value")) <= 0) return false;
    *saved = test_support::SaveWindowShot(box->Handle(), shot).has_value();
    return true;
  };
}

struct UpgradeSeen {
  std::vector<std::string> offered, fieldNames;
  std::string box, statusLine, releaseNotes;
  bool progressShot = false;
  int firmwareFrames = -1;
};

// Identification, the firmware page, the version chosen and the upgrade
// clicked; then the progress (when the upload runs) and the box answered.
void UpgradeSteps(app::testing::ProgramRun& run, UpgradeSeen& seen, bool uploads) {
  run.Then("identified", [](TfrmInterface& form) { return IdentifiedWith(form, Upgrade().from); })
      .Then("firmware page opened", [](TfrmInterface& form) { return e2e::Click(form, "ListBoxItem8"); })
      .Then("firmware page shown",
            [&seen](TfrmInterface& form) {
              if (!e2e::Reachable(form, "btnUpgrade")) return false;
              for (const char* field : {"eController", "eHardware", "eFirmware", "cbFirmware"})
                seen.fieldNames.push_back(e2e::LabelBeside(form, field));
              return true;
            })
      .Then("shot", e2e::ShotStep(Upgrade().shots + "_page"))
      .Then("version chosen", e2e::ChooseEntryStep("cbFirmware", Upgrade().to, &seen.offered))
      .Then("upgrade clicked", [&run](TfrmInterface& form) {
        // The version's release notes are confirmed with Yes.
        run.dialogs.ForgetBoxAnswers().AnswerBox(gui::IDYES);
        return e2e::Click(form, "btnUpgrade");
      });
  if (uploads) run.Then("progress seen", ProgressSeen(Upgrade().shots + "_progress", &seen.progressShot));
  run.Then("box shown", [](TfrmInterface& form) { return e2e::Front() != &form; })
      .Then("shot", e2e::ShotStep(Upgrade().shots + (uploads ? "_success" : "_refused")))
      .Then("box answered", e2e::AnswerBoxStep(&seen.box))
      .Then("frames counted", [&seen](TfrmInterface& form) {
        seen.firmwareFrames = e2e::FirmwareFramesSent(e2e::kAdapter);
        seen.statusLine = e2e::Shows(form, "eMessage");
        return true;
      });
  run.Then("release notes noted", [&run, &seen](TfrmInterface&) {
    for (const auto& box : run.dialogs.Messages)
      if (box.Flags & gui::MB_YESNO) seen.releaseNotes = rtl::Utf16ToUtf8(box.Text);
    return true;
  });
}

// The firmware page opened again from the page list, to see the version.
void ReopenFirmwarePage(app::testing::ProgramRun& run, std::string shot) {
  run.Then("firmware page opened again", [](TfrmInterface& form) { return e2e::Click(form, "ListBoxItem8"); })
      .Then("firmware field shown", [](TfrmInterface& form) { return e2e::Reachable(form, "eFirmware") != nullptr; })
      .Then("shot", e2e::ShotStep(std::move(shot)));
}

void Exit(app::testing::ProgramRun& run) {
  run.Then("exit", [](TfrmInterface& form) { return e2e::Settled(form) && e2e::Choose(form, "Exit1"); });
}

class FirmwareUpgrade : public ::testing::TestWithParam<const UpgradeCase*> {};

INSTANTIATE_TEST_SUITE_P(Controllers, FirmwareUpgrade,
                         ::testing::Values(&kClassic, &kRegister, &kBound, &kMakerTables, &kLongVersionRows,
                                           &kManyFirmwareRows),
                         [](const ::testing::TestParamInfo<const UpgradeCase*>& tested) {
                           return std::string(tested.param->name);
                         });

TEST_P(FirmwareUpgrade, TheChosenVersionGoesUpAndIsReportedAfterwards) {
  runUpgrade = GetParam();
  app::testing::ProgramRun run(Upgrade().model);
  ASSERT_NO_FATAL_FAILURE(ChooseEnglishBeforehand(run.folder));
  if (Upgrade().arrange) {
    ASSERT_NO_FATAL_FAILURE(Upgrade().arrange(run.folder));
  }
  UpgradeSeen seen;
  UpgradeSteps(run, seen, true);
  // The new firmware keeps the settings: its pages come back with them.
  // Identified again, the controller's first settings page is shown, as
  // after any identification, and the page list marks it.
  bool pagesAfter = false, listMarksPage = false;
  int pageIdentified = -1;
  std::string firmwareShown;
  run.Then("identified again with the new version",
           [&](TfrmInterface& form) {
             if (e2e::Settled(form)) firmwareShown = e2e::Shows(form, "eFirmware");
             if (!IdentifiedWith(form, Upgrade().to)) return false;
             pageIdentified = form.VisiblePage();
             listMarksPage = e2e::ListMarksShownPage(form);
             return true;
           })
      .Then("settings page opened", [](TfrmInterface& form) { return e2e::Click(form, "ListBoxItem2"); })
      .Then("settings page shown",
            [&](TfrmInterface& form) {
              pagesAfter = e2e::Reachable(form, "cbItem0") && e2e::Reachable(form, "btnUpdate");
              return pagesAfter;
            })
      .Then("pages shot", e2e::ShotStep(Upgrade().shots + "_upgraded_pages"));
  ReopenFirmwarePage(run, Upgrade().shots + "_upgraded");
  Exit(run);
  EXPECT_EQ(run.Run(std::chrono::seconds(80)), 0);
  EXPECT_EQ(run.timedOut, "");
  EXPECT_EQ(firmwareShown, Upgrade().to) << "the version the controller reports after the upgrade";
  EXPECT_EQ(seen.fieldNames,
            (std::vector<std::string>{"Controller", "Hardware Version", "Firmware Version", "Firmware Upgrade"}));
  EXPECT_EQ(seen.offered, Upgrade().offered);
  EXPECT_TRUE(seen.progressShot);
  EXPECT_EQ(seen.box, "Upgrade succeeded.");
  EXPECT_EQ(e2e::FirstLine(seen.statusLine), "Upgrade succeeded.");
  if (Upgrade().classic) {
    EXPECT_GT(seen.firmwareFrames, 1000) << "both parts went to the controller";
  }
  EXPECT_EQ(seen.releaseNotes, Upgrade().releaseNotes);
  EXPECT_TRUE(pagesAfter);
  EXPECT_EQ(pageIdentified, 2);
  EXPECT_TRUE(listMarksPage);
}

TEST(FirmwarePackage, AFlippedByteIsRefusedBeforeAnyFirmwareIsSent) {
  app::testing::ProgramRun run("CAR_ESC");
  ASSERT_NO_FATAL_FAILURE(ChooseEnglishBeforehand(run.folder));
  ASSERT_NO_FATAL_FAILURE(e2e::FlipPackageByte(run.folder / "CARFAMILY1_settings.db3", "V1.1A"));
  UpgradeSeen seen;
  UpgradeSteps(run, seen, false);
  // Disconnect and connect again: the controller is identified anew.
  bool reidentifying = false;
  run.Then("disconnected", [](TfrmInterface& form) { return e2e::Settled(form) && e2e::Click(form, "btnConnect"); })
      .Then("connect offered", [](TfrmInterface& form) { return e2e::Shows(form, "btnConnect") == "Connect"; })
      .Then("connected", [](TfrmInterface& form) { return e2e::Click(form, "btnConnect"); })
      .Then("identification seen",
            [&](TfrmInterface& form) {
              return reidentifying = !form.Enabled() || e2e::ShownWindow(form, "TfrmProgress") != nullptr;
            })
      .Then("identified again", [](TfrmInterface& form) { return IdentifiedWith(form, "V1.0"); });
  ReopenFirmwarePage(run, Upgrade().shots + "_unchanged");
  Exit(run);
  EXPECT_EQ(run.Run(std::chrono::seconds(80)), 0);
  EXPECT_EQ(run.timedOut, "");
  EXPECT_EQ(seen.box, "Upgrade failed, please try again!(Hash1 Error.)");
  EXPECT_EQ(e2e::FirstLine(seen.statusLine), seen.box);
  EXPECT_EQ(seen.releaseNotes, Upgrade().releaseNotes);
  EXPECT_EQ(seen.firmwareFrames, 0) << "nothing of the firmware reached the controller";
  EXPECT_TRUE(reidentifying);
}

}  // namespace
