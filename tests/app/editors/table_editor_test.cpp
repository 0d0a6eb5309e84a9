// The table editor's bars: the table never falls, two changed bars with the
// check box on fill the bars between them, the value step snaps, and the
// value labels follow the bars.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/editors/TableEditorForm.h"
#include "app/editors/FrequencyEditorForm.h"
#include "platform/rtl/DebugOutput.h"
#include "platform/rtl/TextConvert.h"

namespace app_test {
void StartDialogs();
}

namespace app {
namespace {

// Each test gets a fresh TfrmAdjust with no owner, built after the dialogs are started. The custom
// deleter releases it with Free rather than delete.
class TableEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    app_test::StartDialogs();
    form_.reset(new TfrmAdjust(nullptr));
  }
  // Builds `count` bars and sets them as the launcher does, in index order.
  void Open(int count, int min, int max, const std::vector<int>& values, float step = 1) {
    form_->BuildTracks(count, min, max);
    // The loop stops at whichever is shorter, count or values. Extra values are ignored, and bars
    // beyond values.size() keep whatever BuildTracks gave them.
    for (int i = 0; i < count && i < static_cast<int>(values.size()); ++i) {
      // Bars are set in rising index order, so each bar is compared against a predecessor that
      // already holds its loaded value.
      form_->Bar(i).SetValue(static_cast<float>(values[static_cast<std::size_t>(i)]));
      form_->Bar(i).SetFrequency(step);
    }
  }
  // Both ends are inclusive, so Slice(8, 11) returns four values. There is no bounds check, and to
  // must be below the bar count.
  std::vector<int> Slice(int from, int to) const {
    const std::vector<int> all = form_->Values();
    return {all.begin() + from, all.begin() + to + 1};
  }
  // Finds the label named "lbl" followed by the index, for example "lbl12", and converts its
  // UTF-16 text to UTF-8.
  std::string ValueLabel(int i) const {
    return rtl::Utf16ToUtf8(form_->Node<vg::TvgLabel>("lbl" + std::to_string(i))->Text());
  }

  struct Free {
    void operator()(TfrmAdjust* form) const { form->Free(); }
  };
  std::unique_ptr<TfrmAdjust, Free> form_;
};

// Produces an arithmetic run, so Steps(100, 10, 11) gives 100, 110, …, 200.
std::vector<int> Steps(int from, int step, int count) {
  std::vector<int> values;
  for (int i = 0; i < count; ++i) values.push_back(from + step * i);
  return values;
}

TEST_F(TableEditor, ABarNeitherFallsBelowItsPredecessorNorLeavesLaterBarsBelowIt) {
  Open(256, 0, 255, Steps(0, 1, 256));
  // Bar 10 would fall to 3, below bar 9's 9, so it is held at 9. Raising it to 14 then lifts bars
  // 11 to 13 to 14 and leaves bar 15 at 15.
  form_->Bar(10).SetValue(3);
  EXPECT_EQ(Slice(8, 11), (std::vector<int>{8, 9, 9, 11}));
  form_->Bar(10).SetValue(14);
  EXPECT_EQ(Slice(9, 16), (std::vector<int>{9, 14, 14, 14, 14, 14, 15, 16}));
  // Label65, bar 12's value label and bar 12's hint all follow the pushed value.
  EXPECT_EQ(rtl::Utf16ToUtf8(form_->Label65->Text()), "14");
  EXPECT_EQ(ValueLabel(12), "14");
  EXPECT_EQ(rtl::Utf16ToUtf8(form_->Bar(12).Hint()), "14");
}

TEST_F(TableEditor, AStoredTableThatFallsIsShownRaised) {
  std::vector<int> values = Steps(0, 2, 256);
  // Among 0, 2, 4 and so on, bar 39 is 78. The stored 5 at bar 40 is shown as 78, and bar 41 keeps
  // 82.
  values[40] = 5;
  Open(256, 0, 255, values);
  EXPECT_EQ(Slice(39, 41), (std::vector<int>{78, 78, 82}));
}

