/*
 * Tests the planner that turns the firmware chosen in a combo into an upload, using a temporary
 * program folder that holds a settings database offering five versions and a version_control.ini
 * of three batches. SetUp builds the database once per test, and Prepare then writes the ini,
 * identifies the device as V2.0A of batch 2, lets the catalogue select the database and fill its
 * list, and selects the wanted entry. FakeUploader stands in for the real upload: it records each
 * call and whether Busy was set at that moment. The cases check which version is uploaded, which
 * questions and refusals are shown, and which state is left behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "device/SettingsCatalogue.h"
#include "device/UpgradePlanner.h"
#include "tests/support/DeviceLinkFakes.h"
#include "tests/support/FirmwareFakes.h"
#include "tools/mkfwdb/SettingsDatabaseMaker.h"

namespace device {
namespace {

struct FakeUploader : IFirmwareUploader {
  std::vector<std::pair<std::string, std::string>> calls;  ///< version, title
  std::string message;
  bool raise = false;
  bool busyDuringUpload = false;
  DeviceState* state = nullptr;
  std::string UpgradeFirmware(const std::string& version, const std::string& title) override {
    calls.emplace_back(version, title);
    // Captured at the moment of upload, so the tests can check that the planner sets Busy around
    // the upload and not only before or after it.
    busyDuringUpload = state->Busy;
    // ReportsTheOutcome expects "upgrade_fail(fail)" after this throw, so the exception's own text
    // is not what the planner shows.
    if (raise) throw std::runtime_error("wrong cipher");
    // An empty message counts as success; any other text is shown inside upgrade_fail(...).
    return message;
  }
};

// Batch 2 holds V2.0A, V2.1 and V2.5A, and verBeta2_3=1 marks its third entry, which the combo
// case lists as "V2.5 (Beta)". V1.0 and V3.0 sit alone in batches 1 and 3.
const char* kBaseIni =
    "[CAR_ESC QV4-1BSD]\nbatch=3\nversionnum1=1\nversion1_1=V1.0\n"
    "versionnum2=3\nversion2_1=V2.0A\nversion2_2=V2.1\nversion2_3=V2.5A\nverBeta2_3=1\n"
    "versionnum3=1\nversion3_1=V3.0\n";

struct Planner : ::testing::Test {
  fakes::TempFolder folder;
  fakes::FakePump pump;
  fakes::FakeTexts texts;
  fakes::FakeMessages messages;
  fakes::FakeView view;
  fakes::FakeFirmwareView firmware;
  fakes::FakeFirmwareShell shell;
  FakeUploader uploader;
  DeviceState state;
  UpgradeProgress progress;
  // Members are built in declaration order, so state and the fakes already exist when catalogue
  // and planner take references to them.
  SettingsCatalogue catalogue{state, CatalogueServices{pump, texts, view, firmware, shell}};
  UpgradePlanner planner{state, catalogue, progress,
                         PlannerServices{pump, texts, messages, view, firmware, shell, uploader}};

  void SetUp() override {
    shell.programFolder = folder.path.string();
    uploader.state = &state;
    // The five versions all get the same package, so the tests can tell versions apart only by the
    // version string passed to the uploader.
    fwdb::SettingsDatabaseMaker db(folder.File("CARS000001_settings.db3"));
    db.SetDatabaseVersion("V1");
    int hardware = db.AddController("QV4-1BSD", db.AddSplash("CAR_ESC"));
    for (const char* version : {"V1.0", "V2.0A", "V2.1", "V2.5A", "V3.0"})
      db.AddSoftware(version, hardware, fwdb::MakePackage({1}, {2}, version));
  }

  // Identifies the device with firmware V2.0A (batch 2), lists its batch and
  // selects `choice` in the combo.
  void Prepare(const std::string& iniExtra, const std::string& choice) {
    folder.Write("version_control.ini", kBaseIni + iniExtra);
    // Assigning a new value keeps the same object, so the references held by catalogue and planner
    // stay valid while every case starts from cleared flags.
    state = DeviceState{};
    state.DeviceInfoStrings = {"CAR_ESC", "QV4-1BSD", "V2.0A", ""};
    state.Connected = true;
    catalogue.SelectSettingsDatabase();
    catalogue.FillFirmwareList();
    // The choice is appended after whatever FillFirmwareList put in, so texts absent from the
    // database (such as V7.7) can still be chosen. false selects the single list, and the channel
    // test passes true for the link list.
    firmware.single.items.push_back(choice);
    firmware.SetFirmwareItemIndex(false, static_cast<int>(firmware.single.items.size()) - 1);
  }
};

TEST_F(Planner, ChoosesThePath) {
  // The device reports V2.0A, but the refusal names it V2.0, with the trailing A removed.
  const std::string cannot = "The current version (V2.0) can not be updated to the version (";
  struct Case {
    const char* name;
    std::string iniExtra, choice;
    std::deque<bool> answers;
    std::string uploaded;  ///< empty: nothing uploaded
    std::string message;   ///< the refusal shown, if any
    int questions;
  } cases[] = {
      {"same batch", "", "V2.1", {}, "V2.1", "", 0},
      {"stripped A restored", "", "V2.0", {}, "V2.0A", "", 0},
      {"beta listed without its A", "", "V2.5 (Beta)", {}, "V2.5A", "", 0},
      {"interim down accepted", "down2=V1.5\n", "V1.0", {true}, "V1.5", "", 1},
      {"interim up accepted", "up2=V2.9\n", "V3.0", {true}, "V2.9", "", 1},
      {"interim declined", "up2=V2.9\n", "V3.0", {false}, "", "", 1},
      {"no interim version", "up3=V2.9\n", "V3.0", {}, "", cannot + "V3.0)!", 0},
      {"version in no batch", "", "V7.7", {}, "", cannot + "V7.7)!", 0},
      {"release notes declined", "engV2.1_readme=Read me first\n", "V2.1", {false}, "", "", 1},
      {"release notes accepted", "engV2.1_readme=Read me first\n", "V2.1", {true}, "V2.1", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uploader.calls.clear();
    messages.shown.clear();
    shell.questions.clear();
    // Answers are queued after Prepare, so only questions from the planner consume them. An empty
    // deque means no question may be needed.
    Prepare(c.iniExtra, c.choice);
    shell.answers = c.answers;
    bool upgraded = planner.UpgradeToSelectedVersion();
    EXPECT_EQ(upgraded, !c.uploaded.empty());
    if (c.uploaded.empty()) {
      EXPECT_TRUE(uploader.calls.empty());
    } else {
      ASSERT_EQ(uploader.calls.size(), 1u);
      // A single-device upgrade always passes "0" as the title, whereas the channel twin passes
      // the channel's name.
      EXPECT_EQ(uploader.calls[0], std::make_pair(c.uploaded, std::string("0")));
      EXPECT_TRUE(uploader.busyDuringUpload);
    }
    if (!c.message.empty()) {
      // The second element, 2, is the kind of message the planner shows for refusals and outcomes,
      // and the channel twin uses 0 instead.
      EXPECT_EQ(messages.shown.at(0), std::make_pair(c.message, 2));
    }
    EXPECT_EQ(static_cast<int>(shell.questions.size()), c.questions);
    EXPECT_FALSE(state.Busy);
    EXPECT_EQ(state.PendingUpgradeStep, 0);
  }
}

// Release notes are asked before the interim question, both with their exact text. With answers
// {true, false}, the notes are accepted and the interim step is declined.
TEST_F(Planner, InterimQuestionAndNotesAreAskedAsWritten) {
  Prepare("up2=V2.9\nengV3.0_readme=Notes of 3.0\n", "V3.0");
  shell.answers = {true, false};
  planner.UpgradeToSelectedVersion();
  EXPECT_EQ(shell.questions,
            (std::vector<std::string>{"Infomation: Notes of 3.0",
                                      "Infomation: The current version (V2.0) can not be  updated to the version "
                                      "(V3.0) directly, do you want to update it to the interim version?"}));
}

// btnUpgradeClick wraps the planner's run. Whatever the outcome, it clears SettingsReadAttempts,
// resets the form style twice, enables the main window and writes a debug line by outcome. It
// leaves Connected false only after a success.
TEST_F(Planner, ReportsTheOutcome) {
  struct Case {
    const char* name;
    std::string message;
    bool raise;
    bool connectedAfter;
    std::string shown, key;
  } cases[] = {
      {"success", "", false, false, "upgrade_succ", "upgrade_succ"},
      {"failure", "Hash1 Error.", false, true, "upgrade_fail(Hash1 Error.)", "upgrade_fail"},
      {"exception", "", true, true, "upgrade_fail(fail)", "upgrade_fail"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare("", "V2.1");
    messages.shown.clear();
    uploader.message = c.message;
    uploader.raise = c.raise;
    state.SettingsReadAttempts = 2;
    view.programCard = true;
    firmware.formStyleResets = 0;
    planner.btnUpgradeClick();
    EXPECT_EQ(messages.shown.back(), std::make_pair(c.shown, 2));
    EXPECT_EQ(progress.ResultMessageKey, c.key);
    EXPECT_EQ(state.Connected, c.connectedAfter);
    EXPECT_FALSE(state.Busy);
    EXPECT_EQ(state.PendingUpgradeStep, 0);
    EXPECT_EQ(state.SettingsReadAttempts, 0);
    EXPECT_EQ(firmware.formStyleResets, 2);
    EXPECT_TRUE(view.mainWindowEnabled);
    EXPECT_EQ(view.debug.back(), c.key == "upgrade_succ" ? "更新固件完成" : "更新固件失败");
  }
}

// An unreadable version file reads as one without batches: no way leads
// from the device's version to the chosen one.
TEST_F(Planner, AnUnreadableVersionFileOffersNoWay) {
  Prepare("", "V2.1");
  std::filesystem::remove(folder.path / "version_control.ini");
  // A directory under the file's name means the path exists but cannot be read as a file.
  std::filesystem::create_directory(folder.path / "version_control.ini");
  planner.btnUpgradeClick();
  EXPECT_TRUE(uploader.calls.empty());
  EXPECT_EQ(messages.shown.back().first, "The current version (V2.0) can not be updated to the version (V2.1)!");
  EXPECT_FALSE(state.Busy);
  EXPECT_EQ(state.PendingUpgradeStep, 0);
}

// Each guard must refuse before anything changes: Busy keeps the value another job set, and no
// upgrade step is left pending.
TEST_F(Planner, RefusesWithoutChangingAnything) {
  struct Case {
    const char* name;
    bool demo, busy, connected, buttonEnabled;
  } cases[] = {
      {"demo mode", true, false, true, true},
      {"another job busy", false, true, true, true},
      {"not connected", false, false, false, true},
      {"button disabled", false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare("", "V2.1");
    view.demo = c.demo;
    state.Busy = c.busy;
    state.Connected = c.connected;
    firmware.single.upgradeEnabled = c.buttonEnabled;
    uploader.calls.clear();
    EXPECT_FALSE(planner.UpgradeToSelectedVersion());
    EXPECT_TRUE(uploader.calls.empty());
    EXPECT_EQ(state.Busy, c.busy);
    EXPECT_EQ(state.PendingUpgradeStep, 0);
  }
}

// The channel variant selects from the link list and leaves Busy and Connected as the caller set
// them. Its message is prefixed with the channel and shown with kind 0.
TEST_F(Planner, ChannelTwinRunsUnderTheCallersBusyFlag) {
  Prepare("", "V2.1");
  state.ChosenLinkMode = LinkMode::UartToEsc;
  firmware.link.items = {"V2.1"};
  firmware.SetFirmwareItemIndex(true, 0);
  firmware.link.upgradeEnabled = true;
  state.Busy = true;
  EXPECT_TRUE(planner.UpgradeChannelToSelectedVersion("CH3"));
  ASSERT_EQ(uploader.calls.size(), 1u);
  EXPECT_EQ(uploader.calls[0], std::make_pair(std::string("V2.1"), std::string("CH3")));
  EXPECT_EQ(messages.shown.back(), std::make_pair(std::string("CH3: upgrade_succ"), 0));
  EXPECT_TRUE(state.Busy && state.Connected) << "left to the caller";

  uploader.message = "Return Error.";
  EXPECT_FALSE(planner.UpgradeChannelToSelectedVersion("CH4"));
  EXPECT_EQ(messages.shown.back(), std::make_pair(std::string("CH4: upgrade_fail(Return Error.)"), 0));
}

}  // namespace
}  // namespace device
