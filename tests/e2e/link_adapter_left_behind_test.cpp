// What the link adapter leaves behind when the user leaves it:
// - a channel scan cut short by pulling the adapter out: once it is plugged
//   in again and identified, no channel box is left checked or enabled, as
//   no scan finished;
// - its CAN mode, then the motor checker chosen with only the adapter on
//   the USB side: the adapter, which in its CAN modes answers the checker's
//   frame markers, is not taken for a motor checker; the lamp stays dark
//   and no identity is shown, as on a fresh start;
// - its CAN mode after a channel scan, then the motor checker: the window
//   turns to the motor checker although the scan left the checker's frame
//   markers in use. The adapter itself stays in its CAN mode with channel
//   1 chosen and passes those markers on, so the controller there answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/window/MainForm.h"
#include "platform/hid/HidBackendChoice.h"
#include "platform/hid/SimulatedHid.h"
#include "tests/support/program_run.h"
#include "tests/e2e/e2e_user.h"
#include "ui/controls/vg_listbox.h"

namespace {

using app::TfrmInterface;
using app::testing::ProgramRun;

// Polls of 50 ms: several hot-plug checks; then several identification
// attempts of the poll timer with the motor checker chosen.
constexpr int kLeftBehindRemovalPolls = 6;
constexpr int kCheckerPolls = 60;

// The device kind chosen with the menu item `kind` is named beside the
// lamp, on the home page (its handler has run).
bool ShowsKind(TfrmInterface& form, const char* kind) {
  return e2e::Shows(form, "Label1") == e2e::MenuCaption(form, kind) && !e2e::Reachable(form, "btnScan");
}

// The channel boxes a user finds checked or enabled, by channel number.
std::string OfferedChannels(TfrmInterface& form) {
  std::string offered;
  for (int n = 1; n <= 8; ++n) {
    const std::string name = "cbChannel" + std::to_string(n);
    auto* box = form.Node<vg::TvgVisualObject>(name);
    if (box && (e2e::Checked(form, name) || box->Enabled())) offered += std::to_string(n);
  }
  return offered;
}

struct LeftBehindSeen {
  std::string scanned, afterReplug, checkerIdentity;
  bool checkerDark = false, checkerLitAgain = false, checkerLampAtEnd = true;
};

void ScanCutShortByUnplugging(ProgramRun& run, LeftBehindSeen& seen) {
  run.Then("the UART mode chosen", [](TfrmInterface& form) { return e2e::Settled(form) && e2e::Choose(form, "PORTAVEX2"); })
      .Then("the adapter identified", e2e::ConnectedAndSettled)
      .Then("its channel page opened",
            e2e::ClickUntil("ListBoxItem8", [](TfrmInterface& form) { return e2e::Reachable(form, "btnScan") != nullptr; }))
      .Then("scan started", e2e::ClickUntil("btnScan", [](TfrmInterface& form) { return e2e::Shows(form, "btnScan") == "停止"; }))
      .Then("the answering channels listed",
            [&seen](TfrmInterface& form) {
              seen.scanned = OfferedChannels(form);
              return !seen.scanned.empty();
            })
      .Then("the adapter pulled out during the scan",
            [](TfrmInterface&) {
              hid::SimulatedAdapterOfThisRun()->Unplug(e2e::kAdapter);
              return true;
            })
      .Then("no device shown",
            [polls = std::make_shared<int>(0)](TfrmInterface& form) {
              return ++*polls >= kLeftBehindRemovalPolls && e2e::Settled(form) && !e2e::LampOn(form);
            })
      .Then("the adapter plugged in again",
            [](TfrmInterface&) {
              hid::SimulatedAdapterOfThisRun()->Replug(e2e::kAdapter);
              return true;
            })
      .Then("the adapter identified again",
            [&seen](TfrmInterface& form) {
              if (!e2e::ConnectedAndSettled(form)) return false;
              seen.afterReplug = OfferedChannels(form);
              return true;
            })
      .Then("shot", e2e::ShotStep("e2e_link_left_after_replug"));
}

// The lamp keeps the adapter's connection until the first identification
// attempt for the motor checker has failed; from then on it stays dark.
void MotorCheckerAfterTheCanMode(ProgramRun& run, LeftBehindSeen& seen) {
  auto polls = std::make_shared<int>(0);
  run.Then("the CAN mode chosen", [](TfrmInterface& form) { return e2e::Settled(form) && e2e::Choose(form, "PORTAVEX3"); })
      .Then("the home page shown for it", [](TfrmInterface& form) { return ShowsKind(form, "PORTAVEX3"); })
      .Then("the adapter identified in it, its channel page shown",
            [](TfrmInterface& form) { return e2e::ConnectedAndSettled(form) && e2e::Reachable(form, "btnScan"); })
      .Then("the motor checker chosen",
            [](TfrmInterface& form) { return e2e::Settled(form) && e2e::Choose(form, "MotorChecker1"); })
      .Then("the motor checker named", [](TfrmInterface& form) { return ShowsKind(form, "MotorChecker1"); })
      .Then("the lamp and the identity watched during the identification attempts",
            [&seen, polls](TfrmInterface& form) {
              const bool lit = e2e::LampOn(form);
              seen.checkerLitAgain = seen.checkerLitAgain || (seen.checkerDark && lit);
              seen.checkerDark = seen.checkerDark || !lit;
              if (std::string shown = e2e::Shows(form, "eController"); !shown.empty()) seen.checkerIdentity = shown;
              if (++*polls < kCheckerPolls || !e2e::Settled(form)) return false;
              seen.checkerLampAtEnd = lit;
              return true;
            });
}

// The page list offers the entry `name` ("ListBoxItem9") to a click.
bool Listed(TfrmInterface& form, const char* name) {
  auto* entry = form.Node<vg::TvgListBoxItem>(name);
  return entry && entry->ListBox() && entry->ListBox()->Name() == "ListBox1" && e2e::Reachable(form, name);
}

struct AfterScan {
  std::string channelController, label, recorderEntry, identity;
  bool recorderListed = false, canPageShown = true, upgradeReachable = true, lampLit = false;
};

void MotorCheckerAfterACanScan(ProgramRun& run, AfterScan& seen) {
  auto polls = std::make_shared<int>(0);
  auto scanButtonShows = [](const char* text) {
    return [text](TfrmInterface& form) { return e2e::Shows(form, "btnScan") == text; };
  };
  run.Then("the CAN mode chosen",
           [](TfrmInterface& form) { return e2e::Settled(form) && e2e::Choose(form, "PORTAVEX3"); })
      .Then("the adapter identified, its channel page opened",
            e2e::ClickUntil("ListBoxItem8", [](TfrmInterface& form) {
              return e2e::ConnectedAndSettled(form) && e2e::Reachable(form, "btnScan");
            }))
      .Then("scan started", e2e::ClickUntil("btnScan", scanButtonShows("停止")))
      .Then("the answering channels listed", [](TfrmInterface& form) { return OfferedChannels(form) == "123"; })
      .Then("scan stopped", [](TfrmInterface& form) { return e2e::Click(form, "btnScan"); })
      .Then("channel 1's controller identified",
            [&seen, stopped = scanButtonShows("扫描")](TfrmInterface& form) {
              seen.channelController = e2e::Shows(form, "tbController");
              return e2e::ConnectedAndSettled(form) && stopped(form) && seen.channelController == "CAR_ESC";
            })
      .Then("shot", e2e::ShotStep("e2e_link_can_scanned"))
      .Then("the motor checker chosen",
            [](TfrmInterface& form) { return e2e::Settled(form) && e2e::Choose(form, "MotorChecker1"); })
      .Then("the window after several polls",
            [&seen, polls](TfrmInterface& form) {
              if (++*polls < kCheckerPolls || !e2e::Settled(form)) return false;
              seen.label = e2e::Shows(form, "Label1");
              seen.recorderListed = Listed(form, "ListBoxItem9");
              seen.recorderEntry = e2e::Shows(form, "tabLabel9");
              seen.canPageShown = e2e::Reachable(form, "btnScan") != nullptr;
              seen.upgradeReachable = e2e::Reachable(form, "btnUpgrade2") != nullptr;
              seen.lampLit = e2e::LampOn(form);
              seen.identity = e2e::Shows(form, "eController");
              return true;
            })
      .Then("shot", e2e::ShotStep("e2e_link_can_scanned_motor_checker"));
}

TEST(LinkAdapterLeftBehind, NoChannelsFromACutScanAndNoMotorCheckerAfterTheCanMode) {
  ProgramRun run("PORTAVEX");
  e2e::ShowEveryFeature(run.folder);
  LeftBehindSeen seen;
  ScanCutShortByUnplugging(run, seen);
  MotorCheckerAfterTheCanMode(run, seen);
  run.Then("shot", e2e::ShotStep("e2e_link_left_motor_checker"))
      .Then("exit", [](TfrmInterface& form) { return e2e::Settled(form) && e2e::Choose(form, "Exit1"); });
  EXPECT_EQ(run.Run(std::chrono::seconds(90)), 0);
  EXPECT_EQ(run.timedOut, "");
  EXPECT_EQ(seen.scanned, "123");
  EXPECT_EQ(seen.afterReplug, "") << "channel boxes left from the scan the unplugging cut short";
  EXPECT_FALSE(seen.checkerLitAgain || seen.checkerLampAtEnd) << "the link adapter was taken for a motor checker";
  EXPECT_EQ(seen.checkerIdentity, "");
}

TEST(LinkAdapterLeftBehind, TheMotorCheckerAfterAScanInTheCanMode) {
  ProgramRun run("PORTAVEX");
  e2e::ShowEveryFeature(run.folder);
  AfterScan seen;
  MotorCheckerAfterACanScan(run, seen);
  run.Then("exit", [](TfrmInterface& form) { return e2e::Settled(form) && e2e::Choose(form, "Exit1"); });
  EXPECT_EQ(run.Run(std::chrono::seconds(90)), 0);
  EXPECT_EQ(run.timedOut, "");
  EXPECT_EQ(seen.label, "无刷分析仪");
  EXPECT_TRUE(seen.recorderListed);
  EXPECT_EQ(seen.recorderEntry, "数据记录");
  EXPECT_FALSE(seen.canPageShown);
  EXPECT_FALSE(seen.upgradeReachable);
  // What answers the motor checker's markers now is shown as what it is:
  // the adapter, still in its CAN mode with channel 1 chosen, passes them
  // on to the controller there, not to a motor checker of its own.
  EXPECT_TRUE(seen.lampLit);
  EXPECT_EQ(seen.identity, seen.channelController);
}

}  // namespace
