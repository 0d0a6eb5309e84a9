// A keyboard user of the car controller's mode name, with keys made by the X
// server (XTest): the box takes the fifteen bytes the device keeps and
// refuses more, caret and focus keys only move the caret or the focus, a
// paste goes in cut to the room left and to its first line, and the name
// written is the name read back, without the blanks the device pads it with.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/window/MainForm.h"
#include "platform/rtl/Streams.h"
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

bool ModeNameIdentified(TfrmInterface& form) {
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

// Clicks into the name box, which then holds the focus with its text selected.
void ClickIntoTheName(ProgramRun& run) {
  run.Then("clicked into the name", [](TfrmInterface& form) {
       const gui::TPoint centre = e2e::ScreenCentre(*NameBox(form));
       test_support::ClickAt(centre.X, centre.Y);
       return true;
     })
      .Then("focused", [](TfrmInterface& form) { return NameBox(form)->IsFocused(); });
}

// Writes the settings (the answer box's text into `written`), disconnects
// and connects, and notes the name then read from the device.
void WriteAndReadBack(ProgramRun& run, std::string* written, std::string* readBack) {
  run.Then("write clicked", [](TfrmInterface& form) { return e2e::Settled(form) && e2e::Click(form, "btnUpdate"); })
      .Then("write's box answered", e2e::AnswerBoxStep(written))
      .Then("disconnect clicked", [](TfrmInterface& form) { return e2e::Settled(form) && e2e::Click(form, "btnConnect"); })
      .Then("connect clicked", [](TfrmInterface& form) {
        return e2e::Settled(form) && !e2e::LampOn(form) && e2e::Click(form, "btnConnect");
      })
      .Then("read back", [readBack](TfrmInterface& form) {
        if (!ModeNameIdentified(form)) return false;
        *readBack = Text(*NameBox(form));
        return true;
      });
}

TEST(ModeName, FifteenCharactersAreKeptThroughTheKeysAndTheDevice) {
  ProgramRun run("CAR_ESC");
  std::string written, readBack;
  const std::string pasted = "abcdefghijklXYZ";
  run.Then("identified", ModeNameIdentified);
  ClickIntoTheName(run);
  run.Then("17 letters typed, Home",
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
            }, pasted, 15));
  WriteAndReadBack(run, &written, &readBack);
  run.Then("exit", [](TfrmInterface& form) { return e2e::Choose(form, "Exit1"); });
  EXPECT_EQ(run.Run(std::chrono::seconds(90)), 0);
  EXPECT_EQ(run.timedOut, "");
  EXPECT_EQ(written, "设置成功");
  EXPECT_EQ(readBack, pasted);
}

// Chinese characters take three of the fifteen bytes each: the box refuses
// the one that does not fit whole, though a narrower one typed after it
// still fits, and cuts a paste, or an input method's commit, before its
// first character that does not fit.
TEST(ModeName, AChineseNameTakesTheBytesTheDeviceKeeps) {
  ProgramRun run("CAR_ESC");
  std::string written, readBack;
  bool shot = false;
  const std::string kept = "竞速模式abc";
  run.Then("identified", ModeNameIdentified);
  ClickIntoTheName(run);
  run.Then("six characters typed, Home", KeysThen("six characters typed", [] {
             test_support::TypeText("竞速模式一二");
             test_support::TypeKey(GDK_KEY_Home);
           }, "竞速模式一", 0))
      .Then("five characters shown", e2e::ShotStep("e2e_mode_name_five_chinese", &shot))
      .Then("the last selected and pasted over", KeysThen("pasted", [] {
              gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "ab二三", -1);
              test_support::TypeKey(GDK_KEY_End);
              test_support::TypeKey(GDK_KEY_Left, GDK_SHIFT_MASK);
              test_support::TypeKey(GDK_KEY_v, GDK_CONTROL_MASK);
            }, "竞速模式ab", 6))
      .Then("an accent and a letter composed, Home", KeysThen("composed", [] {
              test_support::TypeKey(GDK_KEY_dead_acute);
              test_support::TypeKey(GDK_KEY_q);  // commits "´q" at once: the accent takes two bytes
              test_support::TypeKey(GDK_KEY_Home);
            }, "竞速模式ab", 0))
      .Then("a wide and a narrow character typed at the end", KeysThen("typed at the end", [] {
              test_support::TypeKey(GDK_KEY_End);
              test_support::TypeText("三c");
            }, kept, 7));
  WriteAndReadBack(run, &written, &readBack);
  run.Then("exit", [](TfrmInterface& form) { return e2e::Choose(form, "Exit1"); });
  EXPECT_EQ(run.Run(std::chrono::seconds(90)), 0);
  EXPECT_EQ(run.timedOut, "");
  EXPECT_TRUE(shot);
  EXPECT_EQ(written, "设置成功");
  EXPECT_EQ(readBack, kept);
}

