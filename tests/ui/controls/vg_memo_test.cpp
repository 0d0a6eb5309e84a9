// The memo in a real embedded scene: a recording canvas measures text 7
// units a character, the default font gives lines 14 high, and the style's
// view area leaves 10 px for each bar (190 x 140: ten lines a page).
#include "ui/controls/vg_memo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Filer.h"
#include "platform/rtl/ObjectText.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/TextConvert.h"
#include "tests/support/vg_anim_fakes.h"
#include "tests/support/vg_recording_canvas.h"
#include "tests/support/vg_scene_fakes.h"
#include "tests/ui/controls/controls_fixture.h"
#include "ui/core/vg_scene.h"
#include "ui/render/vg_layouts.h"
#include "ui/render/vg_objects.h"

using namespace vg;
using namespace vgtest;

namespace {

// Applied under the name memostyle, the 200 by 150 frame gives 10 on the right to the vertical bar
// and 10 at the bottom to the horizontal bar; the content layout takes the rest.
constexpr const char* kStyle = R"(object TvgLayout
  object TvgLayout
    ResourceName = 'memostyle'
    Width = 200
    Height = 150
    object TvgScrollBar
      ResourceName = 'vscrollbar'
      Align = vaRight
      Width = 10
      Orientation = vgVertical
    end
    object TvgScrollBar
      ResourceName = 'hscrollbar'
      Align = vaBottom
      Height = 10
    end
    object TvgLayout
      ResourceName = 'content'
      Align = vaClient
    end
    object TvgBrushObject
      ResourceName = 'foreground'
      Brush.Color = '#FF202020'
    end
  end
end
)";

rtl::WideString Numbered(int count) {
  rtl::WideString text;
  for (int i = 0; i < count; ++i) text += rtl::W((i ? "\r\nline " : "line ") + std::to_string(i));
  return text;
}

// Keeps the clipboard's text in memory. Tests install it with vgSetClipboard and set text directly
// to stand for a copy made elsewhere.
struct MemoClipboard final : IvgClipboard {
  rtl::WideString AsText() override { return text; }
  void SetAsText(const rtl::WideString& value) override { text = value; }
  rtl::WideString text;
};

// Builds a scene whose canvas records every call, applies the memo style and places a 200 by 150
// memo at 10,10 under a plain root layout.
struct MemoScene : ::testing::Test {
  ManualOneShots timers;
  FakeAniClock clock;
  TvgOwned<TvgResources> book{new TvgResources(nullptr)};
  TvgOwned<TvgScene> scene;
  TvgMemo* memo = nullptr;

  void SetUp() override {
    vgStartCore();
    RegisterLayoutClasses();
    RegisterShapeClasses();
    RegisterMemoClasses();
    // Set before the scene is made, so its canvas is a RecordingCanvas, as the tests' static_casts
    // assume.
    DefaultCanvasClass = &kRecordingCanvasClass;
    scene.reset(new TvgScene(nullptr));
    rtl::TStringList lines;
    lines.SetText(kStyle);
    book->SetResource(&lines);
    // A null Root means the style text did not parse.
    ASSERT_NE(book->Root(), nullptr);
    scene->CreateEmbedded(300, 300, [](rtl::TObject*) {});
    scene->SetStyle(book.get());
    auto* root = new TvgLayout(nullptr);
    scene->AddObject(root);
    memo = new TvgMemo(nullptr);
    memo->SetParent(root);
    // At 10,10 the memo's local coordinates are the scene's minus 10, which the mouse tests rely
    // on.
    memo->SetBounds(10, 10, 200, 150);
    memo->SetAnimated(false);
    memo->ApplyResource();
    // The content layout shows the style was applied before any test runs.
    ASSERT_NE(memo->ContentLayout(), nullptr);
  }
  void TearDown() override {
    // The scene goes first, while book and the fakes still exist. The canvas class is then reset.
    scene.reset();
    DefaultCanvasClass = nullptr;
  }
  // In view units, where one line is 14.
  float V() { return memo->VScrollBarValue(); }
  void Press(std::uint16_t key, TvgShiftState shift = 0) {
    char16_t none = 0;
    // Sends a key with no character, for caret and edit keys; typed characters go through KeyChar.
    scene->UnicodeKeyDown(key, none, shift);
  }
};

}  // namespace

