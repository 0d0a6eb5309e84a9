// The main window opens the curve and table editors for a table parameter:
// it hands an editor the parameter's table, places it beside the pages and
// takes the table back when the user confirms.
#include <memory>

#include "app/common/DialogResources.h"
#include "app/editors/EditorTables.h"
#include "app/editors/FrequencyEditorForm.h"
#include "app/window/MainForm.h"
#include "app/window/MainFormParams.h"
#include "app/editors/TableEditorForm.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/TextConvert.h"

namespace app {
namespace {

using params::ItemMode;

// Deleter for window forms: an owned editor is released with Free() rather than delete.
struct FormFree {
  void operator()(gui::TForm* form) const { form->Free(); }
};
// A unique_ptr that frees its form when it goes out of scope, on every return path and also when
// an exception is thrown.
template <class T>
using TOwnedForm = std::unique_ptr<T, FormFree>;

// Where the help pane stands beside the pages, and where it moves while a
// curve editor covers them.
constexpr int kWebLeft = 563, kWebLeftBesideGraph = 900, kWebLeftBesideGraph2 = 800;

// Labels are numbered from 1, so texts[0] goes to label 1 of that axis. Labels the editor lacks
// are skipped, and extra labels keep their text.
void SetAxisLabels(TCurveEditorForm& editor, char axis, const std::vector<std::string>& texts) {
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (vg::TvgLabel* label = editor.AxisLabel(axis, static_cast<int>(i) + 1)) label->SetText(rtl::W(texts[i]));
}

// RpmCurve: the rpm axis from high down to low in eight steps.
std::vector<std::string> RpmAxis(int low, int high) {
  // Integer division can leave the last step short. For example, low 0 and high 100 give step 12,
  // labels 100, 88, …, 16, and then 0 appended as the ninth label.
  const int step = (high - low) / 8;
  std::vector<std::string> texts;
  for (int k = 0; k < 8; ++k) texts.push_back(std::to_string(high - k * step));
  texts.push_back(std::to_string(low));
  return texts;
}

}  // namespace

// Shows or hides the help column Panel6 and moves the web pane to x = webLeft; a missing node is
// skipped.
void MainFormParams::ShowHelpColumn(bool show, int webLeft) {
  if (auto* help = form_.Node<vg::TvgVisualObject>("Panel6")) help->SetVisible(show);
  if (auto* web = form_.Node<vg::TvgVisualObject>("web")) web->Position()->SetX(static_cast<float>(webLeft));
}

// Table modes go to the bar editor and every other mode goes to a curve editor; only the curve
// editor uses reportCapture.
std::optional<std::string> MainFormParams::Edit(const params::TableEditRequest& request, bool reportCapture) {
  RegisterDialogResources();
  if (request.mode == ItemMode::RpmTable || request.mode == ItemMode::ByteTable) return EditTable(request);
  return EditCurve(request, reportCapture);
}

std::optional<std::string> MainFormParams::EditCurve(const params::TableEditRequest& request, bool reportCapture) {
  // at() throws std::out_of_range for an item index outside the description's items.
  const params::ITEM& item = description_.Version().items.at(static_cast<std::size_t>(request.item));
  const bool frequency = request.mode == ItemMode::FrequencyCurve;
  // A curve editor kept open from an earlier report capture is freed first, so at most one stays
  // open.
  FreeReportEditor();
  ShowHelpColumn(false, frequency ? kWebLeftBesideGraph2 : kWebLeftBesideGraph);
  // Restores the help column whenever EditCurve leaves, including through an exception, unless the
  // editor stays open for a report.
  struct HelpBack {
    MainFormParams& self;
    bool keep = false;
    ~HelpBack() {
      if (!keep) self.ShowHelpColumn(true, kWebLeft);
    }
  } helpBack{*this};

  TOwnedForm<TCurveEditorForm> editor(frequency ? static_cast<TCurveEditorForm*>(new TfrmGraph2(&form_))
                                                : new TfrmGraph(&form_));
  editor->ControlsScene->SetStyle(form_.ControlsScene->Style());
  const auto* pages = form_.Node<vg::TvgVisualObject>("Panel1");
  // The editor is placed to the right of the page area at the form's left plus Panel1's truncated
  // width, or at the form's left alone when Panel1 is missing. Its top adds the window frame
  // height (Height minus ClientHeight) to the form's top.
  editor->SetLeft(form_.Left() + static_cast<int>(rtl::Trunc(pages ? pages->Width() : 0)));
  editor->SetTop(form_.Top() + form_.Height() - form_.ClientHeight());
  editor->btnInit->SetText(rtl::W(LangText("btn_Init", "Init")));
  editor->btnOk->SetText(rtl::W(LangText("btn_Ok", "Ok")));
  editor->btnCancel->SetText(rtl::W(LangText("btn_Cancel", "Cancel")));
  editor->Label3->SetText(rtl::W(Chinese() ? item.cdetail : item.edetail));

  if (request.mode == ItemMode::ByteCurve) {
    auto& graph = static_cast<TfrmGraph&>(*editor);
    SetAxisLabels(graph, 'y', {"100%", "87.5%", "75%", "62.5%", "50%", "37.5%", "25%", "12.5%", "0%"});
    SetAxisLabels(graph, 'x', {"0%", "12.5%", "25%", "37.5%", "50%", "62.5%", "75%", "87.5%", "100%"});
    // ByteCurve and RpmCurve use TfrmGraph and the frequency curve uses TfrmGraph2, matching the
    // editor built above, so these casts hold.
    graph.State = CurveOf256Bytes(request.table, item.maxnode);
  } else if (request.mode == ItemMode::RpmCurve) {
    auto& graph = static_cast<TfrmGraph&>(*editor);
    SetAxisLabels(graph, 'y', RpmAxis(request.low, request.high));
    SetAxisLabels(graph, 'x', {"1", "8", "16", "24", "32", "40", "48", "56", "64"});
    graph.State = CurveOfRpmTable(request.table, request.low, request.high, request.lockIndex, item.maxnode);
  } else {
    auto& graph = static_cast<TfrmGraph2&>(*editor);
    const bool brake = request.high == 32;  // the brake frequency's range ends at 32
    SetAxisLabels(graph, 'y', brake ? std::vector<std::string>{"16k", "12k", "8k", "4k", "0k"}
                                    : std::vector<std::string>{"32k", "24k", "16k", "8k", "0k"});
    graph.State = CurveOfFrequencyBytes(request.table, request.low, request.high, item.maxnode);
  }
  editor->PlotGrid1->Repaint();

  // In report capture the editor stays shown without a modal loop and reportEditor_ takes
  // ownership from the unique_ptr. The help column stays hidden, nothing is returned, and
  // FreeReportEditor closes the editor later.
  if (reportCapture) {
    editor->Show();
    reportEditor_ = editor.release();
    helpBack.keep = true;
    return std::nullopt;
  }
  // Any result other than mrOk returns nothing, and the editor is freed on return.
  if (editor->ShowModal() != gui::mrOk) return std::nullopt;
  if (request.mode == ItemMode::ByteCurve) return BytesOf256PointCurve(static_cast<TfrmGraph&>(*editor).State);
  if (request.mode == ItemMode::RpmCurve)
    return RpmTableOfCurve(static_cast<TfrmGraph&>(*editor).State, request.low, request.high);
  // Converting the frequency curve back uses only the low end of the range.
  return FrequencyBytesOfCurve(static_cast<TfrmGraph2&>(*editor).State, request.low);
}

// Does nothing when no editor is kept; otherwise it frees the editor and puts the help column back
// at kWebLeft.
void MainFormParams::FreeReportEditor() {
  if (!reportEditor_) return;
  reportEditor_->Free();
  reportEditor_ = nullptr;
  ShowHelpColumn(true, kWebLeft);
}

std::optional<std::string> MainFormParams::EditTable(const params::TableEditRequest& request) {
  const bool rpm = request.mode == ItemMode::RpmTable;
  TOwnedForm<TfrmAdjust> editor(new TfrmAdjust(&form_));
  editor->ControlsScene->SetStyle(form_.ControlsScene->Style());
  // The right edge sits 10 pixels inside the window's right edge, and the editor is centred
  // vertically. For example, a window at top 100 with height 700 and an editor of height 300 gives
  // top 300.
  editor->SetLeft(form_.Left() + form_.Width() - editor->Width() - 10);
  editor->SetTop(form_.Top() + (form_.Height() - editor->Height()) / 2);
  editor->CheckBox1->SetText(rtl::W(LangText("btn_liner", "liner on two click")));
  editor->btnOk->SetText(rtl::W(LangText("btn_Ok", "Ok")));
  editor->btnCancel->SetText(rtl::W(LangText("btn_Cancel", "Cancel")));

  // Byte tables span 0 to 255; rpm tables use the request's range.
  const int low = rpm ? request.low : 0, high = rpm ? request.high : 255;
  const std::vector<int> values = TableValues(request.table, request.mode);
  editor->BuildTracks(static_cast<int>(values.size()), low, high);
  // Indexes values by bar, so it relies on BuildTracks making one bar per value.
  for (int i = 0; i < editor->BarCount(); ++i) {
    vg::TvgTrackBar& bar = editor->Bar(i);
    const int value = values[static_cast<std::size_t>(i)];
    // An rpm entry of 0 is shown at the low end of the range.
    bar.SetValue(static_cast<float>(rpm && value == 0 ? low : value));
    if (rpm) bar.SetFrequency(50);
    // The hint reads the value back from the bar after it is set.
    bar.SetHint(rtl::W(BarText(bar.Value())));
  }
  if (editor->ShowModal() != gui::mrOk) return std::nullopt;
  // Converted from the bars' values in the same mode the table was read with.
  return TableText(editor->Values(), request.mode);
}

}  // namespace app
