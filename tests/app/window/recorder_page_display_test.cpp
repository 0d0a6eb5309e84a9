// The data recorder page on screen under Xvfb: what its two tables' cell
// controls show after records are loaded one after the other, with
// screenshots for a person to look at.
#include <chrono>
#include <string>
#include <vector>

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/TextConvert.h"
#include "tests/support/main_form_fixture.h"
#include "tests/support/gui_fakes.h"
#include "tests/support/gui_pump.h"
#include "tests/support/text_extent.h"
#include "tests/support/window_shot.h"
#include "ui/controls/vg_grid.h"
#include "ui/controls/vg_tabcontrol.h"
#include "ui/controls/vg_textbox.h"
#include "ui/controls/vg_textcontrol.h"
#include "ui/core/vg_textforms.h"

namespace app {
namespace {

using namespace std::chrono_literals;
using testing::MainFormTest;

// A record of 30 samples whose numbers start at `first`, with statistics.
std::string RecordText(int first) {
  // Each of the 30 samples gets rpm = first + i, the same voltage (first % 20 followed by ".5",
  // which is "0.5" for both 1000 and 7000) and current i.25; for first = 1000, rpm3 is 1003, which
  // the test expects in cell (1, 3) of the samples grid.
  std::string text = "[setup]\ncount=31\n";
  for (int i = 1; i <= 30; ++i) {
    const std::string n = std::to_string(i);
    text += "rpm" + n + "=" + std::to_string(first + i) + "\nvoltage" + n + "=" + std::to_string(first % 20) +
            ".5\ncurrent" + n + "=" + std::to_string(i) + ".25\n";
  }
  // Each of the nine statistic values is `first` followed by the statistic's name
  // (rpmmax=1000max), so a value left from an earlier record never equals the new one.
  for (const char* quantity : {"rpm", "voltage", "current"})
    for (const char* statistic : {"avg", "max", "min"})
      text += std::string(quantity) + statistic + "=" + std::to_string(first) + statistic + "\n";
  return text;
}

// Shows the main window on screen on page item 9 with tab 0 of TabControl1 chosen, so the
// recorder's grids have real cell controls.
class RecorderPageOnScreen : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    CreateOnScreen();
    form->ShowPageItem(9);
    form->Node<vg::TvgTabControl>("TabControl1")->SetItemIndex(0);
    // Pending GUI events run for 50 ms so the page is laid out and drawn before a test looks at
    // its cells.
    test_support::PumpFor(50ms);
  }

  // The file is written into the fixture's folder and its path queued as the next file dialog's
  // answer; the load button's handler is then called directly and gets that path from its dialog.
  void Load(const std::string& name, const std::string& content) {
    const std::string path = (folder / name).string();
    rtl::WriteFileBytes(path, content);
    dialogs.ChooseFile(path);
    form->btnLoadClick(nullptr);
  }

  // For every cell control the grid shows: (column, row) and its text
  // against the text the grid stores there.
  static std::vector<std::string> ShownMismatches(vg::TvgStringGrid& grid) {
    // A cell's row comes from the point parsed from its TagString, its column from the loop;
    // hidden cells and cells that are not text boxes are skipped.
    std::vector<std::string> mismatches;
    // The loop stops at the first column index for which GetColumn returns null.
    for (int column = 0; vg::TvgColumn* gridColumn = grid.GetColumn(column); ++column)
      for (vg::TvgControl* cell : gridColumn->CellControls()) {
        auto* text = dynamic_cast<vg::TvgCustomTextBox*>(cell);
        if (!cell->Visible() || !text) continue;
        const vg::TvgPoint at = vg::vgStringToPoint(cell->TagString);
        const rtl::WideString stored = grid.GetCells(column, static_cast<int>(at.Y));
        if (text->Text() != stored)
          mismatches.push_back(cell->TagString + " shows \"" + rtl::Utf16ToUtf8(text->Text()) + "\", not \"" +
                               rtl::Utf16ToUtf8(stored) + "\"");
      }
    return mismatches;
  }
  // Counts the visible cell controls of every column, text boxes or not.
  static int ShownCells(vg::TvgStringGrid& grid) {
    int shown = 0;
    for (int column = 0; vg::TvgColumn* gridColumn = grid.GetColumn(column); ++column)
      for (vg::TvgControl* cell : gridColumn->CellControls()) shown += cell->Visible() ? 1 : 0;
    return shown;
  }
  bool Shot(const std::string& name) {
    const int draws = form->ControlsScene->DrawCount();
    // Waits up to one second for a new draw, then 100 ms more; the shot is saved even if no draw
    // came, and the result says only whether it was saved.
    test_support::PumpUntil([&] { return form->ControlsScene->DrawCount() > draws; }, 1000ms);
    test_support::PumpFor(100ms);
    return test_support::SaveWindowShot(form->Handle(), name).has_value();
  }