TEST_F(MemoScene, TypingEditsAtTheCaretAndFocusSelectsAll) {
  memo->SetText(u"abc");
  memo->SetFocus();
  // Focusing selects all, with the caret at the end, 0,3.
  EXPECT_EQ(memo->GetSelText(), u"abc");
  EXPECT_EQ(memo->CaretPosition(), (TCaretPosition{0, 3}));
  Press(37, vgShift);
  EXPECT_EQ(memo->GetSelText(), u"ab") << "Shift+Left keeps the anchor at the start";

  int tracked = 0, changed = 0;
  memo->OnChangeTracking = [&](rtl::TObject*) { ++tracked; };
  memo->OnChange = [&](rtl::TObject*) { ++changed; };
  // x replaces the selected ab, and y, Enter and z follow: xyc, then xy CRLF c, then xy CRLF zc.
  for (char16_t c : std::u16string_view(u"xy")) scene->KeyChar(c, 0);
  Press(13);
  scene->KeyChar(u'z', 0);
  EXPECT_EQ(memo->Text(), u"xy\r\nzc");
  // Tracking fires five times for these four keys, while OnChange waits.
  EXPECT_EQ(tracked, 5);
  EXPECT_EQ(changed, 0) << "the committed change waits for the focus to go";
  EXPECT_EQ(memo->Caret()->Position()->Y(), 14) << "the caret stands on the second line";
  scene->SetFocused(nullptr);
  EXPECT_EQ(changed, 1);
}

TEST_F(MemoScene, MouseSelectsAndDoubleClickSelectsAWord) {
  memo->SetText(u"alpha beta\r\ngamma");
  // Line 1 at y 10 + 14 + 7; x 10 + 7 * 2 lies between the 2nd and 3rd character.
  scene->MouseDown(vgMouseLeft, vgLeftButton, 10 + 7 * 2 + 1, 10 + 3);
  scene->MouseMove(vgLeftButton, 10 + 7 * 3 + 1, 10 + 14 + 7);
  scene->MouseUp(vgMouseLeft, 0, 10 + 7 * 3 + 1, 10 + 14 + 7);
  EXPECT_EQ(memo->GetSelText(), u"pha beta\r\ngam");

  // A click at content 2,3 puts the caret at 0,0 and drops the earlier selection.
  scene->MouseDown(vgMouseLeft, vgLeftButton, 10 + 2, 10 + 3);
  scene->MouseUp(vgMouseLeft, 0, 10 + 2, 10 + 3);
  EXPECT_FALSE(memo->Selected()) << "a click leaves no empty selection";

  memo->SetCaretPosition({0, 7});
  // Called on the memo itself, so the point is local. x 49 = 7 × 7 falls inside beta, which spans
  // positions 6 to 10, and the double-click flag selects that word.
  memo->MouseDown(vgMouseLeft, vgLeftButton | vgDouble, 7 * 7, 3);
  EXPECT_EQ(memo->GetSelText(), u"beta");
}

TEST_F(MemoScene, TheCaretIsKeptInViewAndTheWheelScrolls) {
  memo->SetHeight(140);  // no horizontal bar: a page of ten lines
  memo->SetText(Numbered(100));
  memo->SetFocus();
  memo->SetSelected(false);
  memo->SetCaretPosition({9, 0});
  EXPECT_EQ(V(), 0);
  Press(40);
  EXPECT_EQ(memo->CaretPosition().Line, 10);
  EXPECT_EQ(V(), 14) << "Down from the last visible line scrolls one line";
  Press(34);
  EXPECT_EQ(memo->CaretPosition().Line, 20) << "a page is ten lines";
  EXPECT_EQ(V(), 14 * 11);

  memo->Lines()->Insert(0, u"newest");
  memo->GoToTextBegin();
  // Inserting a line at the top and going to the start scrolls back to 0.
  EXPECT_EQ(V(), 0) << "the first line is shown at once";

  bool handled = false;
  // A delta of −120 scrolls down by three small steps of the bar plus 120 / 30 = 4.
  memo->MouseWheel(0, -120, handled);
  const float step = 3 * memo->VScrollBar()->SmallChange();
  EXPECT_FLOAT_EQ(V(), step + 4) << "the box's step and WheelDelta / 30";
}

