/*
 * Answers the settings report's questions about the main window by forwarding to the form and its
 * parameter and device parts. A page is shown by setting the side list's index and the form's page
 * item, then pictured from the controls scene in the page area to the right of the side list. A
 * curve picture clicks the item's text box through the parameter editor while ReportCapture is
 * set. The editor that opens stays open without a modal loop, so it can be pictured and then freed
 * before the call returns.
 */
#include "app/window/MainFormReport.h"

#include <cmath>
#include <memory>

#include "app/editors/CurveEditorForm.h"
#include "app/window/MainForm.h"
#include "app/window/MainFormDevice.h"
#include "app/window/MainFormParams.h"
#include "app/report/ScenePicture.h"
#include "platform/rtl/DateTime.h"
#include "ui/controls/vg_listbox.h"
#include "ui/controls/vg_textbox.h"

namespace app {
namespace {

// Truncates toward zero, so a width of 412.7 gives 412.
int Whole(float size) { return static_cast<int>(std::trunc(size)); }

// ReportCapture is set only while the report's editor is open; afterwards
// the help column, which the editor's launch hid, shows again.
class ReportCaptureOn {
 public:
  // Used as a scope guard: the destructor clears ReportCapture and shows Panel6 again on every way
  // out of CurvePicture, including an exception from itemClick.
  explicit ReportCaptureOn(TfrmInterface& form) : form_(form) { form_.State().ReportCapture = true; }
  ~ReportCaptureOn() {
    form_.State().ReportCapture = false;
    if (auto* help = form_.Node<vg::TvgVisualObject>("Panel6")) help->SetVisible(true);
  }
  ReportCaptureOn(const ReportCaptureOn&) = delete;
  ReportCaptureOn& operator=(const ReportCaptureOn&) = delete;

 private:
  TfrmInterface& form_;
};

}  // namespace

const params::VERSION& MainFormReport::Description() { return form_.Params().Version(); }

std::string MainFormReport::Controller() { return form_.Device().State().DeviceInfoStrings[device::kController]; }

bool MainFormReport::Chinese() { return form_.IsChinese(); }

rtl::TMemIniFile& MainFormReport::LangIni() { return form_.LangIni(); }

std::string MainFormReport::LangText(const std::string& key, const std::string& fallback) {
  return form_.LangText(key, fallback);
}

std::optional<std::string> MainFormReport::ChooseReportFile() {
  std::string fileName;
  // Cancelling the save dialog gives no file, and the report is not made.
  if (!form_.Params().ExecuteSaveDialog("PDF Config File|*.pdf", ".pdf", fileName)) return std::nullopt;
  return fileName;
}

std::optional<RaceSheetHeader> MainFormReport::RunRaceSheet(const std::string& reportFile) {
  RaceSheetInputs inputs;
  inputs.langText = [this](const std::string& key, const std::string& fallback) { return LangText(key, fallback); };
  inputs.showInfo = [this](const std::string& text) { form_.ShowInfo(text, device::IMessageSink::kInfoBox); };
  // The logo is looked for in the program folder, under the name that lang.ini's export_logo
  // gives, or pdflogo.jpg without one.
  inputs.logoFile = form_.ProgramFolder() + form_.LangIni().ReadString("common", "export_logo", "pdflogo.jpg");
  inputs.reportFile = reportFile;
  inputs.firmwareVersion = form_.Device().State().DeviceInfoStrings[device::kFirmware];
  inputs.today = rtl::FormatDateTime("yyyy-mm-dd", rtl::Now());
  return app::RunRaceSheet(&form_, form_.SceneStyle, inputs, form_.LangIni());
}

void MainFormReport::ShowPage(int position, int entry) {
  // The list index is set, then the page item is shown, then the scene's buffer is updated, so the
  // buffer holds the page just switched to.
  if (auto* list = form_.Node<vg::TvgListBox>("ListBox1")) list->SetItemIndex(position);
  form_.ShowPageItem(entry);
  form_.ControlsScene->UpdateBuffer();
}

ShownPagePlace MainFormReport::ShownPage() {
  auto* list = form_.Node<vg::TvgListBox>("ListBox1");
  // Without ListBox1 the position is 0. The entry is the shown tag plus one, so tag 4 gives entry
  // 5.
  return {list ? list->ItemIndex() : 0, form_.ShownPageTag() + 1};
}

PageAreaSize MainFormReport::PageArea() {
  auto* pages = form_.Node<vg::TvgVisualObject>("Panel3");
  auto* bar = form_.Node<vg::TvgVisualObject>("Panel4");
  // Throws rather than report sizes for a window that lacks these panels.
  if (!pages || !bar) throw rtl::Exception("the main window has no page area Panel3 or bottom bar Panel4");
  return {pages->Width(), pages->Height(), bar->Height()};
}

rtl::TBitmap MainFormReport::PagePicture() {
  auto* list = form_.Node<vg::TvgVisualObject>("Panel1");
  const PageAreaSize area = PageArea();
  // The picture starts at the side list Panel1's width (0 without Panel1) and takes the page
  // area's truncated width and height.
  return ScenePicture(*form_.ControlsScene,
                      {list ? Whole(list->Width()) : 0, 0, Whole(area.width), Whole(area.height)});
}

std::optional<rtl::TBitmap> MainFormReport::CurvePicture(int item) {
  const std::string box = "eItem" + std::to_string(item);
  // No text box eItemN means the item has no curve to picture.
  if (!form_.Node<vg::TvgCustomTextBox>(box)) return std::nullopt;
  ReportCaptureOn capture(form_);
  form_.Params().Editor().itemClick(box);
  MainFormParams& params = form_.Params();
  // The deleter calls FreeReportEditor and does not delete params; it runs on every return after
  // it and on exceptions. Being declared after capture, it runs first, so the editor is freed
  // before ReportCapture is cleared.
  const std::unique_ptr<MainFormParams, decltype([](MainFormParams* p) { p->FreeReportEditor(); })> freeEditor(&params);
  TCurveEditorForm* editor = params.ReportEditor();
  // The click opened no report editor, for instance when the item is not a curve.
  if (!editor) return std::nullopt;
  return FormPicture(*editor);
}

}  // namespace app
