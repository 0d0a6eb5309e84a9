// The program started from its program folder shows the pages of sample
// controllers; a click on a table parameter opens its editor on screen in
// the real modal loop, where the user edits with the mouse and confirms,
// and the parameter's table takes the edit. Each editor is saved as a
// screenshot artifact.
#include <glib.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "app/editors/FrequencyEditorForm.h"
#include "app/window/MainFormParams.h"
#include "app/editors/TableEditorForm.h"
#include "app/pages/ParamControls.h"
#include "platform/rtl/HexText.h"
#include "tests/support/program_run.h"
#include "tests/support/gui_events.h"
#include "tests/support/gui_pump.h"
#include "tests/support/window_shot.h"

namespace app {
namespace {

using namespace std::chrono_literals;

// Where PlotGrid1 lies in a curve editor's client area.
constexpr double kPlotLeft = 57, kPlotTop = 30;

// One editor to open: the description to load, the mode to look for among its items, the
// screenshot name, and the user's edit.
struct EditorCase {
  const char* section;                    // the sample description
  params::ItemMode mode;                  // of the parameter clicked
  const char* shot;
  std::function<void(gui::TForm&)> edit;  // the user's edit, ending with OK
};

// A drag on the plot from one point to another with the left button.
void DragOnPlot(gui::TForm& editor, double fromX, double fromY, double toX, double toY) {
  // Motion events take screen coordinates from the window's client origin, while button events
  // take client coordinates. The plot's offset is added to both, and the pump lets the handlers
  // run before the function returns.
  gui::TSceneWindow& window = *editor.ClientWindow();
  const gui::TPoint origin = window.ClientToScreen({0, 0});
  test_support::SendMotion(window, origin.X + static_cast<int>(kPlotLeft + fromX), origin.Y + static_cast<int>(kPlotTop + fromY));
  test_support::SendButton(window, GDK_BUTTON_PRESS, 1, kPlotLeft + fromX, kPlotTop + fromY, 10);
  test_support::SendMotion(window, origin.X + static_cast<int>(kPlotLeft + toX), origin.Y + static_cast<int>(kPlotTop + toY));
  test_support::SendButton(window, GDK_BUTTON_RELEASE, 1, kPlotLeft + toX, kPlotTop + toY, 20);
  test_support::PumpFor(100ms);
}

// The editor the main window runs modally, once it is on screen and drawn.
TSceneForm* ShownEditor(TfrmInterface& form) {
  // Skips any component that is not a modal scene form with a mapped window; returning nullptr
  // until one has drawn lets the waiting step try again.
  for (int i = 0; i < form.ComponentCount(); ++i) {
    auto* editor = dynamic_cast<TSceneForm*>(form.Components(i));
    if (!editor || !editor->IsModal() || !editor->HandleAllocated() || !gtk_widget_get_mapped(editor->Handle()))
      continue;
    if (editor->ControlsScene->DrawCount() > 0) return editor;
  }
  return nullptr;
}

TEST(EditorsOnScreen, EachEditorOpensFromItsParameterAndWritesTheEditBack) {
  const std::vector<EditorCase> cases = {
      {"CAR_ESC VALTORINE_456_A V1", params::ItemMode::ByteCurve, "editor_curve_256",
       [](gui::TForm& editor) {
         DragOnPlot(editor, 216, 200, 216, 80);  // a new node at point 100, dragged from 70 to 190
         EXPECT_TRUE(test_support::SaveWindowShot(editor.Handle(), "editor_curve_256_edited"));
         dynamic_cast<TfrmGraph&>(editor).btnOk->Click();
       }},
      {"CAR_ESC VALTORINE_456_A V1", params::ItemMode::RpmCurve, "editor_curve_rpm",
       [](gui::TForm& editor) {
         auto& graph = dynamic_cast<TfrmGraph&>(editor);
         graph.btnInitClick(graph.btnInit);
         graph.btnOk->Click();
       }},
      {"CAR_ESC QV4-1BSD V3.1", params::ItemMode::FrequencyCurve, "editor_frequency",
       [](gui::TForm& editor) {
         auto& graph = dynamic_cast<TfrmGraph2&>(editor);
         graph.scbSelect->SetItemIndex(5);
         // Lifted from plot y 160 to 60; the final check sees this as point 25 above point 0.
         DragOnPlot(editor, 216, 160, 216, 60);  // a node at point 25 lifted above the level
         EXPECT_EQ(graph.scbSelect->Count(), 10);
         EXPECT_TRUE(test_support::SaveWindowShot(editor.Handle(), "editor_frequency_edited"));
         graph.btnOk->Click();
       }},
      {"CAR_ESC QV4-ASD", params::ItemMode::RpmTable, "editor_table_rpm",
       [](gui::TForm& editor) {
         auto& table = dynamic_cast<TfrmAdjust&>(editor);
         table.CheckBox1->SetIsChecked(true);
         table.CheckBox1Click(table.CheckBox1);
         table.Bar(4).SetValue(table.Bar(4).Value() + 1000);
         table.Bar(20).SetValue(table.Bar(20).Value() + 5000);
         test_support::PumpFor(150ms);
         EXPECT_TRUE(test_support::SaveWindowShot(editor.Handle(), "editor_table_rpm_edited"));
         table.btnOk->Click();
       }},
      {"CAR_ESC VALTORINE_456_A V1", params::ItemMode::ByteTable, "editor_table_bytes",
       [](gui::TForm& editor) {
         auto& table = dynamic_cast<TfrmAdjust&>(editor);
         table.Bar(0).SetValue(table.Bar(0).Value() + 20);
         table.btnOk->Click();
       }},
  };
  // Steps run in order against the main form; a step that returns false is not done yet, as the
  // editor waits below show.
  testing::ProgramRun run(testing::kNoAdapter);  // the test loads each description itself
  std::vector<std::string> before(cases.size()), after(cases.size()), shots;
  std::vector<std::string> boxes(cases.size());
  run.Then("the window has started", [](TfrmInterface& form) {
    // Waits until the first activation is over, a description is loaded and the controls have been
    // drawn.
    return !form.State().FirstActivation && form.Params().DescriptionLoaded() && form.ControlsScene->DrawCount() > 0;
  });
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const EditorCase& editor = cases[c];
    run.Then(std::string("the pages of ") + editor.section,
             [&, c](TfrmInterface& form) {
               form.Params().LoadDeviceDescription(editor.section);
               form.Params().BuildParameterPages();
               const params::VERSION& version = form.Params().Version();
               // The first item of the case's mode names its box, eItem followed by its index; the
               // loop stops at that match.
               for (int i = 0; i < version.item && boxes[c].empty(); ++i)
                 if (version.items[static_cast<std::size_t>(i)].mode == editor.mode) boxes[c] = "eItem" + std::to_string(i);
               // With no such item, the later steps pass through, and the assert after Run reports
               // the case.
               if (boxes[c].empty()) return true;  // reported below
               before[c] = ParamControls(form).Text(boxes[c]);
               // The idle callback is a capture-free lambda converted to a plain function pointer,
               // so the box name reaches it through a static. The click is posted rather than made
               // here so that this step returns before itemClick enters the editor's modal loop.
               static std::string clicked;
               clicked = boxes[c];
               g_idle_add(
                   [](gpointer data) {
                     static_cast<TfrmInterface*>(data)->Params().Editor().itemClick(clicked);
                     return G_SOURCE_REMOVE;
                   },
                   &form);
               return true;
             })
        .Then(std::string(editor.shot) + " on screen",
              [&, c](TfrmInterface& form) {
                if (boxes[c].empty()) return true;
                TSceneForm* shown = ShownEditor(form);
                // The editor is not shown or not drawn yet, so this step is tried again.
                if (!shown) return false;
                // A short pump lets the editor finish drawing before the screenshot.
                test_support::PumpFor(150ms);
                if (test_support::SaveWindowShot(shown->Handle(), editor.shot)) shots.push_back(editor.shot);
                editor.edit(*shown);
                return true;
              })
        .Then(std::string(editor.shot) + " closed", [&, c](TfrmInterface& form) {
          // Waits for the editor to close, then reads the table text the edit left in the box.
          if (!boxes[c].empty() && ShownEditor(form)) return false;
          if (!boxes[c].empty()) after[c] = ParamControls(form).Text(boxes[c]);
          return true;
        });
  }
  // For the settings report the frequency editor stays open beside the pages, without a modal loop.
  bool reportEditorShown = false, helpHiddenForReport = false;
  run.Then("the report's curve editor", [&](TfrmInterface& form) {
    // boxes[2] belongs to the frequency case; without its box there is nothing to open.
    if (boxes[2].empty()) return true;
    form.Params().LoadDeviceDescription(cases[2].section);
    form.Params().BuildParameterPages();
    // ReportCapture is on only for this one click; the editor then stays open as ReportEditor and
    // is freed before the step ends.
    form.State().ReportCapture = true;
    form.Params().Editor().itemClick(boxes[2]);
    form.State().ReportCapture = false;
    TCurveEditorForm* editor = form.Params().ReportEditor();
    if (!editor) return true;
    test_support::PumpFor(200ms);
    // The shot counts only if the editor is not modal and its window is mapped.
    reportEditorShown = !editor->IsModal() && gtk_widget_get_mapped(editor->Handle()) &&
                        test_support::SaveWindowShot(editor->Handle(), "editor_frequency_report");
    helpHiddenForReport = !form.Node<vg::TvgVisualObject>("Panel6")->Visible();
    form.Params().FreeReportEditor();
    return true;
  });
  run.Then("the window is closed", [](TfrmInterface& form) {
    form.Close();
    return true;
  });
  // Every step must finish within the 60 seconds: Run must return 0 and timedOut must stay empty.
  EXPECT_EQ(run.Run(std::chrono::seconds(60)), 0);
  EXPECT_EQ(run.timedOut, "");
  EXPECT_EQ(shots.size(), cases.size());

  // Decodes a box's hex text and checks that every character pair was used.
  auto bytes = [](const std::string& hex) {
    std::vector<std::uint8_t> out(hex.size() / 2);
    EXPECT_EQ(rtl::HexToBytes(hex, out), static_cast<int>(out.size())) << hex;
    return out;
  };
  for (std::size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(cases[c].shot);
    ASSERT_FALSE(boxes[c].empty()) << "no parameter of mode " << static_cast<int>(cases[c].mode);
    // Each edit must change the table text but not its length.
    EXPECT_EQ(after[c].size(), before[c].size());
    EXPECT_NE(after[c], before[c]);
  }
  EXPECT_TRUE(reportEditorShown);
  EXPECT_TRUE(helpHiddenForReport);
  // The curve drag moved point 100 to value 190, since plot y 80 is 270 - 80.
  EXPECT_EQ(bytes(after[0])[100], 190);
  const std::vector<std::uint8_t> frequency = bytes(after[2]);
  // Preset 5 set one level, and the lift at point 25 puts that point above point 0.
  EXPECT_GT(frequency[25], frequency[0]);
}

}  // namespace
}  // namespace app
