/*
 * Fills the help column when a control gets the focus or a page asks for help. itemEnterFocus aims
 * the callout of Panel2 at the focused input box and passes its Tag to ShowHelp, which hides the
 * web pane, replaces the panel's named layout with a new one and fills it. The help text is chosen
 * from the code, the language, the program-card menu item and the device description. It is then
 * resolved against the help folder and the connected device's controller, hardware and firmware
 * strings. ShowContent adds the pictures, web page and text to the layout.
 */
#include "app/window/MainFormHelp.h"

#include <cmath>
#include <cstdint>

#include "app/help/HelpContent.h"
#include "app/window/MainForm.h"
#include "app/window/MainFormDevice.h"
#include "app/window/MainFormParams.h"
#include "app/window/PageSwitch.h"
#include "platform/gui/Shell.h"
#include "platform/gui/WebBrowser.h"
#include "platform/rtl/Graphics.h"
#include "platform/rtl/TextConvert.h"
#include "ui/controls/vg_combobox.h"
#include "ui/controls/vg_combotextbox.h"
#include "ui/controls/vg_compound.h"
#include "ui/controls/vg_numberbox.h"
#include "ui/controls/vg_textbox.h"
#include "ui/controls/vg_textcontrol.h"
#include "ui/controls/vg_track.h"
#include "ui/render/vg_layouts.h"
#include "ui/render/vg_objects.h"

namespace app {
namespace {

// Before a new help layout is made, the single existing one is found by this name and freed.
constexpr char kLayoutName[] = "helpLayout";

// The controls whose focus points the callout at them and shows their help.
bool IsInputBox(rtl::TObject* sender) {
  return dynamic_cast<vg::TvgStringComboBox*>(sender) || dynamic_cast<vg::TvgSpinBox*>(sender) ||
         dynamic_cast<vg::TvgTextBox*>(sender) || dynamic_cast<vg::TvgTrackBar*>(sender) ||
         dynamic_cast<vg::TvgComboTextBox*>(sender) || dynamic_cast<vg::TvgCompoundTextBox*>(sender);
}

// Returns the Y of a visual node, or 0 for a null or non-visual node, since dynamic_cast then
// yields null.
float Top(vg::TvgObject* node) {
  auto* visual = dynamic_cast<vg::TvgVisualObject*>(node);
  return visual ? visual->Position()->Y() : 0;
}

void Place(vg::TvgVisualObject& node, float x, float y, float width, float height) {
  node.Position()->SetX(x);
  node.Position()->SetY(y);
  node.SetWidth(width);
  node.SetHeight(height);
}

}  // namespace

// The offset is the parent's Y plus the box's Y minus 5, truncated: a parent at 100 and a box at
// 30.7 give 125. Senders that are not input boxes leave the offset and code at 0.
void MainFormHelp::itemEnterFocus(rtl::TObject* sender) {
  int offset = 0, code = 0;
  if (auto* box = dynamic_cast<vg::TvgVisualObject*>(sender); box && IsInputBox(sender)) {
    offset = static_cast<int>(std::trunc(Top(box->Parent()) + box->Position()->Y() - 5));
    code = static_cast<int>(box->Tag());
  }
  if (vg::TvgCalloutPanel* panel = form_.Panel2) {
    panel->SetCalloutOffset(static_cast<float>(offset));
    panel->SetCalloutLength(11);
    panel->Position()->SetX(-7);
    panel->SetWidth(226);
  }
  ShowHelp(code);
}

void MainFormHelp::ShowHelp(int code) {
  PlaceWebPane(false);
  if (!form_.Panel2) return;
  vg::TvgLayout& layout = NewHelpLayout();
  // A negative code stops after the old layout has been replaced, which leaves the panel empty.
  if (code < 0) return;
  const auto* programCard = form_.Node<gui::TMenuItem>("LCDProgramCard1");
  const HelpTextSources sources{.chinese = form_.IsChinese(),
                                .programCard = programCard && programCard->Checked(),
                                .description = &form_.Params().Version(),
                                .langText = [this](const std::string& key) { return form_.LangText(key, ""); }};
  const auto& info = form_.Device().State().DeviceInfoStrings;
  const DeviceMarkers device{info[device::kController], info[device::kHardware], info[device::kFirmware]};
  ShowContent(layout, ResolveHelp(HelpTextFor(code, sources), form_.ProgramFolder() + "help/", device));
}

void MainFormHelp::PlaceWebPane(bool inView) {
  if (form_.web) form_.web->SetLeft(inView ? kHelpViewShownLeft : kHelpViewHiddenLeft);
}

vg::TvgLayout& MainFormHelp::NewHelpLayout() {
  // The previous layout is freed along with its children before the new one takes its name.
  if (auto* old = form_.Node<vg::TvgLayout>(kLayoutName)) old->Free();
  vg::TvgCalloutPanel& panel = *form_.Panel2;
  auto* layout = new vg::TvgLayout(&form_);
  layout->SetName(kLayoutName);
  layout->SetParent(&panel);
  // The layout is inset 20 from the left and 8 from the top, leaving 8 free below.
  Place(*layout, 20, 8, panel.Width() - 20, panel.Height() - 16);
  return *layout;
}

void MainFormHelp::ShowContent(vg::TvgLayout& layout, const HelpContent& content) {
  const vg::TvgCalloutPanel& panel = *form_.Panel2;
  // When there are pictures, the layout widens to an inset of 14 by 3.
  if (!content.pictures.empty()) Place(layout, 14, 3, panel.Width() - 17, panel.Height() - 7);
  // Pictures are loaded until those loaded hold as many pixels as one
  // picture may, counted as they are decoded, at about the size shown.
  std::uint64_t pixels = 0;
  for (const std::string& file : content.pictures) {
    // The limit is checked before each picture, so the picture that reaches the limit is still
    // loaded.
    if (pixels >= rtl::kPicturePixelLimit) break;
    auto* image = new vg::TvgImage(&form_);
    image->SetParent(&layout);
    image->SetWidth(layout.Width());
    image->SetHeight(layout.Height());
    image->SetWrapMode(vg::vgImageStretch);
    pictures_.Load(*image->Bitmap(), file, image->Width(), image->Height());
    // Pixels are counted from the decoded bitmap, not from the image box.
    pixels += std::uint64_t(image->Bitmap()->Width()) * std::uint64_t(image->Bitmap()->Height());
  }
  // Nothing navigates without the web control, and the pane comes into view only after navigating.
  if (content.webPage && form_.web) {
    form_.web->Navigate(gui::FileUri(*content.webPage));
    PlaceWebPane(true);
  }
  // The text label fills the layout; without text the method ends and no label is added.
  if (content.text.empty()) return;
  auto* label = new vg::TvgLabel(&form_);
  label->SetParent(&layout);
  label->SetAlign(vg::vaClient);
  label->SetText(rtl::W(content.text));
  label->SetTextAlign(vg::vgTextAlignNear);
  label->SetVertTextAlign(vg::vgTextAlignNear);
}

}  // namespace app