TEST_F(MemoScene, ContentBoundsFollowTheLinesAndTheWidestLine) {
  memo->SetText(u"short\r\n" + rtl::WideString(40, u'w'));
  const TvgRect bounds = memo->GetContentBounds();
  // Two lines of 14 give a height of 28.
  EXPECT_EQ(bounds.Bottom - bounds.Top, 28);
  EXPECT_EQ(bounds.Right - bounds.Left, 40 * 7 + 10) << "a wider line widens the range by its width + 10";
  // 290 exceeds the 190-wide view, so the horizontal bar shows.
  EXPECT_TRUE(memo->HScrollBar()->Visible());

  memo->SetWordWrap(true);
  memo->SetText(u"one two three four five six seven eight nine ten eleven twelve");
  EXPECT_GT(memo->GetLineCount(), 1);
  for (int line = 0; line < memo->GetLineCount(); ++line)
    EXPECT_LE(memo->GetLine(line).size() * 7, 190 + 7) << line;
}

namespace {

// Text measurements the recording canvas saw since its log was cleared.
int MemoMeasurements(TvgScene& scene) {
  int count = 0;
  for (const std::string& call : static_cast<RecordingCanvas*>(scene.Canvas())->Log)
    if (call.rfind("MeasureText", 0) == 0 || call.rfind("CaretOffsets", 0) == 0) ++count;
  return count;
}

}  // namespace

TEST_F(MemoScene, AClickOrAVerticalMoveOnALongLineMeasuresItOnceAndLandsUnderThePoint) {
  // Each line is 2000 × 7 = 14000 wide, far beyond the 190 view.
  const rtl::WideString line(2000, u'a');
  memo->SetText(line + u"\r\n" + line);
  memo->SetFocus();
  memo->SetSelected(false);
  Press(35, vgCtrl);  // the end of the text: the view shows the lines' ends
  auto* canvas = static_cast<RecordingCanvas*>(scene->Canvas());
  canvas->Log.clear();
  scene->UpdateBuffer();
  // The horizontal offset after Ctrl+End tells which part of a line the view shows.
  const float h = memo->HScrollBarValue();
  bool caretLineDrawn = false;
  for (const std::string& call : canvas->Log) {
    float left = 0;
    char text[4096] = {};
    // %4095[a] matches only runs of the letter a, so each match is a drawn piece of the long
    // lines, with its left edge.
    if (std::sscanf(call.c_str(), "FillText (%f,%*f,%*f,%*f) \"%4095[a]\"", &left, text) != 2) continue;
    const float right = left + 7 * float(std::strlen(text));
    // A piece under 100 characters that covers the view from h to h + 190 shows the line was drawn
    // as a slice, not in full.
    if (std::strlen(text) < 100 && left <= h && right >= h + 190) caretLineDrawn = true;
  }
  EXPECT_TRUE(caretLineDrawn) << "the caret's line is drawn where the view shows it, and only there";
  canvas->Log.clear();
  scene->MouseDown(vgMouseLeft, vgLeftButton, 100, 10 + 3);
  scene->MouseUp(vgMouseLeft, 0, 100, 10 + 3);
  EXPECT_LE(MemoMeasurements(*scene), 2);
  const TCaretPosition clicked = memo->CaretPosition();
  EXPECT_EQ(clicked.Line, 0);
  // With the view scrolled near the line's end, the click lands past position 1900.
  EXPECT_GT(clicked.Pos, 1900);
  // GetPositionPoint gives x after the scroll, so it compares with the local 90.
  EXPECT_NEAR(memo->GetPositionPoint(clicked).X, 100 - 10, 7) << "within a character of the click";

  static_cast<RecordingCanvas*>(scene->Canvas())->Log.clear();
  Press(40);
  EXPECT_LE(MemoMeasurements(*scene), 2);
  EXPECT_EQ(memo->CaretPosition(), (TCaretPosition{1, clicked.Pos})) << "Down keeps the caret's x";
}

