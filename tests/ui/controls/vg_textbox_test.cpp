// The text box in a real embedded scene with the built-in style book: the
// recording canvas measures 7 units a character, which with a 14-point font
// is half the font size; the style's content leaves 4 px at either side, so
// a box 78 wide shows ten characters (content 4 .. 74).
#include "ui/controls/vg_textbox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/rtl/TextConvert.h"
#include "tests/support/vg_recording_canvas.h"
#include "tests/ui/controls/controls_fixture.h"

using namespace vg;
using namespace vgtest;

namespace {

// Key codes that Key passes to KeyDown: Backspace 8, Enter 13, End 35, Home 36, Left 37, Right 39,
// Insert 45 and Delete 46.
enum : std::uint16_t { kBack = 8, kEnter = 13, kEnd = 35, kHome = 36, kLeft = 37, kRight = 39, kInsert = 45, kDelete = 46 };

// An in-memory clipboard that keeps the last string it was given and hands it back unchanged.
// Tests read and set `text` directly to check copy, cut and paste without a desktop clipboard.
struct FakeTextBoxClipboard final : IvgClipboard {
  rtl::WideString AsText() override { return text; }
  void SetAsText(const rtl::WideString& value) override { text = value; }
  rtl::WideString text;
};

// One box at (10, 10), 78 by 22, with a 14-point font, so its content runs from x 4 to 74 and
// shows ten 7-unit characters. The three counters record how often OnChange, OnChangeTracking and
// OnTyping fire.
struct TextBoxScene : ControlScene {
  TvgTextBox* box = nullptr;
  RecordedMenu* menu = nullptr;
  FakeTextBoxClipboard clipboard;
  int changes = 0, tracking = 0, typing = 0;

  void SetUp() override {
    ControlScene::SetUp();
    // The box finds the clipboard through this global hook, so it is installed before the box is
    // made.
    vgSetClipboard(&clipboard);
    box = Add<TvgTextBox>();
    box->SetBounds(10, 10, 78, 22);
    box->Font()->SetSize(14);
    box->OnChange = [this](rtl::TObject*) { ++changes; };
    box->OnChangeTracking = [this](rtl::TObject*) { ++tracking; };
    box->OnTyping = [this](rtl::TObject*) { ++typing; };
  }
  void TearDown() override {
    // Both hooks are cleared before the base tear-down. The clipboard is a member of this fixture,
    // and the menu factory captures `this`, so neither may outlive the fixture.
    vgSetClipboard(nullptr);
    vgSetListMenuFactory(nullptr);
    ControlScene::TearDown();
  }
  // Context menus opened from now on are recorded in `menu`.
  void RecordMenus() {
    // The factory keeps a raw pointer to each menu it makes, so `menu` always names the most
    // recent one. The unique_ptr hands ownership to the caller.
    vgSetListMenuFactory([this] {
      auto made = std::make_unique<RecordedMenu>();
      menu = made.get();
      return made;
    });
  }

