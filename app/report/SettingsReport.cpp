/*
 * Writes the settings report as a one-page PDF. PrintSettingsReport first checks that the
 * description has pages, asks for a file and opens an atomic writer. For controllers with a race
 * sheet it places the header, and a cancel there returns before the window changes. ShownPageKept
 * then records the shown page so it comes back at the end. ReportPage shows each parameter page,
 * curve editor and calculator page in turn, turns each picture into a JPEG XObject and draws it
 * with a caption where ReportLayout says. The saved stream is then written and committed.
 */
#include "app/report/SettingsReport.h"

#include <algorithm>
#include <memory>

#include "app/report/ScenePicture.h"
#include "params/TextFunctions.h"
#include "pdf/PdfDoc.h"
#include "pdf/PdfImages.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TextConvert.h"

namespace app {
namespace {

// Page item of the calculator page; its side-list position is the tab count plus two.
constexpr int kCalculatorEntry = 10;

// The window goes back to the page it showed however the run ends.
class ShownPageKept {
 public:
  explicit ShownPageKept(IReportWindow& window) : window_(window), place_(window.ShownPage()) {}
  ~ShownPageKept() {
    try {
      // Restores the page recorded at construction; destructors must not throw, so a failure here
      // is swallowed.
      window_.ShowPage(place_.position, place_.entry);
    } catch (...) {  // the run's own failure, if any, is the one reported
    }
  }
  ShownPageKept(const ShownPageKept&) = delete;
  ShownPageKept& operator=(const ShownPageKept&) = delete;

 private:
  IReportWindow& window_;
  ShownPagePlace place_;
};

// Places the pictures and texts of one run on the document's page.
class ReportPage {
 public:
  ReportPage(pdf::TPdfDoc& doc, IReportWindow& window)
      : doc_(doc), window_(window), layout_(window.LangIni(), window.Chinese()) {}

  void PlaceHeader(const RaceSheetHeader& header) {
    AddPicture("header", *header.picture);
    Draw("header", layout_.HeaderPicture(header.width, header.height));
  }

  void PlaceParameterPages(const params::VERSION& description) {
    for (int i = 0; i < PageCount(description); ++i) {
      // Side-list position i + 1 shows page item ListBoxItem<i + 2>; for the first tab, i = 0
      // shows position 1 and entry 2, and its picture is named "ListBoxItem2".
      window_.ShowPage(i + 1, i + 2);
      const ReportBox box = layout_.PagePicture(i + 1, window_.PageArea());
      PlaceCaptioned("ListBoxItem" + std::to_string(i + 2), window_.PagePicture(), box,
                     Chinese() ? description.tabs[i].cname : description.tabs[i].ename);
    }
  }

  // A page's first curve goes where its keys say, each further one below
  // the one before.
  void PlaceCurves(const params::VERSION& description) {
    for (int m = 0; m < PageCount(description); ++m) {
      std::optional<ReportBox> above;
      // The group lists item indices separated by commas; "-", indices outside 0..MaxItems-1 and
      // items that are not curves are skipped without showing their page.
      for (const std::string& entry : params::SplitString(",", description.tabs[m].group)) {
        if (entry == "-") continue;
        const int k = rtl::StrToInt(entry);
        if (k < 0 || k >= params::MaxItems || !params::IsCurveMode(description.items[k].mode)) continue;
        window_.ShowPage(m + 1, m + 2);
        const std::optional<rtl::TBitmap> picture = window_.CurvePicture(k);
        // A curve with no picture leaves `above` as it was, so the next curve goes below the last
        // one placed.
        if (!picture) continue;
        const params::ITEM& item = description.items[k];
        const int n = m + 1, width = picture->Width(), height = picture->Height();
        const bool frequency = item.mode == params::ItemMode::FrequencyCurve;
        const ReportBox box = above ? layout_.CurveBelow(*above, n, width, height)
                                    : layout_.CurvePicture(n, width, height, frequency);
        PlaceCaptioned("item" + entry, *picture, box, Chinese() ? item.cname : item.ename);
        above = box;
      }
    }
  }

  void PlaceCalculatorPage(int pages) {
    window_.ShowPage(pages + 2, kCalculatorEntry);
    const ReportBox box = layout_.CalculatorPicture(window_.PageArea());
    PlaceCaptioned("ListBoxItem" + std::to_string(kCalculatorEntry), window_.PagePicture(), box,
                   window_.LangText("TabCale", "速度计算"));
  }