// A status log's memo has no focus: a line appended lays out that line once,
// and the hidden caret at the text's end is placed only when it shows.
TEST_F(MemoScene, AnUnfocusedLogLaysOutEachLineOnceAndItsCaretShowsWhereItStands) {
  auto* canvas = static_cast<RecordingCanvas*>(scene->Canvas());
  canvas->Log.clear();
  for (int i = 0; i < 30; ++i) memo->Lines()->Add(rtl::W("line " + std::to_string(i)));
  // Thirty appended lines give thirty measurements: each new line is laid out once and no earlier
  // line again.
  EXPECT_EQ(MemoMeasurements(*scene), 30);
  // 30 × 14 = 420 exceeds the 140-high view.
  ASSERT_TRUE(memo->VScrollBar()->Visible());

  memo->SetFocus();
  memo->SetSelected(false);
  Press(35, vgCtrl);
  ASSERT_EQ(memo->CaretPosition(), (TCaretPosition{29, 7}));
  // Caret coordinates are content coordinates: y 14 × 29 = 406 lies below the 140-high view.
  EXPECT_EQ(memo->Caret()->Position()->X(), 7 * 7);
  EXPECT_EQ(memo->Caret()->Position()->Y(), 14 * 29);
  // This line has 16 characters, and the caret follows to its end.
  memo->Lines()->Add(u"line 30 and more");
  EXPECT_EQ(memo->Caret()->Position()->X(), 7 * 16) << "a shown caret follows the end at once";
  EXPECT_EQ(memo->Caret()->Position()->Y(), 14 * 30);
}

TEST_F(MemoScene, AWrappedMemoRewrapsWhatAKeyTouchesAndAllOfItWhenTheWidthChanges) {
  rtl::WideString text;
  // Each paragraph is 48 characters (336 wide), so it wraps into two lines of 24 characters at
  // 190. With the final empty line that makes 2 × 40 + 1 = 81.
  for (int i = 0; i < 40; ++i) text += u"one two three four five six seven eight nine ten\r\n";
  memo->SetWordWrap(true);
  memo->SetText(text);
  memo->SetFocus();
  memo->SetSelected(false);
  // True when a full UpdateLines yields the same line starts the memo already had, so the partial
  // rewrap matched a full one.
  const auto rebuilt = [this] {
    const TLinesBegs lines = memo->LinesBegs();
    memo->UpdateLines();
    return memo->LinesBegs() == lines;
  };
  ASSERT_EQ(memo->GetLineCount(), 2 * 40 + 1);

  memo->SetCaretPosition({0, 0});
  static_cast<RecordingCanvas*>(scene->Canvas())->Log.clear();
  scene->KeyChar(u'x', 0);
  EXPECT_LE(MemoMeasurements(*scene), 20) << "one paragraph rewrapped, not forty";
  // 25 characters, 175 wide, still fit in 190, so no new break appears.
  EXPECT_EQ(memo->GetLine(0), u"xone two three four five ");
  EXPECT_TRUE(rebuilt());

  memo->SetCaretPosition({1, 3});
  const float x = memo->GetPositionPoint(memo->CaretPosition()).X;
  Press(40);
  EXPECT_EQ(memo->CaretPosition().Line, 2);
  EXPECT_NEAR(memo->GetPositionPoint(memo->CaretPosition()).X, x, 7) << "Down onto a wrapped line keeps the x";

  memo->SetWidth(150);
  // At width 150 the view is 140 wide, 20 characters, so each paragraph needs three lines.
  EXPECT_EQ(memo->GetLineCount(), 3 * 40 + 1) << "a narrower memo wraps every paragraph again";
  EXPECT_TRUE(rebuilt());
}