  // Calls KeyDown on the box directly, not through the scene, with no character attached. The key
  // is copied first, so the box's handling never alters the caller's value.
  void Key(std::uint16_t key, TvgShiftState shift = 0) {
    char16_t ch = 0;
    box->KeyDown(key, ch, shift);
  }
  // Goes through the scene, so the focused control receives the input one UTF-16 unit at a time. A
  // surrogate pair therefore arrives as two separate calls.
  void Type(const std::u16string& text) {
    for (char16_t c : text) scene->KeyChar(c, 0);
  }
  // Focuses the box (selecting everything) with the caret at pos.
  void Enter(const rtl::WideString& text, int pos) {
    // SetFocus selects the whole text, so the selection is cleared only after the caret has been
    // placed.
    box->SetText(text);
    box->SetFocus();
    box->SetCaretPosition(pos);
    box->SetSelLength(0);
  }
};

TEST_F(TextBoxScene, EnteringByMouseSelectsAllThenAClickLandsByTheHalfCharacterRule) {
  box->SetText(u"abcdef");
  // Box at x 10, content from 14: character i spans 14 + 7i .. 21 + 7i.
  scene->MouseDown(vgMouseLeft, 0, 30, 20);
  scene->MouseUp(vgMouseLeft, 0, 30, 20);
  EXPECT_TRUE(box->IsFocused());
  EXPECT_EQ(box->GetSelText(), u"abcdef");
  EXPECT_EQ(box->CaretPosition(), 6);

  struct Case {
    float x;
    int pos;
  } cases[] = {{14, 0}, {17, 0}, {17.6f, 1}, {21, 1}, {24.4f, 1}, {25, 2}, {55, 6}, {80, 6}};
  // A click lands on the nearer boundary of the character under it. Character 0 spans 14..21, so x
  // 17 is 3 px in, under half of 7, giving 0. x 17.6 is 3.6 px in, giving 1. Character 1 spans
  // 21..28: 24.4 is 3.4 px in, giving 1, and 25 is 4 px in, giving 2. Any x past the last
  // character gives the end, 6.
  for (const Case& c : cases) {
    scene->MouseDown(vgMouseLeft, 0, c.x, 20);
    scene->MouseUp(vgMouseLeft, 0, c.x, 20);
    EXPECT_EQ(box->CaretPosition(), c.pos) << "x " << c.x;
    EXPECT_EQ(box->GetSelLength(), 0);
  }
}

TEST_F(TextBoxScene, CaretKeysMoveAndShiftExtendsFromTheAnchor) {
  box->SetText(u"one two three");
  box->SetFocus();
  // Focusing selects all with the anchor at 0 and the caret at 13. Shift+Left then moves only the
  // caret, leaving 12 characters selected.
  Key(kLeft, vgShift);
  EXPECT_EQ(box->GetSelText(), u"one two thre") << "select all, then Shift+Left";
  Key(kHome);
  EXPECT_EQ(box->CaretPosition(), 0);
  EXPECT_EQ(box->GetSelLength(), 0);
  Key(kRight, vgShift);
  Key(kRight, vgShift);
  EXPECT_EQ(box->GetSelStart(), 0);
  EXPECT_EQ(box->GetSelText(), u"on");
  Key(kEnd, vgShift);
  EXPECT_EQ(box->GetSelText(), u"one two three");

  struct Case {
    const char16_t* text;
    int from;
    std::uint16_t key;
    int to;
  } words[] = {{u"one two three", 3, kRight, 8},  // from the end of the first word: before the third
               {u"one two", 7, kLeft, 4},         // from the end: before the second word
               {u"one two", 0, kRight, 4},
               {u"one two", 4, kLeft, 0}};
  // Ctrl moves by words. In "one two three", Ctrl+Right from 3 skips the space and "two " and
  // stops at 8, before "three". From 0 it stops at 4, after "one ". Ctrl+Left from 7 stops at 4,
  // and from 4 it stops at 0.
  for (const Case& c : words) {
    Enter(c.text, c.from);
    Key(c.key, vgCtrl);
    EXPECT_EQ(box->CaretPosition(), c.to) << rtl::Utf16ToUtf8(c.text) << " from " << c.from;
  }
}

TEST_F(TextBoxScene, ALongTextScrollsToKeepTheCaretInViewAndHomeScrollsBack) {
  box->SetText(u"abcdefghijklmnopqrstuvwxyz");
  box->SetFocus();
  EXPECT_EQ(box->CaretPosition(), 26);
  // Ten characters fit: the last shown is the one before the caret.
  EXPECT_EQ(box->FirstVisibleChar(), 17);
  // FirstVisibleChar counts from 1 here, as Home giving 1 shows. So 17 shows characters 16..25,
  // ten of them. The caret after the last one sits at the content's right edge, 4 + 10 × 7 = 74.
  EXPECT_FLOAT_EQ(box->GetCharX(26), 4 + 70);
  Key(kHome);
  EXPECT_EQ(box->FirstVisibleChar(), 1);
  Key(kEnd);
  EXPECT_EQ(box->FirstVisibleChar(), 17);
  Key(kLeft);
  EXPECT_EQ(box->FirstVisibleChar(), 17) << "moving left inside the view keeps it";

  // A long text takes the coarse steps and still lands on the smallest fit.
  box->SetText(rtl::WideString(2000, u'x'));
  // The same smallest fit: with the caret at 2000, the first visible is 2000 − 10 + 1 = 1991.
  box->SetCaretPosition(2000);
  EXPECT_EQ(box->FirstVisibleChar(), 1991);

  // Dragging past the right edge scrolls a character a move.
  Enter(u"abcdefghijklmnopqrstuvwxyz", 0);
  // Pressing at x 20 is 6 px into character 0, past its half, so the anchor is boundary 1. The
  // selection start keeps that anchor.
  scene->MouseDown(vgMouseLeft, 0, 20, 20);
  const int first = box->FirstVisibleChar();
  // Both moves are past the box's right edge at 10 + 78 = 88. The test expects each of them to
  // scroll by one character.
  scene->MouseMove(0, 95, 20);
  scene->MouseMove(0, 96, 20);
  scene->MouseUp(vgMouseLeft, 0, 96, 20);
  EXPECT_GT(box->FirstVisibleChar(), first);
  EXPECT_EQ(box->GetSelStart(), 1);
  EXPECT_EQ(box->CaretPosition(), 16) << "the boundary nearest the pointer, plus one past the edge";
}

TEST_F(TextBoxScene, AlignmentShiftsShortTextsAndTheCaret) {
  struct Case {
    TvgTextAlign align;
    const char16_t* text;
    float charX;  // of the caret at the end
  } cases[] = {{vgTextAlignCenter, u"abc", 4 + 24.5f + 21},
               {vgTextAlignFar, u"abc", 4 + 49 + 21},
               {vgTextAlignNear, u"abc", 4 + 21},
               {vgTextAlignCenter, u"", 4 + 31.5f},  // an empty text measures as "a"
               {vgTextAlignCenter, u"abcdefghijkl", 4 + 70}};
  // The content is 70 wide and "abc" measures 21. Centred, it starts (70 − 21) / 2 = 24.5 in; at
  // the far edge it starts 70 − 21 = 49 in. An empty text is centred as if it were 7 wide, so (70
  // − 7) / 2 = 31.5. Twelve characters do not fit, so alignment has no room to shift them, and the
  // end caret sits at 74 as in the scrolling test.
  for (const Case& c : cases) {
    box->SetTextAlign(c.align);
    box->SetText(c.text);
    // A caret past the end is clamped to the text's length. The check therefore reads
    // CaretPosition back rather than assuming 100.
    box->SetCaretPosition(100);
    EXPECT_FLOAT_EQ(box->GetCharX(box->CaretPosition()), c.charX) << rtl::Utf16ToUtf8(c.text);
  }
}

TEST_F(TextBoxScene, PasswordPositionsAndDots) {
  box->SetPassword(true);
  Enter(u"secret", 3);
  // Dots are laid out 7 units apart, as characters are. Caret 3 is at 4 + 21, and x 4 + 15 is 1
  // unit into character 2, under half, so it maps to 2. Both values are local to the box, with no
  // 10 offset.
  EXPECT_FLOAT_EQ(box->GetCharX(3), 4 + 21);
  EXPECT_EQ(box->GetCoordinatePosition(4 + 15), 2);
  // Every call logged by the recording canvas is checked for the plain text. Calls whose name
  // starts with FillEllipse are counted, and one dot is expected per character.
  scene->UpdateBuffer();
  int dots = 0;
  for (const std::string& call : static_cast<RecordingCanvas*>(scene->Canvas())->Log) {
    EXPECT_EQ(call.find("secret"), std::string::npos) << call;
    dots += call.rfind("FillEllipse", 0) == 0;
  }
  EXPECT_EQ(dots, 6);
}

// Characters typed one by one, or committed at once by an input method: a
// limit in bytes takes a character only whole, a narrower one typed after a
// refused one still fits, and a commit goes in only up to its first
// character that does not fit, and never past its first line; a line or
// paragraph separator typed on a key is refused, as a line feed is.
TEST_F(TextBoxScene, TypingHonoursReadOnlyFilterAndMaxLength) {
  constexpr TvgLengthUnit units = vgLengthUtf16Units, bytes = vgLengthUtf8Bytes;
  struct Case {
    const char* name;
    const char16_t* text;
    const char16_t* filter;
    int maxLength;
    TvgLengthUnit unit;
    bool readOnly, committed;
    const char16_t* typed;
    const char16_t* result;
  } cases[] = {
      {"plain", u"ab", u"", 0, units, false, false, u"cd", u"abcd"},
      {"filtered", u"12", u"0123456789", 0, units, false, false, u"3a4", u"1234"},
      {"up to the limit", u"ab", u"", 3, units, false, false, u"cd", u"abc"},
      {"already over the limit", u"abcde", u"", 3, units, false, false, u"f", u"abcde"},
      {"read-only", u"ab", u"", 0, units, true, false, u"cd", u"ab"},
      {"committed up to the limit", u"ab", u"", 3, units, false, true, u"cd", u"abc"},
      {"bytes: whole characters", u"ab", u"", 5, bytes, false, false, u"一二", u"ab一"},
      {"bytes: a narrower one after", u"abc", u"", 5, bytes, false, false, u"一x", u"abcx"},
      {"bytes: no half of a pair", u"ab", u"", 5, bytes, false, false, u"\U0001F600", u"ab"},
      {"bytes: a pair that fits", u"a", u"", 5, bytes, false, false, u"\U0001F600", u"a\U0001F600"},
      {"bytes: a commit's beginning", u"a", u"", 5, bytes, false, true, u"一二x", u"a一"},
      {"bytes: a commit cut before its first", u"abc", u"", 5, bytes, false, true, u"一x", u"abc"},
      {"a commit's first line", u"ab", u"", 0, units, false, true, u"cd\nef", u"abcd"},
      {"a commit up to a line separator", u"ab", u"", 0, units, false, true, u"cd\u2028ef", u"abcd"},
      {"a commit up to a paragraph separator", u"ab", u"", 0, units, false, true, u"cd\u2029ef", u"abcd"},
      {"a typed line separator", u"ab", u"", 0, units, false, false, u"c\u2028d", u"abcd"},
      {"a typed paragraph separator", u"ab", u"", 0, units, false, false, u"c\u2029d", u"abcd"},
  };
  // Read-only is cleared before Enter sets the starting text. The filter and limit are applied
  // only after that text is set, which is how "abcde" can start over a limit of 3. In bytes with a
  // limit of 5: "ab" plus 一 (3 bytes) makes 5, and 二 would make 8, so it is refused. "abc" refuses
  // 一 (6 bytes) but takes x (4). A commit of "一二x" into "a" stops at 二, so x stays out although it
  // would fit.
  for (const Case& c : cases) {
    box->SetReadOnly(false);
    Enter(c.text, static_cast<int>(std::u16string(c.text).size()));
    box->SetFilterChar(c.filter);
    box->SetMaxLength(c.maxLength);
    box->SetMaxLengthUnit(c.unit);
    box->SetReadOnly(c.readOnly);
    // ImeResult hands over the whole string as one commit, whereas Type sends it unit by unit.
    // Typed, the emoji therefore arrives as two surrogate halves, and neither goes in.
    if (c.committed)
      scene->ImeResult(c.typed);
    else
      Type(c.typed);
    EXPECT_EQ(box->Text(), c.result) << c.name;
  }
  // The paste check below counts the limit in UTF-16 units again.
  box->SetMaxLengthUnit(units);

  // A refused paste drops the selection and leaves the text.
  box->SetReadOnly(false);
  box->SetMaxLength(4);
  Enter(u"abcd", 1);
  // "abcd" is already at the limit of 4. Replacing the selected "b" with "xy" would make 5, so a
  // box that does not cut refuses the paste.
  Key(kRight, vgShift);
  clipboard.text = u"xy";
  box->PasteFromClipboard();
  EXPECT_EQ(box->Text(), u"abcd");
  EXPECT_EQ(box->GetSelLength(), 0);
}

// A box that cuts a paste to its room: what fits goes in, a selection
// makes room, a character of two units is never split, and a box without
// room refuses the paste as a box that does not cut. Only the text before
// the first line break is pasted: a trailing line end is dropped, and a
// text that begins with a break pastes nothing.
TEST_F(TextBoxScene, APasteCutToTheRoomLeftKeepsWhatFitsWhole) {
  constexpr TvgLengthUnit units = vgLengthUtf16Units, bytes = vgLengthUtf8Bytes;
  struct Case {
    const char* name;
    TvgLengthUnit unit;
    const char16_t* text;
    int caret, selected;
    const char16_t* pasted;
    const char16_t* result;
  } cases[] = {
      {"cut", units, u"abc", 3, 0, u"wxyz", u"abcwx"},
      {"into the middle", units, u"abc", 1, 0, u"wxyz", u"awxbc"},
      {"over a selection", units, u"abcd", 1, 2, u"wxyz", u"awxyd"},
      {"fits", units, u"ab", 2, 0, u"xy", u"abxy"},
      {"a pair not split", units, u"abcd", 4, 0, u"\U0001F600z", u"abcd"},
      {"a pair that fits", units, u"abc", 3, 0, u"\U0001F600z", u"abc\U0001F600"},
      {"full", units, u"abcde", 5, 0, u"x", u"abcde"},
      {"bytes: cut at a character", bytes, u"a", 1, 0, u"一二", u"a一"},
      {"bytes: over a selection", bytes, u"a一", 1, 1, u"二c", u"a二c"},
      {"bytes: a pair that fits", bytes, u"a", 1, 0, u"\U0001F600\U0001F600", u"a\U0001F600"},
      {"bytes: no character fits", bytes, u"abc", 3, 0, u"一", u"abc"},
      {"up to a line feed", units, u"", 0, 0, u"AB\nCD", u"AB"},
      {"up to a return and line feed", units, u"x", 1, 0, u"AB\r\nCD", u"xAB"},
      {"up to a line separator", units, u"", 0, 0, u"AB\u2028CD", u"AB"},
      {"up to a paragraph separator", units, u"x", 1, 0, u"AB\u2029CD", u"xAB"},
      {"a trailing line end dropped", units, u"", 0, 0, u"竞速模式\n", u"竞速模式"},
      {"a break first", units, u"abc", 1, 0, u"\rxy", u"abc"},
  };
  // The room is the limit minus the text's length, plus whatever is selected. "abc" leaves 2, so
  // "wxyz" gives "wx". In "abcd" with "bc" selected, the room is 5 − 4 + 2 = 3, giving "wxy". In
  // bytes, "a一" with 一 selected leaves 1 + 3 = 4, which takes 二 (3) and c (1). "abc" leaves 2
  // bytes, fewer than 一 needs.
  box->SetMaxLength(5);
  box->SetCutPasteToRoom(true);
  for (const Case& c : cases) {
    box->SetMaxLengthUnit(c.unit);
    Enter(c.text, c.caret);
    // Enter has already cleared the selection. This selects `selected` units onward from the
    // caret.
    box->SetSelLength(c.selected);
    clipboard.text = c.pasted;
    box->PasteFromClipboard();
    EXPECT_EQ(box->Text(), c.result) << c.name;
    EXPECT_EQ(box->GetSelLength(), 0) << c.name;
  }
}

TEST_F(TextBoxScene, BackspaceAndDeleteEditAndReportTyping) {
  Enter(u"abc", 0);
  typing = 0;
  // The text is unchanged, yet OnTyping fires once.
  Key(kBack);
  EXPECT_EQ(box->Text(), u"abc");
  EXPECT_EQ(typing, 1) << "Backspace at the start still reports typing";
  Key(kDelete);
  EXPECT_EQ(box->Text(), u"bc");
  Key(kEnd);
  Key(kBack);
  EXPECT_EQ(box->Text(), u"b");
  EXPECT_EQ(box->CaretPosition(), 1);
  Key(kHome, 0);
  Key(kEnd, vgShift);
  // Home, then Shift+End selects the remaining "b", and Shift+Delete cuts it to the clipboard.
  Key(kDelete, vgShift);
  EXPECT_EQ(box->Text(), u"");
  EXPECT_EQ(clipboard.text, u"b") << "Shift+Delete cuts";
  EXPECT_EQ(typing, 3);
}

TEST_F(TextBoxScene, CaretKeysAndDeletionTakeASurrogatePairWhole) {
  const rtl::WideString text = u"a\U0001F600b";  // a, a pair of two units, b
  struct Case {
    const char* name;
    int caret;
    std::uint16_t key;
    TvgShiftState shift;
    const char16_t* result;
    int caretAfter;
    const char16_t* selected;
  } cases[] = {
      {"Right", 1, kRight, 0, u"a\U0001F600b", 3, u""},
      {"Left", 3, kLeft, 0, u"a\U0001F600b", 1, u""},
      {"Shift+Right", 1, kRight, vgShift, u"a\U0001F600b", 3, u"\U0001F600"},
      {"Backspace", 3, kBack, 0, u"ab", 1, u""},
      {"Delete", 1, kDelete, 0, u"ab", 1, u""},
      {"Backspace after a", 1, kBack, 0, u"\U0001F600b", 0, u""},
  };
  // Positions count UTF-16 units: a at 0, the pair at 1 and 2, b at 3. Every key here steps over
  // or removes the pair as a whole, so the caret never ends up at 2.
  for (const Case& c : cases) {
    Enter(text, c.caret);
    Key(c.key, c.shift);
    EXPECT_EQ(box->Text(), c.result) << c.name;
    EXPECT_EQ(box->CaretPosition(), c.caretAfter) << c.name;
    EXPECT_EQ(box->GetSelText(), c.selected) << c.name;
  }
}

TEST_F(TextBoxScene, APasswordNeverReachesTheClipboard) {
  RecordMenus();
  box->SetPassword(true);
  Enter(u"secret", 0);
  box->SelectAll();
  clipboard.text = u"before";
  scene->KeyChar(3, vgCtrl);  // Ctrl+C
  // Each way of copying or cutting is tried in turn: the control characters Ctrl+C and Ctrl+X
  // produce, Ctrl+Insert, Shift+Delete and the direct calls. The clipboard must keep "before"
  // through all of them.
  Key(kInsert, vgCtrl);
  scene->KeyChar(24, vgCtrl);  // Ctrl+X
  Key(kDelete, vgShift);
  box->CopyToClipboard();
  box->CutToClipboard();
  EXPECT_EQ(clipboard.text, u"before");
  EXPECT_EQ(box->Text(), u"secret") << "a refused cut removes nothing";
  // Opens the menu at a point local to the box. RecordMenus has made `menu` point to the one just
  // built.
  box->ContextMenu({5, 6});
  ASSERT_NE(menu, nullptr);
  for (const auto& item : menu->items)
    if (item.caption == u"Cut" || item.caption == u"Copy") {
      EXPECT_FALSE(item.enabled) << rtl::Utf16ToUtf8(item.caption);
    }
}

TEST_F(TextBoxScene, ADisabledBoxDimsItsTextLikeADisabledButtonItsCaption) {
  auto* button = Add<TvgButton>();
  button->SetBounds(10, 50, 78, 22);
  button->SetText(u"press");
  box->SetText(u"typed");
  // Repaints into a cleared log and finds the FillText call that drew the quoted text. It reads
  // the number that follows the text and a 0, which the test compares as the text's opacity. It
  // returns −1 if no such call was logged.
  auto textOpacity = [&](const char* text) {
    auto* canvas = static_cast<RecordingCanvas*>(scene->Canvas());
    canvas->Log.clear();
    scene->UpdateBuffer();
    for (const std::string& call : canvas->Log)
      if (call.rfind("FillText", 0) == 0 && call.find(std::string("\"") + text + "\"") != std::string::npos)
        return std::stof(call.substr(call.find("\" 0 ") + 4));
    return -1.0f;
  };
  EXPECT_FLOAT_EQ(textOpacity("typed"), 1);
  box->SetEnabled(false);
  button->SetEnabled(false);
  root->Repaint();
  const float caption = textOpacity("press");
  EXPECT_LT(caption, 1);
  EXPECT_FLOAT_EQ(textOpacity("typed"), caption);
}

TEST_F(TextBoxScene, ClipboardCutCopyPaste) {
  Enter(u"hello world", 0);
  // Ctrl+Shift+Right from 0 selects the first word together with the space after it.
  Key(kRight, vgShift | vgCtrl);
  EXPECT_EQ(box->GetSelText(), u"hello ");
  scene->KeyChar(3, vgCtrl);  // Ctrl+C
  EXPECT_EQ(clipboard.text, u"hello ");
  EXPECT_EQ(box->Text(), u"hello world");
  scene->KeyChar(24, vgCtrl);  // Ctrl+X
  EXPECT_EQ(box->Text(), u"world");
  Key(kEnd);
  typing = 0;
  scene->KeyChar(22, vgCtrl);  // Ctrl+V
  // Ctrl+V at the end inserts "hello ", leaving the caret after it at 5 + 6 = 11, and reports
  // typing once.
  EXPECT_EQ(box->Text(), u"worldhello ");
  EXPECT_EQ(box->CaretPosition(), 11);
  EXPECT_EQ(typing, 1);
  Key(kInsert, vgShift);
  EXPECT_EQ(box->Text(), u"worldhello hello ");

  clipboard.text = u"";
  box->PasteFromClipboard();
  EXPECT_EQ(box->Text(), u"worldhello hello ") << "an empty clipboard pastes nothing";

  // A read-only box still copies its selection, but its cut removes nothing.
  box->SetReadOnly(true);
  box->SelectAll();
  Key(kInsert, vgCtrl);
  EXPECT_EQ(clipboard.text, u"worldhello hello ") << "read-only boxes still copy";
  box->CutToClipboard();
  EXPECT_EQ(box->Text(), u"worldhello hello ");

  box->SetReadOnly(false);
  Key(kEnd);
  // Only the text before the first line break is pasted, so the "y" after the CR LF never goes in.
  clipboard.text = u"x\r\ny";
  box->PasteFromClipboard();
  EXPECT_EQ(box->Text(), u"worldhello hello x") << "a line break ends the paste";
}

TEST_F(TextBoxScene, ChangeFiresOnEnterAndFocusLossUntilReentered) {
  auto* other = Add<TvgTextBox>();
  other->SetBounds(10, 50, 78, 22);
  box->SetText(u"a");
  // SetText fires OnChangeTracking once but not OnChange.
  EXPECT_EQ(tracking, 1);
  box->SetFocus();
  // Enter fires OnChange only if the text changed since the box was entered.
  Key(kEnter);
  EXPECT_EQ(changes, 0) << "nothing changed since entry";
  Type(u"b");
  EXPECT_EQ(tracking, 2);
  Key(kEnter);
  EXPECT_EQ(changes, 1);
  other->SetFocus();
  // Enter does not clear the changed mark; only entering the box does. Losing focus after that
  // Enter therefore fires OnChange again, and re-entering then leaving without an edit fires
  // nothing.
  EXPECT_EQ(changes, 2) << "focus loss fires again: entry alone clears the mark";
  box->SetFocus();
  other->SetFocus();
  EXPECT_EQ(changes, 2);
}

TEST_F(TextBoxScene, ContextMenuOffersFiveItemsEnabledByState) {
  RecordMenus();
  auto open = [&] {
    box->ContextMenu({5, 6});
    std::string shown;
    // Builds one string of every caption followed by + or − for enabled or disabled. Item order
    // matters, since items[3] and back() are clicked below.
    for (const auto& item : menu->items) shown += rtl::Utf16ToUtf8(item.caption) + (item.enabled ? "+ " : "- ");
    return shown;
  };
  box->SetText(u"text");
  box->SetFocus();
  // Focusing selected the whole text, so Cut, Copy and Delete are enabled, while Select All is
  // not. Paste is disabled because the fake clipboard starts empty.
  EXPECT_EQ(open(), "Cut+ Copy+ Paste- Delete+ Select All- ");
  clipboard.text = u"x";
  box->SetSelLength(0);
  EXPECT_EQ(open(), "Cut- Copy- Paste+ Delete- Select All+ ");
  menu->items.back().click();
  EXPECT_EQ(box->GetSelText(), u"text");
  // Select All has just selected the text, so Delete, the fourth item, empties the box.
  menu->items[3].click();
  EXPECT_EQ(box->Text(), u"");
  box->SetReadOnly(true);
  // With the text empty and the box read-only, every item is disabled.
  EXPECT_EQ(open(), "Cut- Copy- Paste- Delete- Select All- ");
}

TEST_F(TextBoxScene, InputMethodOpensAtTheCaret) {
  Enter(u"abc", 2);
  TvgRect area;
  ASSERT_TRUE(scene->ImeCaret(area));
  // The caret at 2 is at box x 10, plus the 4 px inset, plus 2 × 7 = 14.
  EXPECT_FLOAT_EQ(area.Left, 10 + 4 + 14);
  EXPECT_FLOAT_EQ(area.Bottom - area.Top, 17) << "as tall as the caret (14 * 1.25, truncated ends)";
  scene->ImeResult(u"\u4e2d\u6587");
  // The commit goes in at the caret, and the caret ends after it at 2 + 2 = 4.
  EXPECT_EQ(box->Text(), u"ab\u4e2d\u6587c");
  EXPECT_EQ(box->CaretPosition(), 4);
}

TEST_F(TextBoxScene, DataAndStreaming) {
  box->SetData(rtl::Variant(u"seven"));
  EXPECT_EQ(box->Text(), u"seven");
  // A Null value empties the text, and GetData then gives an empty string.
  box->SetData(rtl::Variant::Null());
  EXPECT_EQ(box->Text(), u"");
  EXPECT_EQ(box->GetData().AsWideString(), u"");
}

TEST_F(TextBoxScene, TheClearButtonEmptiesAndCommits) {
  // This local `box` hides the fixture's box. It spans x 10..110 and y 50..72, so the press at
  // (100, 60) falls near its right end, on the clear button.
  auto* box = Add<TvgTextBoxClearBtn>();
  box->SetBounds(10, 50, 100, 22);
  box->OnChange = [this](rtl::TObject*) { ++changes; };
  box->SetText(u"search");
  scene->MouseDown(vgMouseLeft, vgLeftButton, 100, 60);  // the button at the right end
  scene->MouseUp(vgMouseLeft, 0, 100, 60);
  EXPECT_EQ(box->Text(), u"");
  EXPECT_TRUE(box->IsFocused());
  // One click empties the box, focuses it and fires OnChange exactly once.
  EXPECT_EQ(changes, 1);
}

}  // namespace