TEST_F(TableEditor, TwoChangesWithTheCheckBoxOnFillTheBarsBetween) {
  for (bool upwards : {true, false}) {
    SCOPED_TRACE(upwards);
    // Rebuilt on each pass so the first pass's pair of changes cannot pair with the second pass's
    // bars.
    form_.reset(new TfrmAdjust(nullptr));
    Open(64, 0, 255, std::vector<int>(64, 0));
    form_->CheckBox1->SetIsChecked(true);
    // The click handler is called by the test itself after the check is set.
    form_->CheckBox1Click(form_->CheckBox1);
    if (upwards) {
      form_->Bar(4).SetValue(100);
      form_->Bar(14).SetValue(200);
    } else {
      form_->Bar(14).SetValue(200);
      form_->Bar(4).SetValue(100);
    }
    // From 100 at bar 4 to 200 at bar 14 is ten gaps of 10. Either order of the two changes must
    // give the same fill.
    EXPECT_EQ(Slice(4, 14), Steps(100, 10, 11));
  }
}

TEST_F(TableEditor, ClickingTheCheckBoxForgetsTheFirstBarOfAPair) {
  Open(64, 0, 255, std::vector<int>(64, 0));
  form_->CheckBox1->SetIsChecked(true);
  form_->CheckBox1Click(form_->CheckBox1);
  form_->Bar(4).SetValue(100);
  // This second click drops bar 4 as the first of a pair. Bars 5 and 6 stay at 100 only because
  // the never-falls rule raised them, not because of a fill toward bar 14.
  form_->CheckBox1Click(form_->CheckBox1);
  form_->Bar(14).SetValue(200);
  EXPECT_EQ(Slice(4, 6), (std::vector<int>{100, 100, 100}));
  form_->Bar(20).SetValue(230);  // pairs with bar 14
  // From 200 to 230 over six gaps is 5 per bar.
  EXPECT_EQ(Slice(14, 20), (std::vector<int>{200, 205, 210, 215, 220, 225, 230}));
}

TEST_F(TableEditor, RpmBarsMoveInStepsOfFiftyWithinTheirRange) {
  // Range 1000 to 30000 with a step of 50. The loaded values are 1000, 1100, … in steps of 100.
  Open(64, 1000, 30000, Steps(1000, 100, 64), 50);
  EXPECT_EQ(form_->Values()[3], 1300);  // loaded before the step was set
  // 1234 snaps to 1250. Bars 1 and 2 (1100 and 1200) are raised to it, and bar 3's 1300 is
  // untouched.
  form_->Bar(0).SetValue(1234);
  EXPECT_EQ(Slice(0, 3), (std::vector<int>{1250, 1250, 1250, 1300}));
  struct Case {
    float set;
    int shown;
  } cases[] = {{1275, 1300}, {1225, 1200}, {40000, 30000}, {10, 1000}};
  for (const Case& c : cases) {
    form_->Bar(0).SetValue(c.set);
    EXPECT_EQ(form_->Values()[0], c.shown) << c.set;
  }
}

TEST_F(TableEditor, ValueLabelsShowTheBarsFromTheStart) {
  Open(256, 0, 255, std::vector<int>(256, 0));
  EXPECT_EQ(ValueLabel(0), "0");
  EXPECT_EQ(ValueLabel(255), "0");
  form_->Bar(0).SetValue(1);
  // Raising bar 0 to 1 lifts every later bar, so even the last value label reads 1.
  EXPECT_EQ(ValueLabel(255), "1");
  // Label1 and Label2 show the range's maximum and minimum.
  EXPECT_EQ(form_->Label1->Text(), u"255");
  EXPECT_EQ(form_->Label2->Text(), u"0");
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// The editors' forms read without a property error (a lenient read reports
// each on the debug output).
TEST(EditorForms, ReadWithoutErrors) {
  app_test::StartDialogs();
  std::vector<std::string> errors;
  // Every debug line logged while the forms are built and freed is captured as an error.
  const rtl::TDebugSink previous = rtl::SetDebugSink([&](const std::string& line) { errors.push_back(line); });
  for (gui::TForm* form : std::initializer_list<gui::TForm*>{new TfrmGraph(nullptr), new TfrmGraph2(nullptr),
                                                             new TfrmAdjust(nullptr)})
    form->Free();
  // The previous sink is restored before the assertion, so a failure does not leave this lambda
  // capturing into a dead vector.
  rtl::SetDebugSink(previous);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
}  // namespace app