// A short name comes back without the blanks the device pads it with: the
// box takes a letter typed at its end, and the export has none either.
TEST(ModeName, AShortNameComesBackWithoutThePadding) {
  ProgramRun run("CAR_ESC");
  const std::filesystem::path txt = run.folder / "mode_name.txt";
  run.dialogs.ChooseFile(txt.string());
  std::string written, readBack;
  run.Then("identified", ModeNameIdentified);
  ClickIntoTheName(run);
  run.Then("typed", KeysThen("typed", [] { test_support::TypeText("MODE 2"); }, "MODE 2", 6));
  WriteAndReadBack(run, &written, &readBack);
  run.Then("exported", [](TfrmInterface& form) { return e2e::Choose(form, "Export1"); })
      .Then("the file written", [&](TfrmInterface&) { return std::filesystem::exists(txt); });
  ClickIntoTheName(run);
  run.Then("a letter typed at the end", KeysThen("a letter typed at the end", [] {
             test_support::TypeKey(GDK_KEY_End);
             test_support::TypeText("X");
           }, "MODE 2X", 7))
      .Then("exit", [](TfrmInterface& form) { return e2e::Choose(form, "Exit1"); });
  EXPECT_EQ(run.Run(std::chrono::seconds(90)), 0);
  EXPECT_EQ(run.timedOut, "");
  EXPECT_EQ(written, "设置成功");
  EXPECT_EQ(readBack, "MODE 2");
  const rtl::TBytes exported = rtl::ReadFileBytes(txt.string());
  EXPECT_NE(std::string(exported.begin(), exported.end()).find("\r\nname=MODE 2\r\n"), std::string::npos);
}

// Text copied with a line break in it: the paste, Ctrl+V as a user presses
// it, keeps the line before the break, and that line is what the device
// keeps and the export writes, on one line.
TEST(ModeName, APastedLineBreakEndsTheName) {
  ProgramRun run("CAR_ESC");
  const std::filesystem::path txt = run.folder / "mode_name.txt";
  run.dialogs.ChooseFile(txt.string());
  std::string written, readBack;
  bool shot = false;
  run.Then("identified", ModeNameIdentified);
  ClickIntoTheName(run);
  run.Then("two lines pasted", KeysThen("two lines pasted", [] {
             gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "AB\nCD", -1);
             test_support::TypeKey(GDK_KEY_v, GDK_CONTROL_MASK);
           }, "AB", 2))
      .Then("the first line shown", e2e::ShotStep("e2e_mode_name_pasted_line_break", &shot));
  WriteAndReadBack(run, &written, &readBack);
  run.Then("exported", [](TfrmInterface& form) { return e2e::Choose(form, "Export1"); })
      .Then("the file written", [&](TfrmInterface&) { return std::filesystem::exists(txt); })
      .Then("exit", [](TfrmInterface& form) { return e2e::Choose(form, "Exit1"); });
  EXPECT_EQ(run.Run(std::chrono::seconds(90)), 0);
  EXPECT_EQ(run.timedOut, "");
  EXPECT_TRUE(shot);
  EXPECT_EQ(written, "设置成功");
  EXPECT_EQ(readBack, "AB");
  const rtl::TBytes exported = rtl::ReadFileBytes(txt.string());
  EXPECT_NE(std::string(exported.begin(), exported.end()).find("\r\nname=AB\r\n"), std::string::npos);
}

}  // namespace