  test_support::TScriptedDialogs dialogs;
};

TEST_F(RecorderPageOnScreen, BothTablesShowTheRecordJustLoaded) {
  auto* samples = form->Node<vg::TvgStringGrid>("StringGrid1");
  auto* statistics = form->Node<vg::TvgStringGrid>("StringGrid2");
  // Two records in a row: every rpm and statistic of the second differs from the first, so any
  // cell that keeps the first record's text shows as a mismatch.
  for (const auto& [name, first] : {std::pair{"first.txt", 1000}, std::pair{"second.txt", 7000}}) {
    SCOPED_TRACE(name);
    Load(name, RecordText(first));
    test_support::PumpFor(20ms);
    // Expects 31 rows, the value of the record's count key.
    ASSERT_EQ(samples->RowCount(), 31);
    EXPECT_EQ(samples->GetCells(1, 3), rtl::W(std::to_string(first + 3)));
    // More than 40 visible cell controls means the rows are on screen, not only stored in the
    // grid.
    EXPECT_GT(ShownCells(*samples), 40);
    EXPECT_EQ(statistics->GetCells(2, 1), rtl::W(std::to_string(first) + "max"));
    EXPECT_GE(ShownCells(*statistics), 9);
    EXPECT_EQ(ShownMismatches(*samples), std::vector<std::string>{});
    EXPECT_EQ(ShownMismatches(*statistics), std::vector<std::string>{});
  }
  EXPECT_TRUE(Shot("recorder_page_second_record"));
}

// The statistics table shows its three rows whole, with no scroll bar, and
// its hidden column 0 takes no width, in the table and in its header, and
// carries no focus frame.
TEST_F(RecorderPageOnScreen, TheStatisticsTableShowsItsThreeRowsWhole) {
  using test_support::text_extent::Absolute;
  using test_support::text_extent::Inside;
  Load("first.txt", RecordText(1000));
  test_support::PumpFor(20ms);
  auto* statistics = form->Node<vg::TvgStringGrid>("StringGrid2");
  vg::TvgVisualObject* view = statistics->ContentLayout();
  ASSERT_NE(view, nullptr);
  const vg::TvgRect shown = Absolute(*view, view->GetLocalRect());
  EXPECT_TRUE(Inside(shown, Absolute(*statistics, statistics->GetLocalRect())));
  // A scroll bar fails the check only when it exists, is visible and has an absolute opacity above
  // zero.
  for (vg::TvgVisualObject* bar : {static_cast<vg::TvgVisualObject*>(statistics->VScrollBar()),
                                   static_cast<vg::TvgVisualObject*>(statistics->HScrollBar())})
    EXPECT_FALSE(bar && bar->Visible() && bar->GetAbsoluteOpacity() > 0);
  // Columns 1 to 3 and rows 0 to 2 are the nine statistic cells, each of which must lie within the
  // content view.
  for (int column = 1; column <= 3; ++column)
    for (int row = 0; row < 3; ++row) {
      vg::TvgControl* cell = statistics->GetColumn(column)->CellControlByRow(row);
      ASSERT_NE(cell, nullptr) << column << ", " << row;
      EXPECT_TRUE(Inside(Absolute(*cell, cell->GetLocalRect()), shown)) << column << ", " << row;
    }

  vg::TvgColumn* hidden = statistics->GetColumn(0);
  vg::TvgColumn* first = statistics->GetColumn(1);
  EXPECT_FALSE(hidden->Visible());
  // The first visible column starting at the view's left edge shows that hidden column 0 takes no
  // width; the same is checked for header items 0 and 1.
  EXPECT_FLOAT_EQ(Absolute(*first, first->GetLocalRect()).Left, shown.Left);
  vg::TvgHeader* header = statistics->Header();
  ASSERT_NE(header, nullptr);
  EXPECT_FLOAT_EQ(Absolute(*header->GetItem(1), header->GetItem(1)->GetLocalRect()).Left,
                  Absolute(*header->GetItem(0), header->GetItem(0)->GetLocalRect()).Left);
  auto* focus = dynamic_cast<vg::TvgVisualObject*>(statistics->FindResource("focus"));
  // The focus frame is checked only when present and visible: it must have width and must not
  // start left of column 1.
  if (focus && focus->Visible()) {
    const vg::TvgRect frame = Absolute(*focus, focus->GetLocalRect());
    EXPECT_GT(vg::vgRectWidth(frame), 0);
    EXPECT_GE(frame.Left, Absolute(*first, first->GetLocalRect()).Left);
  }
  EXPECT_TRUE(Shot("recorder_statistics_table"));
}

