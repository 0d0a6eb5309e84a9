// A keyboard user of the car controller's mode name, with keys made by the X
// server (XTest): the box takes fifteen characters and refuses more, caret
// and focus keys only move the caret or the focus, a paste goes in cut to
// the room left, and the name written is the name read back.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/window/MainForm.h"
#include "platform/rtl/TextConvert.h"
#include "tests/e2e/e2e_user.h"
#include "tests/support/program_run.h"
#include "tests/ui/window/xtest_input.h"
#include "ui/controls/vg_textbox.h"

namespace {

using app::TfrmInterface;
using app::testing::ProgramRun;

constexpr char kNameBox[] = "eName";
constexpr char kFifteen[] = "abcdefghijklmno";
constexpr int kPollsToShow = 60;  // 3 s for keys to reach the box

vg::TvgTextBox* NameBox(TfrmInterface& form) { return form.Node<vg::TvgTextBox>(kNameBox); }

std::string Text(vg::TvgTextBox& box) { return rtl::Utf16ToUtf8(box.Text()); }

bool Identified(TfrmInterface& form) {
  return e2e::Settled(form) && e2e::LampOn(form) && e2e::Reachable(form, kNameBox);
}

void TypeLetters(const std::string& letters) {
  for (char letter : letters) test_support::TypeKey(static_cast<unsigned char>(letter));  // XK_a.. = 'a'..
}

// Makes `keys` once, then waits until the name box shows `text` with the
// caret at `caret` (or, for -1, without the focus). A box that never does
// is reported with what it shows, and the run goes on.
ProgramRun::Step KeysThen(std::string what, std::function<void()> keys, std::string text, int caret) {
  auto polls = std::make_shared<int>(0);
  return [=](TfrmInterface& form) {
    vg::TvgTextBox& box = *NameBox(form);
    if ((*polls)++ == 0) keys();
    const bool where = caret < 0 ? !box.IsFocused() : box.IsFocused() && box.CaretPosition() == caret;
    if (where && Text(box) == text) return true;
    if (*polls < kPollsToShow) return false;
    ADD_FAILURE() << what << ": the box shows \"" << Text(box) << "\", caret " << box.CaretPosition()
                  << (box.IsFocused() ? ", focused" : ", not focused");
    return true;
  };
}

TEST(ModeName, FifteenCharactersAreKeptThroughTheKeysAndTheDevice) {
  ProgramRun run("CAR_ESC");
  std::string written, readBack;
  const std::string pasted = "abcdefghijklXYZ";
  run.Then("identified", Identified)
      .Then("clicked into the name", [](TfrmInterface& form) {
        const gui::TPoint centre = e2e::ScreenCentre(*NameBox(form));
        test_support::ClickAt(centre.X, centre.Y);
        return true;
      })
      .Then("focused", [](TfrmInterface& form) { return NameBox(form)->IsFocused(); })
      .Then("17 letters typed, Home",
            KeysThen("17 letters typed", [] {
                       TypeLetters("abcdefghijklmnopq");
                       test_support::TypeKey(GDK_KEY_Home);
                     },
                     kFifteen, 0))
      .Then("End", KeysThen("End", [] { test_support::TypeKey(GDK_KEY_End); }, kFifteen, 15))
      .Then("Left", KeysThen("Left", [] { test_support::TypeKey(GDK_KEY_Left); }, kFifteen, 14))
      .Then("a 16th letter typed, Home",
            KeysThen("a 16th letter typed", [] {
                       TypeLetters("z");
                       test_support::TypeKey(GDK_KEY_Home);
                     }, kFifteen, 0))
      .Then("Shift+Tab", KeysThen("Shift+Tab", [] { test_support::TypeKey(GDK_KEY_Tab, GDK_SHIFT_MASK); },
                                  kFifteen, -1))
      .Then("Tab", KeysThen("Tab", [] { test_support::TypeKey(GDK_KEY_Tab); }, kFifteen, 15))
      .Then("three selected and pasted over", KeysThen("pasted", [] {
              gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "XYZW", -1);
              test_support::TypeKey(GDK_KEY_End);
              for (int k = 0; k < 3; ++k) test_support::TypeKey(GDK_KEY_Left, GDK_SHIFT_MASK);
              test_support::TypeKey(GDK_KEY_v, GDK_CONTROL_MASK);
            }, pasted, 15))
      .Then("write clicked", [](TfrmInterface& form) { return e2e::Settled(form) && e2e::Click(form, "btnUpdate"); })
      .Then("write's box answered", e2e::AnswerBoxStep(&written))
      .Then("disconnect clicked", [](TfrmInterface& form) { return e2e::Settled(form) && e2e::Click(form, "btnConnect"); })
      .Then("connect clicked", [](TfrmInterface& form) {
        return e2e::Settled(form) && !e2e::LampOn(form) && e2e::Click(form, "btnConnect");
      })
      .Then("read back", [&](TfrmInterface& form) {
        if (!Identified(form)) return false;
        readBack = Text(*NameBox(form));
        return true;
      })
      .Then("exit", [](TfrmInterface& form) { return e2e::Choose(form, "Exit1"); });
  EXPECT_EQ(run.Run(std::chrono::seconds(90)), 0);
  EXPECT_EQ(run.timedOut, "");
  EXPECT_EQ(written, "设置成功");
  EXPECT_EQ(readBack, pasted);
}

}  // namespace
