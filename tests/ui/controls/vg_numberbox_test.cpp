// Number and spin boxes in a real embedded scene with the built-in style,
// run under a locale whose decimal separator is "," (the test's
// environment), with one-shot timers fired by hand: each firing stands for
// the 100 ms the spin box asks for.
#include "ui/controls/vg_numberbox.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TextConvert.h"
#include "tests/support/vg_timed_oneshots.h"
#include "tests/ui/controls/controls_fixture.h"
#include "tests/support/skip_or_fail.h"

using namespace vg;
using namespace vgtest;

namespace {

enum : std::uint16_t { kEnter = 13, kUp = 38, kDown = 40 };

struct NumberScene : ControlScene {
  int changes = 0;

  void SetUp() override {
    // Under any other decimal separator SetUp skips or fails and returns before
    // ControlScene::SetUp builds the scene, so texts such as "2,50" are only compared under a
    // decimal comma; derived fixtures must check IsSkipped before touching the scene.
    if (rtl::FormatSettings().DecimalSeparator != ",") return test_support::SkipOrFail("a locale with a decimal comma");
    ControlScene::SetUp();
  }
  template <class T>
  T* AddBox() {
    // Every box gets the same bounds, spanning x 10..110 and y 10..32, so scene points such as
    // (50,20) and the spin buttons' x values land inside it.
    T* box = Add<T>();
    box->SetBounds(10, 10, 100, 22);
    // Each OnChange call counts into changes, so a test can tell which actions fire the event; the
    // handler captures this fixture.
    box->OnChange = [this](rtl::TObject*) { ++changes; };
    return box;
  }
  static void Key(TvgCustomTextBox* box, std::uint16_t key) {
    // KeyDown takes the character by reference; 0 sends a bare key press, so only the key code
    // acts.
    char16_t ch = 0;
    box->KeyDown(key, ch, 0);
  }
  // Types a text over the whole box and presses Enter.
  void Commit(TvgCustomTextBox* box, const char16_t* text) {
    // Focus comes first so that the inserted text reaches this box; SelectAll makes InsertText
    // replace the whole current text instead of inserting at the caret, and Enter is what commits
    // it.
    box->SetFocus();
    box->SelectAll();
    box->InsertText(text);
    Key(box, kEnter);
  }
};

TEST_F(NumberScene, NumberBoxShowsAndReadsTheUsersDecimalSeparator) {
  auto* box = AddBox<TvgNumberBox>();
  box->SetValueType(vgValueFloat);
  box->SetMax(100);
  box->SetValue(2.5f);
  EXPECT_EQ(box->Text(), u"2,50") << "two decimals, the user's separator";
  // A whole value shows without decimals even in float mode, whereas 2.5 showed two.
  box->SetValue(3);
  EXPECT_EQ(box->Text(), u"3");
  EXPECT_EQ(changes, 0) << "setting a value fires nothing";

  struct Case {
    TvgValueType type;
    const char16_t* typed;
    float value;
    const char16_t* shown;
  } cases[] = {
      {vgValueFloat, u"2,125", 2.125f, u"2,125"},
      {vgValueFloat, u"2,1", 2.1f, u"2,1"},  // not 2,09999990463257
      {vgValueFloat, u"1.5", 2.1f, u"2,1"},  // unreadable here: the value stays
      {vgValueFloat, u"250", 100, u"100"},   // above Max
      {vgValueFloat, u"-3", 0, u"0"},        // below Min
      {vgValueInteger, u"3,7", 3.7f, u"3"},  // keeps the fraction, shows the integer part
  };
  // The cases run in order on one box, so each starts from the value the last one left: "1.5"
  // cannot be read under a decimal comma and leaves the 2.1 of the row before.
  for (const Case& c : cases) {
    box->SetValueType(c.type);
    Commit(box, c.typed);
    EXPECT_FLOAT_EQ(box->Value(), c.value) << rtl::Utf16ToUtf8(c.typed);
    EXPECT_EQ(box->Text(), c.shown) << rtl::Utf16ToUtf8(c.typed);
  }
  // Every commit fires OnChange once, the unreadable "1.5" and the clamped rows included: six
  // cases, six changes.
  EXPECT_EQ(changes, 6);

  box->SetMax(2);
  // Only committing clamps: the 3.7 left by the integer row stays although it is now above the new
  // Max of 2.
  EXPECT_FLOAT_EQ(box->Value(), 3.7f) << "a new maximum leaves the value";
}

TEST_F(NumberScene, NumberBoxDragsAndKeysStepTheValue) {
  auto* box = AddBox<TvgNumberBox>();
  box->SetMax(100);
  box->SetValue(50);
  // The drag starts at (50,20) from a value of 50; each row below is the value expected right
  // after moving to its point.
  scene->MouseDown(vgMouseLeft, vgLeftButton, 50, 20);
  struct Move {
    float x, y, value;
  } moves[] = {{60, 21, 51}, {61, 10, 56}, {61, 12, 51}, {40, 12, 50}, {40, 12, 49}};  // no move at all counts as leftward
  for (const Move& m : moves) {
    scene->MouseMove(vgLeftButton, m.x, m.y);
    EXPECT_FLOAT_EQ(box->Value(), m.value) << m.x << "," << m.y;
  }
  // Moving with the button down changes the value but never fires OnChange before the release.
  EXPECT_EQ(changes, 0);
  // Painting while the drag is still active, so the drag bar is drawn before the release ends it.
  scene->UpdateBuffer();  // paints the drag bar
  scene->MouseUp(vgMouseLeft, 0, 40, 12);
  EXPECT_EQ(changes, 1) << "the release commits the dragged value";
  EXPECT_EQ(box->Text(), u"49");

  // Up and Down act on the value the drag committed: 49 + 1 = 50, then 50 - 1 - 1 = 48.
  Key(box, kUp);
  EXPECT_FLOAT_EQ(box->Value(), 50);
  Key(box, kDown);
  Key(box, kDown);
  EXPECT_FLOAT_EQ(box->Value(), 48) << "both keys step by the horizontal increment";
}

TEST_F(NumberScene, AClickEntersTheBoxSoThatTypingReplacesTheNumber) {
  struct Case {
    const char16_t* typed;
    float value;
    const char16_t* shown;
  } cases[] = {{u"42", 42, u"42"}, {u"12,3456abc", 12.3456f, u"12,3456"}};
  // A second box holds the focus before each click, so the click itself is what moves the focus
  // into the number box.
  auto* other = AddBox<TvgTextBox>();
  other->SetBounds(10, 50, 100, 22);
  auto* box = AddBox<TvgNumberBox>();
  box->SetValueType(vgValueFloat);
  box->SetMax(100);
  for (const Case& c : cases) {
    other->SetFocus();
    // Resetting to 12.5 before each case makes both cases start from the same text, and changes is
    // cleared after it.
    box->SetValue(12.5f);
    changes = 0;
    scene->MouseDown(vgMouseLeft, vgLeftButton, 50, 20);
    scene->MouseUp(vgMouseLeft, 0, 50, 20);
    EXPECT_EQ(changes, 0) << "a plain click commits nothing";
    EXPECT_EQ(box->GetSelText(), box->Text()) << "the click keeps the whole number selected";
    // Characters go through the scene, so they reach whichever control has the focus; the letters
    // of "12,3456abc" are dropped and its four decimals stay as typed.
    for (const char16_t* ch = c.typed; *ch; ++ch) scene->KeyChar(*ch, 0);
    Key(box, kEnter);
    EXPECT_FLOAT_EQ(box->Value(), c.value) << rtl::Utf16ToUtf8(c.typed);
    EXPECT_EQ(box->Text(), c.shown) << rtl::Utf16ToUtf8(c.typed);
  }

  // SetText does not re-format; the Enter does, turning "7,50" into "7,5".
  box->SetText(u"7,50");
  box->SelectAll();
  Key(box, kEnter);
  EXPECT_EQ(box->GetSelText(), u"7,5") << "a re-format keeps a whole-text selection whole";
}

struct SpinScene : NumberScene {
  TvgSpinBox* spin = nullptr;
  void SetUp() override {
    NumberScene::SetUp();
    // NumberScene::SetUp may have skipped without building the scene, and spin then stays null.
    if (IsSkipped()) return;
    spin = AddBox<TvgSpinBox>();
  }
  // Screen points of the style's buttons (20 wide at either end).
  void Press(float x) { scene->MouseDown(vgMouseLeft, vgLeftButton, x, 20); }
  // y 20 lies within the box's 10..32 rows.
  void Release(float x) { scene->MouseUp(vgMouseLeft, 0, x, 20); }
  void Click(float x) {
    Press(x);
    Release(x);
  }
  // The box spans x 10..110, so 15 falls in the left button (10..30) and 105 in the right one
  // (90..110).
  static constexpr float kMinus = 15, kPlus = 105;
};

TEST_F(SpinScene, ButtonsWrapAroundAndAlwaysFireChange) {
  // With 10 as the top of the range, one step up wraps to 0 and one step down from 0 wraps back to
  // 10.
  spin->SetValue(10);
  Click(kPlus);
  EXPECT_EQ(spin->Text(), u"0") << "10 + 1 wraps to the minimum";
  Click(kMinus);
  EXPECT_EQ(spin->Text(), u"10") << "0 - 1 wraps to the maximum";
  EXPECT_EQ(changes, 2);
  // Clicking a button also leaves the spin box focused.
  EXPECT_TRUE(spin->IsFocused());

  spin->SetPostfix(u" A");
  // SetPostfix alone does not re-format: the text stays "10" until the next step formats "9 A".
  EXPECT_EQ(spin->Text(), u"10") << "a new postfix shows from the next formatting";
  Click(kMinus);
  EXPECT_EQ(spin->Text(), u"9 A");

  spin->SetValueType(vgValueFloat);
  spin->SetIncrement(0.25f);
  // In float mode the 0.25 step gives 9 + 0.25 = 9.25, shown with the locale's comma and the
  // postfix.
  Click(kPlus);
  EXPECT_EQ(spin->Text(), u"9,25 A");
  spin->SetValueType(vgValueInteger);
  EXPECT_FLOAT_EQ(spin->Increment(), 1) << "integers reset a fractional increment";
}

TEST_F(SpinScene, KeysStepWithoutChangeAndNeverType) {
  spin->SetValue(5);
  spin->SetFocus();
  // Cleared after SetValue and SetFocus, so only the keys and characters below are counted.
  changes = 0;
  Key(spin, kUp);
  EXPECT_EQ(spin->Text(), u"6");
  Key(spin, kDown);
  Key(spin, kDown);
  EXPECT_EQ(spin->Text(), u"4");
  // Typed characters never reach the text, and Enter commits nothing, so the text stays at the "4"
  // the keys produced.
  scene->KeyChar(u'7', 0);
  scene->KeyChar(u'x', 0);
  Key(spin, kEnter);
  EXPECT_EQ(spin->Text(), u"4");
  EXPECT_EQ(changes, 0);
}

TEST_F(SpinScene, AHeldButtonRepeatsAfterHalfASecond) {
  struct Case {
    const char* name;
    int ticks;  // 100 ms each
    float value;
  } cases[] = {{"short click", 2, 1}, {"held 500 ms", 5, 1}, {"held 1 s", 10, 6}};
  for (const Case& c : cases) {
    // Each case starts again from 0, so its expected value is counted from zero.
    spin->SetValue(0);
    Press(kPlus);
    for (int i = 0; i < c.ticks; ++i) timers.FireAll();
    Release(kPlus);
    EXPECT_FLOAT_EQ(spin->Value(), c.value) << c.name;
    // Ten more ticks after the release must leave the value unchanged.
    for (int i = 0; i < 10; ++i) timers.FireAll();
    EXPECT_FLOAT_EQ(spin->Value(), c.value) << c.name << ": the release stops the repeat";
  }

  spin->SetValue(5);
  Press(kMinus);
  // Seven ticks, checked while the button is still down, take the value from 5 to 3.
  for (int i = 0; i < 7; ++i) timers.FireAll();
  EXPECT_FLOAT_EQ(spin->Value(), 3) << "the minus button repeats downward";
  Release(kMinus);
}

TEST_F(SpinScene, ABoxFreedWhileHeldLeavesNoTick) {
  // A clock of its own, separate from the fixture's timers, so Pending counts only the repeat's
  // one-shots.
  TimedOneShots clock;  // the repeat's; the scene's redraw waits on the fixture's timers
  Press(kPlus);
  // 700 ms is past the half-second delay, so a repeat tick is waiting when the box is freed.
  clock.Advance(700);
  ASSERT_GT(clock.Pending(), 0u) << "stepping by now";
  // Freeing the box mid-hold must cancel its pending tick, so that no timer calls into the
  // destroyed box.
  spin->Free();
  EXPECT_EQ(clock.Pending(), 0u) << "a tick of the freed box is still pending";
}

}  // namespace