// Neither table shows a current row or cell before the user chooses one,
// and the statistics table's three columns fill it, with no empty column
// or header cell right of them.
TEST_F(RecorderPageOnScreen, TheTablesShowNothingSelectedAndTheStatisticsColumnsFillTheirTable) {
  auto* samples = form->Node<vg::TvgStringGrid>("StringGrid1");
  auto* statistics = form->Node<vg::TvgStringGrid>("StringGrid2");
  // Lists each visible row highlight and a visible focus part, so an empty list means nothing is
  // shown as selected.
  auto selectionShown = [](vg::TvgStringGrid& grid) {
    std::vector<std::string> shown;
    for (vg::TvgVisualObject* highlight : grid.Selections())
      if (highlight->Visible()) shown.push_back("a row highlight");
    if (grid.FocusPart() && grid.FocusPart()->Visible()) shown.push_back("a cell frame");
    return shown;
  };
  for (const char* when : {"before a load", "after a load"}) {
    SCOPED_TRACE(when);
    // Only the second pass loads a record, so both the empty and the loaded tables are checked.
    if (std::string(when) == "after a load") Load("first.txt", RecordText(1000));
    test_support::PumpFor(20ms);
    EXPECT_EQ(selectionShown(*samples), std::vector<std::string>{});
    EXPECT_EQ(selectionShown(*statistics), std::vector<std::string>{});
  }

  float columns = 0;
  for (int i = 0; vg::TvgColumn* column = statistics->GetColumn(i); ++i)
    if (column->Visible()) columns += column->Width();
  // The visible columns' widths must add up to the client width within half a point.
  EXPECT_NEAR(columns, statistics->ClientWidth(), 0.5f);
  vg::TvgHeader* header = statistics->Header();
  ASSERT_NE(header, nullptr);
  EXPECT_LE(header->LastItem()->Width(), 0.5f) << "no empty header cell right of the last column";
  EXPECT_TRUE(Shot("recorder_tables_at_rest"));
}

TEST_F(RecorderPageOnScreen, TheEnglishWindowShowsTheWholeRecorderPageInEnglish) {
  // After the language switch the page and tab are chosen again, as in SetUp.
  form->English1->Click();
  form->ShowPageItem(9);
  form->Node<vg::TvgTabControl>("TabControl1")->SetItemIndex(0);
  test_support::PumpFor(50ms);
  auto* page = form->Node<vg::TvgVisualObject>("tabLayout9");
  ASSERT_TRUE(page->Visible());
  EXPECT_EQ(test_support::ChineseTexts(*page), std::vector<std::string>{});
  EXPECT_EQ(form->Node<vg::TvgColumn>("StringColumn2")->Header(), u"RPM");
  EXPECT_EQ(form->Node<vg::TvgTextControl>("btnLoad")->Text(), u"Load");
  EXPECT_TRUE(Shot("recorder_page_english"));
}

}  // namespace
}  // namespace app
