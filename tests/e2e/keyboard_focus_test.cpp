// A keyboard user of the program, with keys made by the X server (XTest):
// the focus a window shows is the focus its keys act from, after a message
// box or a drop-down list closes as well, and Shift+Tab retraces Tab's
// steps in the main window and in the race sheet.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/report/RaceSheetForm.h"
#include "app/window/MainForm.h"
#include "platform/gui/SceneWindow.h"
#include "tests/e2e/e2e_user.h"
#include "tests/support/program_run.h"
#include "tests/ui/window/xtest_input.h"
#include "ui/core/vg_scene.h"

namespace {

using app::TfrmInterface;
using app::TSceneForm;
using app::testing::ProgramRun;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kKeySettles = 200ms;  // a key's effect is drawn by then
constexpr auto kFocusMovesWithin = 5s;  // a Tab that finds no other stop leaves the focus
constexpr int kMostTabs = 120;
constexpr char kSpeedCurve[] = "cbItem18";  // a car controller's drop-down list

vg::TvgVisualObject* Focused(TSceneForm& form) { return form.ControlsScene->GetFocused(); }

// The name the form gives the node, or the form's name of its nearest
// ancestor with the node's own (the box inside a compound box).
std::string NameOf(vg::TvgVisualObject* node) {
  if (!node) return "(nothing)";
  for (vg::TvgObject* n = node; n; n = n->Parent())
    if (dynamic_cast<TSceneForm*>(n->Owner()) && !n->Name().empty())
      return n == node ? n->Name() : n->Name() + "/" + (node->Name().empty() ? node->ClassName() : node->Name());
  return "(" + node->ClassName() + " outside the form)";
}

// Keys a user types reach the window's scene: GTK's focus is on its area.
bool KeysReachTheScene(TSceneForm& form) {
  gui::TSceneWindow* window = form.ClientWindow();
  return window && gtk_window_get_focus(GTK_WINDOW(form.Handle())) == window->Widget();
}

// What a user sees after a key: the node the scene holds as focused, and
// whether it shows its focus.
struct FocusSeen {
  std::string node;
  bool shown = false;
  bool keysReachIt = false;
};

FocusSeen SeenIn(TSceneForm& form) {
  vg::TvgVisualObject* node = Focused(form);
  return {NameOf(node), node && node->IsFocused() && node->CheckParentVisible(), KeysReachTheScene(form)};
}

// Types one key (with `modifiers`) on the window in front, then waits for
// it to take effect; `after` (if given) sees the window then.
ProgramRun::Step KeyStep(unsigned keyval, unsigned modifiers = 0, std::function<void(TSceneForm&)> after = nullptr) {
  auto typed = std::make_shared<Clock::time_point>();
  return [=](TfrmInterface&) {
    if (*typed == Clock::time_point{}) {
      test_support::TypeKey(keyval, modifiers);
      *typed = Clock::now();
      return false;
    }
    if (Clock::now() - *typed < kKeySettles) return false;
    if (after) after(*e2e::Front());
    return true;
  };
}

// Types Tab (with `modifiers`) on the window in front and waits until the
// focus has left the node it was on; `after` sees the window then.
ProgramRun::Step TabStep(unsigned modifiers, std::function<void(TSceneForm&)> after) {
  auto from = std::make_shared<std::optional<std::string>>();
  auto typed = std::make_shared<Clock::time_point>();
  return [=](TfrmInterface&) {
    TSceneForm& form = *e2e::Front();
    if (!*from) {
      *from = NameOf(Focused(form));
      test_support::TypeKey(GDK_KEY_Tab, modifiers);
      *typed = Clock::now();
      return false;
    }
    if (NameOf(Focused(form)) == **from && Clock::now() - *typed < kFocusMovesWithin) return false;
    after(form);
    return true;
  };
}

// Tabs through the window in front until `wanted` has the focus.
ProgramRun::Step TabTo(std::string wanted) {
  auto tabs = std::make_shared<int>(0);
  auto typed = std::make_shared<Clock::time_point>();
  return [=](TfrmInterface&) {
    TSceneForm& form = *e2e::Front();
    if (NameOf(Focused(form)) == wanted) return true;
    if (Clock::now() - *typed < kKeySettles || *tabs >= kMostTabs) return false;
    test_support::TypeKey(GDK_KEY_Tab);
    ++*tabs;
    *typed = Clock::now();
    return false;
  };
}

// Where the focus goes, Tab by Tab from the focus now until it comes back
// (or `most` keys), then Shift+Tab by Shift+Tab the same number of steps.
struct FocusRound {
  std::string start;
  std::vector<std::string> forward, backward;
};

// `step`, or nothing once `done` holds.
ProgramRun::Step UnlessDone(std::function<bool()> done, ProgramRun::Step step) {
  return [done = std::move(done), step = std::move(step)](TfrmInterface& form) { return done() || step(form); };
}

void AddRound(ProgramRun& run, const std::string& what, FocusRound& round, int most) {
  auto back = std::make_shared<bool>(false);
  run.Then(what + ": start", [&round](TfrmInterface&) {
    round.start = NameOf(Focused(*e2e::Front()));
    return true;
  });
  for (int i = 0; i < most; ++i)
    run.Then(what + ": Tab",
             UnlessDone([back] { return *back; }, TabStep(0, [&round, back](TSceneForm& form) {
                          round.forward.push_back(NameOf(Focused(form)));
                          *back = round.forward.back() == round.start;
                        })));
  for (int i = 0; i < most; ++i)
    run.Then(what + ": Shift+Tab", UnlessDone([&round] { return round.backward.size() >= round.forward.size(); },
                                              TabStep(GDK_SHIFT_MASK, [&round](TSceneForm& form) {
                                                round.backward.push_back(NameOf(Focused(form)));
                                              })));
}

// Shift+Tab from each stop of the Tab round lands on the stop before it.
std::vector<std::string> Retraced(const FocusRound& round) {
  std::vector<std::string> expected(round.forward.rbegin() + 1, round.forward.rend());
  if (!round.forward.empty()) expected.push_back(round.forward.back());
  return expected;
}

// Opens the pages of the page list one after the other until `node` shows.
ProgramRun::Step PageShowing(std::string node) {
  auto page = std::make_shared<int>(1);
  auto polls = std::make_shared<int>(0);
  return [=](TfrmInterface& form) {
    if (e2e::Reachable(form, node)) return true;
    if (++*polls % 10 == 0) e2e::Click(form, "ListBoxItem" + std::to_string(++*page));
    return false;
  };
}

bool FocusIdentified(TfrmInterface& form) { return e2e::Settled(form) && e2e::LampOn(form); }

// Waits for the window to settle, then notes the focus `seen` there.
ProgramRun::Step SeenOnceSettled(FocusSeen& seen) {
  return [&seen](TfrmInterface& form) {
    if (!e2e::Settled(form)) return false;
    seen = SeenIn(form);
    return true;
  };
}

bool CloseTheWindow(TfrmInterface& form) {
  form.Close();
  return true;
}

// The focus is on `node`, shows there, and the keys typed reach it.
void ExpectFocusShownOn(const FocusSeen& seen, const std::string& node) {
  EXPECT_EQ(seen.node, node);
  EXPECT_TRUE(seen.shown) << node;
  EXPECT_TRUE(seen.keysReachIt) << node << ": GTK's focus is on no widget of the scene";
}

TEST(KeyboardFocus, AfterTheSavedBoxClosesTheKeysActFromTheFocusShown) {
  ProgramRun run("CAR_ESC");
  FocusSeen afterBox, afterShiftTab, afterTab;
  run.Then("identified", FocusIdentified)
      .Then("Write ESC focused", TabTo("btnUpdate"))
      .Then("Space", KeyStep(GDK_KEY_space))
      .Then("the saved box", [](TfrmInterface&) { return e2e::Dialog("TfrmInfo") != nullptr; })
      .Then("Escape", KeyStep(GDK_KEY_Escape))
      .Then("settled", SeenOnceSettled(afterBox))
      .Then("shot after the box", e2e::ShotStep("keyboard_focus_after_saved_box"))
      .Then("Shift+Tab", KeyStep(GDK_KEY_Tab, GDK_SHIFT_MASK, [&](TSceneForm& form) { afterShiftTab = SeenIn(form); }))
      .Then("shot after Shift+Tab", e2e::ShotStep("keyboard_focus_after_saved_box_shift_tab"))
      .Then("Tab", KeyStep(GDK_KEY_Tab, 0, [&](TSceneForm& form) { afterTab = SeenIn(form); }))
      .Then("closed", CloseTheWindow);
  run.Run(std::chrono::seconds(120));
  EXPECT_EQ(run.timedOut, "");
  ExpectFocusShownOn(afterBox, "btnUpdate");
  EXPECT_NE(afterShiftTab.node, "btnUpdate") << "the first Shift+Tab moves the focus";
  EXPECT_TRUE(afterShiftTab.shown);
  EXPECT_EQ(afterTab.node, "btnUpdate");
}

TEST(KeyboardFocus, ADropDownClosedWithEscapeLeavesTheFocusOnItsBox) {
  ProgramRun run("CAR_ESC");
  FocusSeen afterList, afterTab, afterShiftTab;
  run.Then("identified", FocusIdentified)
      .Then("its page opened", PageShowing(kSpeedCurve))
      .Then("list focused", TabTo(kSpeedCurve))
      .Then("Alt+Down", KeyStep(GDK_KEY_Down, GDK_MOD1_MASK))
      .Then("list open", [](TfrmInterface& form) { return e2e::DropDownWindow(form, kSpeedCurve) != nullptr; })
      .Then("Escape", KeyStep(GDK_KEY_Escape))
      .Then("list closed",
            [&](TfrmInterface& form) {
              if (e2e::DropDownWindow(form, kSpeedCurve)) return false;
              afterList = SeenIn(form);
              return true;
            })
      .Then("Tab", KeyStep(GDK_KEY_Tab, 0, [&](TSceneForm& form) { afterTab = SeenIn(form); }))
      .Then("Shift+Tab", KeyStep(GDK_KEY_Tab, GDK_SHIFT_MASK, [&](TSceneForm& form) { afterShiftTab = SeenIn(form); }))
      .Then("closed", CloseTheWindow);
  run.Run(std::chrono::seconds(120));
  EXPECT_EQ(run.timedOut, "");
  ExpectFocusShownOn(afterList, kSpeedCurve);
  EXPECT_NE(afterTab.node, kSpeedCurve) << "the first Tab moves the focus";
  EXPECT_TRUE(afterTab.shown) << afterTab.node;
  EXPECT_EQ(afterShiftTab.node, kSpeedCurve);
}

// Custom chosen with a key opens the curve editor; once it is closed, the
// focus is on the list, not on the hidden box that keeps the curve.
TEST(KeyboardFocus, AfterTheCurveEditorClosesTheFocusIsOnTheListShown) {
  ProgramRun run("CAR_ESC");
  FocusSeen afterEditor, afterTab;
  run.Then("identified", FocusIdentified)
      .Then("its page opened", PageShowing(kSpeedCurve))
      .Then("list focused", TabTo(kSpeedCurve))
      .Then("Linear", KeyStep(GDK_KEY_Up))
      .Then("Custom", KeyStep(GDK_KEY_Down))
      .Then("the curve editor", [](TfrmInterface&) { return e2e::Dialog("TfrmGraph") != nullptr; })
      .Then("Escape", KeyStep(GDK_KEY_Escape))
      .Then("editor closed", SeenOnceSettled(afterEditor))
      .Then("Tab", KeyStep(GDK_KEY_Tab, 0, [&](TSceneForm& form) { afterTab = SeenIn(form); }))
      .Then("closed", CloseTheWindow);
  run.Run(std::chrono::seconds(120));
  EXPECT_EQ(run.timedOut, "");
  ExpectFocusShownOn(afterEditor, kSpeedCurve);
  EXPECT_NE(afterTab.node, kSpeedCurve);
  EXPECT_TRUE(afterTab.shown) << afterTab.node;
}

TEST(KeyboardFocus, ShiftTabRetracesTabInTheMainWindowAndTheRaceSheet) {
  ProgramRun run("CAR_ESC_QV4");
  run.dialogs.ChooseFile((run.folder / "sheet.pdf").string());
  FocusRound main, sheet;
  run.Then("identified", FocusIdentified)
      .Then("English", [](TfrmInterface& form) { return e2e::Choose(form, "English1"); })
      .Then(
          "settled in English",
          [](TfrmInterface& form) { return FocusIdentified(form) && e2e::MenuCaption(form, "File1").rfind("File", 0) == 0; })
      .Then("a first Tab", KeyStep(GDK_KEY_Tab));
  AddRound(run, "main window", main, kMostTabs);
  run.Then("race sheet asked for", [](TfrmInterface& form) { return e2e::Choose(form, "Print1"); })
      .Then("race sheet shown",
            [](TfrmInterface&) { return e2e::RaceSheet() && e2e::RaceSheet()->ControlsScene->DrawCount() > 0; })
      .Then("a first Tab", KeyStep(GDK_KEY_Tab));
  AddRound(run, "race sheet", sheet, kMostTabs);
  run.Then("sheet cancelled", [](TfrmInterface&) { return e2e::Click(*e2e::RaceSheet(), "btnCancel"); })
      .Then("closed", [](TfrmInterface& form) { return e2e::Settled(form) && CloseTheWindow(form); });
  run.Run(std::chrono::seconds(170));
  EXPECT_EQ(run.timedOut, "");
  for (const FocusRound* round : {&main, &sheet}) {
    EXPECT_GT(round->forward.size(), 5u);
    EXPECT_EQ(round->forward.back(), round->start) << "the Tab round comes back where it began";
    EXPECT_EQ(round->backward, Retraced(*round));
  }
}

}  // namespace