TEST_F(MemoScene, AWrappedMemoWrapsALoadedTextOnceAtTheWidthTheShownBarLeaves) {
  rtl::WideString text;
  for (int i = 0; i < 40; ++i) text += u"one two three four five six seven eight nine ten\r\n";
  memo->SetWordWrap(true);
  auto* canvas = static_cast<RecordingCanvas*>(scene->Canvas());
  canvas->Log.clear();
  memo->SetText(text);
  // Measured while loading, as 81 lines of 14 exceed the 140 view and the vertical bar appears.
  const int loaded = MemoMeasurements(*scene);
  ASSERT_TRUE(memo->VScrollBar()->Visible());
  const TLinesBegs lines = memo->LinesBegs();
  canvas->Log.clear();
  memo->UpdateLines();
  EXPECT_EQ(memo->LinesBegs(), lines) << "wrapped at the width the bar leaves";
  // Loading measured at most two more than one full wrap, so the text was wrapped once, not again
  // after the bar appeared.
  EXPECT_LE(loaded, MemoMeasurements(*scene) + 2) << "and only there";
}

// Chinese prose has no space, comma or hyphen to wrap at: a paragraph is
// broken between characters, 28 of them to a line of 200. The caret keys
// cross those breaks as they cross one between words, and a deletion over
// one rewraps and is undone.
TEST_F(MemoScene, AParagraphWithoutSeparatorsIsBrokenBetweenCharactersAndTheCaretCrossesTheBreaks) {
  const std::u16string sentence = u"第1行：新的设置数据库，更新了参数说明和帮助，修正了若干已知问题，并改进了中文和英文的显示。";
  // The sentence is 46 characters; twice over it forms a 92-character paragraph, followed by one
  // of 2 characters.
  const rtl::WideString text = sentence + sentence + u"\r\n短行";
  memo->SetWordWrap(true);
  memo->SetText(text);
  // Each entry is one past a line's start offset: 1, 29, 57 and 85 for breaks every 28 characters,
  // then 95 for the short paragraph after 92 characters and CRLF.
  const TLinesBegs wrapped{1, 29, 57, 85, 95};
  ASSERT_EQ(memo->LinesBegs(), wrapped);
  EXPECT_EQ(memo->GetLine(1), sentence.substr(28) + sentence.substr(0, 10));
  // The paragraph's last line holds the 92 − 84 = 8 characters left.
  EXPECT_EQ(memo->GetLine(3), sentence.substr(38));
  memo->SetFocus();
  memo->SetSelected(false);
  memo->SetCaretPosition({0, 27});
  // Right from 0,27 crosses to 1,0, the same text offset as 0,28, which only End reaches. Left
  // from a line's start goes to 0,27.
  struct Move {
    const char* key;
    std::uint16_t code;
    TCaretPosition to;
  } moves[] = {
      {"Right", 39, {1, 0}}, {"Left", 37, {0, 27}}, {"End", 35, {0, 28}},  {"Right", 39, {1, 1}},
      {"Home", 36, {1, 0}},  {"Left", 37, {0, 27}}, {"Down", 40, {1, 27}}, {"Down", 40, {2, 27}},
      {"Up", 38, {1, 27}},   {"Up", 38, {0, 27}},
  };
  for (const Move& move : moves) {
    Press(move.code);
    EXPECT_EQ(memo->CaretPosition(), move.to) << move.key << " to " << move.to.Line << "," << move.to.Pos;
  }
  // 7 × 27 = 189, the x the caret started at.
  EXPECT_EQ(memo->Caret()->Position()->X(), 7 * 27) << "Up and Down keep the caret's x";

  Press(39, vgShift);
  EXPECT_EQ(memo->GetSelText(), sentence.substr(27, 1)) << "Shift+Right selects over the break";
  Press(8);
  EXPECT_EQ(memo->Text(), text.substr(0, 27) + text.substr(28));
  EXPECT_EQ(memo->GetLine(0), sentence.substr(0, 27) + sentence.substr(28, 1)) << "the next line's first character moved up";
  // Undo restores the text, the line starts and the selection.
  EXPECT_TRUE(memo->UnDo());
  EXPECT_EQ(memo->Text(), text);
  EXPECT_EQ(memo->LinesBegs(), wrapped);
  EXPECT_EQ(memo->GetSelText(), sentence.substr(27, 1));
}