  void PlaceTitleAndVersion() {
    ShowLine(layout_.Title(window_.LangText("export_title", "")));
    ShowLine(layout_.Version(window_.LangText("export_version", ""), lastPictureHeight_));
  }

 private:
  // Caps the page loops at params::MaxPages even when the description's tab count is larger.
  static int PageCount(const params::VERSION& description) { return std::min(description.tab, params::MaxPages); }
  bool Chinese() { return window_.Chinese(); }

  void AddPicture(const std::string& name, const rtl::TJPEGImage& jpeg) {
    // The unique_ptr frees the image if AddXObject throws; after the call the document owns it.
    std::unique_ptr<pdf::TPdfXObject> image(pdf::CreatePdfImage(jpeg, "Pdf-Jpeg"));
    doc_.AddXObject(name, image.get());
    image.release();  // the document's from here on
  }

  void Draw(const std::string& name, const ReportBox& box) {
    doc_.Canvas()->DrawXObject(float(box.x), float(box.y), float(box.width), float(box.height), name);
  }

  void PlaceCaptioned(const std::string& name, const rtl::TBitmap& picture, const ReportBox& box,
                      const std::string& caption) {
    AddPicture(name, *ReportJpeg(picture));
    Draw(name, box);
    // Kept for the version line, which is placed relative to the last captioned picture; the
    // header does not set it.
    lastPictureHeight_ = box.height;
    const ReportFont font = layout_.CaptionFont();
    doc_.Canvas()->SetFont(font.name, float(font.size));
    const ReportPoint at = ReportLayout::CaptionOf(box);
    PdfShowTextAt(doc_, at.x, at.y, caption);
  }

  void ShowLine(const ReportTextLine& line) {
    // A key whose text is empty, such as a missing export_title with its "" fallback, draws
    // nothing.
    if (line.text.empty()) return;
    doc_.Canvas()->SetFont(line.font.name, float(line.font.size));
    PdfShowTextAt(doc_, line.at.x, line.at.y, line.text);
  }

  pdf::TPdfDoc& doc_;
  IReportWindow& window_;
  ReportLayout layout_;
  int lastPictureHeight_ = 0;
};

}  // namespace

// Each call opens and closes its own text object, so calls can be mixed freely with picture
// drawing.
void PdfShowTextAt(pdf::TPdfDoc& doc, int x, int y, const std::string& utf8Text) {
  pdf::TPdfCanvas* canvas = doc.Canvas();
  canvas->BeginText();
  canvas->MoveTextPoint(float(x), float(y));
  canvas->ShowText(rtl::W(utf8Text));
  canvas->EndText();
}

void PrintSettingsReport(IReportWindow& window) {
  const params::VERSION& description = window.Description();
  // With no pages, not even the save dialog is shown.
  if (description.tab <= 0) return;
  const std::optional<std::string> fileName = window.ChooseReportFile();
  if (!fileName) return;
  // Made now so that a file that cannot be created fails before anything
  // else; dropped unwritten on a cancel or failure.
  rtl::TAtomicFileWriter file(*fileName);
  pdf::RegisterPdfClasses();
  pdf::TPdfDoc doc;
  doc.SetDefaultPageWidth(kReportPageWidth);
  doc.SetDefaultPageHeight(kReportPageHeight);
  doc.NewDoc();
  doc.AddPage();
  ReportPage page(doc, window);
  const std::string controller = window.Controller();
  if (HasRaceSheet(controller)) {
    const std::optional<RaceSheetHeader> header = window.RunRaceSheet(*fileName);
    // The uncommitted writer is dropped here, so the chosen path stays as it was.
    if (!header) return;
    page.PlaceHeader(*header);
  }
  // Made only after the race sheet, so a run cancelled there leaves the window on its page.
  const ShownPageKept userPage(window);
  page.PlaceParameterPages(description);
  page.PlaceCurves(description);
  // Takes the uncapped tab count; with 5 tabs the calculator page is side-list position 7.
  if (HasCalculatorPage(controller)) page.PlaceCalculatorPage(description.tab);
  page.PlaceTitleAndVersion();
  rtl::TMemoryStream stream;
  doc.SaveToStream(stream);
  file.Write(stream.Memory(), static_cast<std::size_t>(stream.Size()));
  // Nothing reaches the chosen path until this commit; a throw on any earlier line leaves it
  // unchanged.
  file.Commit();
}

}  // namespace app