TEST_F(MemoScene, LinesAndSelectionArePainted) {
  memo->SetText(u"first\r\nsecond");
  memo->SetFocus();
  scene->UpdateBuffer();
  std::string log;
  for (const std::string& call : static_cast<RecordingCanvas*>(scene->Canvas())->Log) log += call + "\n";
  EXPECT_NE(log.find("\"first\""), std::string::npos);
  EXPECT_NE(log.find("\"second\""), std::string::npos);
  EXPECT_NE(log.find("FillRect"), std::string::npos) << "the selection of a focused memo";

  // The blinking caret repaints its own line and those next to it, not the page.
  memo->SetText(Numbered(10));
  scene->UpdateBuffer();
  auto* canvas = static_cast<RecordingCanvas*>(scene->Canvas());
  canvas->Log.clear();
  const TvgPoint caret = memo->LocalToAbsolute(memo->GetPositionPoint({4, 0}));
  scene->PaintRects({{caret.X, caret.Y + 2, caret.X + 2, caret.Y + memo->GetLineHeight() - 2}});
  std::vector<std::string> drawn;
  for (const std::string& call : canvas->Log) {
    char text[64] = {};
    if (std::sscanf(call.c_str(), "FillText (%*f,%*f,%*f,%*f) \"%63[^\"]\"", text) == 1) drawn.push_back(text);
  }
  EXPECT_EQ(drawn, (std::vector<std::string>{"line 3", "line 4", "line 5"}));
}

// The text layout starts a new line at a line or paragraph separator, so
// the memo takes one as a line break whichever way it comes in: each line
// it holds is drawn once, on a line of its own, none over another.
TEST_F(MemoScene, ALineOrParagraphSeparatorBreaksTheLineWhereverTheTextComesFrom) {
  MemoClipboard clipboard;
  vgSetClipboard(&clipboard);
  struct Case {
    const char* road;
    std::function<void()> bring;
    std::vector<std::string> lines;
  } cases[] = {
      {"pasted",
       [&] {
         // U+2028 is the Unicode line separator and U+2029 the paragraph separator. The pasted
         // text mixes them with LF and CRLF.
         clipboard.text = u"L1\u2028L1b\nL2\r\nL3";
         memo->PasteFromClipboard();
       },
       {"L1", "L1b", "L2", "L3"}},
      {"typed", [&] { for (char16_t c : std::u16string_view(u"L1\u2028L1b\u2029L2")) scene->KeyChar(c, 0); },
       {"L1", "L1b", "L2"}},
      {"committed", [&] { scene->ImeResult(u"L1\u2029L1b"); }, {"L1", "L1b"}},
      {"set", [&] { memo->SetText(u"L1\u2028L1b\r\nL2"); }, {"L1", "L1b", "L2"}},
      {"added as a line", [&] { memo->Lines()->Add(u"L1\u2029L1b"); }, {"L1", "L1b"}},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty, focused memo.
    memo->SetText({});
    memo->SetFocus();
    c.bring();
    std::vector<std::string> lines;
    for (int i = 0; i < memo->Lines()->Count(); ++i) lines.push_back(rtl::Utf16ToUtf8(memo->Lines()->Strings(i)));
    EXPECT_EQ(lines, c.lines) << c.road;

    auto* canvas = static_cast<RecordingCanvas*>(scene->Canvas());
    canvas->Log.clear();
    scene->UpdateBuffer();
    std::vector<std::string> drawn;  // "top: text" of each line drawn
    for (const std::string& call : canvas->Log) {
      float top = 0;
      char text[256] = {};
      // FillText's second number is the line's top; each line is expected at 14 × its index.
      if (std::sscanf(call.c_str(), "FillText (%*f,%f,%*f,%*f) \"%255[^\"]\"", &top, text) == 2)
        drawn.push_back(std::to_string(int(top)) + ": " + text);
    }
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < c.lines.size(); ++i) expected.push_back(std::to_string(14 * i) + ": " + c.lines[i]);
    EXPECT_EQ(drawn, expected) << c.road;
  }
  vgSetClipboard(nullptr);
}

TEST_F(MemoScene, ContextMenuUndoesAReplaceAndEnablesWhatCanBeDone) {
  RecordedMenu* menu = nullptr;
  vgSetListMenuFactory([&] {
    auto made = std::make_unique<RecordedMenu>();
    // The factory keeps a pointer to the menu it makes, so the test can read the items the memo
    // added.
    menu = made.get();
    return made;
  });
  MemoClipboard clipboard;
  vgSetClipboard(&clipboard);

  auto open = [&] {
    memo->ContextMenu({50, 60});
    std::string shown;
    // Each item prints as its caption followed by + when enabled and - when not.
    for (const auto& item : menu->items) shown += rtl::Utf16ToUtf8(item.caption) + (item.enabled ? "+ " : "- ");
    return shown;
  };
  auto choose = [&](const char16_t* caption) {
    for (const auto& item : menu->items)
      if (item.caption == caption) item.click();
  };

  memo->SetText(u"old words");
  memo->SetFocus();  // selects all
  // With all selected and the clipboard empty, there is nothing to undo or paste, and Select All
  // has nothing more to select.
  EXPECT_EQ(open(), "Undo- Cut+ Copy+ Paste- Delete+ Select All- ");
  EXPECT_EQ(menu->popups, 1);
  EXPECT_EQ(menu->x, 50);

  memo->SetCaretPosition({0, 0});
  // SelectWord at 0,0 selects old with its following space, which the three keys replace.
  memo->SelectWord();
  scene->KeyChar(u'n', 0);
  scene->KeyChar(u'e', 0);
  scene->KeyChar(u'w', 0);
  EXPECT_EQ(memo->Text(), u"newwords");
  clipboard.text = u"x";
  // With no selection, Cut, Copy and Delete go off, and the clipboard's x turns Paste on.
  EXPECT_EQ(open(), "Undo+ Cut- Copy- Paste+ Delete- Select All+ ");
  // A single Undo takes back all three keystrokes.
  choose(u"Undo");
  EXPECT_EQ(memo->Text(), u"old words");
  EXPECT_EQ(memo->GetSelText(), u"old ") << "the replaced word comes back selected";
  EXPECT_EQ(open(), "Undo- Cut+ Copy+ Paste+ Delete+ Select All+ ") << "nothing left to undo";

  memo->SetReadOnly(true);
  // Read-only leaves only Copy and Select All enabled.
  EXPECT_EQ(open(), "Undo- Cut- Copy+ Paste- Delete- Select All+ ");
  vgSetClipboard(nullptr);
  vgSetListMenuFactory(nullptr);
}

TEST_F(MemoScene, StreamsItsLinesAndSettings) {
  memo->SetText(u"first\r\nsecond");
  memo->SetWordWrap(true);
  memo->SetReadOnly(true);
  memo->SetMaxLength(40);
  rtl::TMemoryStream binary;
  rtl::WriteComponentToStream(binary, memo);
  binary.SetPosition(0);
  rtl::TMemoryStream text;
  // The binary form is converted to text only to find Lines.strings.
  rtl::ObjectBinaryToText(binary, text);
  const std::string form(reinterpret_cast<const char*>(text.Memory()), static_cast<std::size_t>(text.Size()));
  EXPECT_NE(form.find("Lines.strings"), std::string::npos) << form;

  binary.SetPosition(0);
  // Read back from the binary stream with no owner; the copy is freed at the end.
  auto* copy = dynamic_cast<TvgMemo*>(rtl::ReadComponentFromStream(binary, nullptr, false));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Text(), u"first\r\nsecond");
  EXPECT_TRUE(copy->WordWrap());
  EXPECT_TRUE(copy->ReadOnly());
  EXPECT_EQ(copy->MaxLength(), 40);
  EXPECT_EQ(copy->CaretPosition(), (TCaretPosition{0, 0})) << "loading does not move the caret";
  copy->Free();
}
