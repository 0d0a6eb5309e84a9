/*
 * Builds colour editors out of the picker parts. TvgColorPanel joins a saturation/luminance
 * square, a vertical hue bar and a horizontal alpha bar. TvgComboColorBox opens such a panel in a
 * popup, beside a preview box and a hex text box. The bars push their values into the square, and
 * the square's change flows back through QuadChanged to an optional TvgColorBox and to OnChange.
 * The combo turns panel changes into its text, its face and its own OnChange. The square's hue,
 * saturation, luminance and alpha are the panel's colour; the panel keeps no separate copy.
 */
#include "ui/controls/vg_colorpanel.h"

#include <utility>

#include "platform/rtl/TextConvert.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/controls/vg_gradientedit.h"
#include "ui/core/vg_canvas.h"

RTL_DEFINE_CLASS(vg::TvgColorPanel)
RTL_DEFINE_CLASS(vg::TvgComboColorBox)
RTL_DEFINE_CLASS(vg::TvgHudComboColorBox)

namespace vg {

namespace {

// Thickness of both bars; the alpha bar's right padding of the same size keeps it from running
// under the hue bar.
constexpr float kBarSize = 15;

// A part the control creates, owns and never streams.
template <class T>
T* AddPart(TvgObject* parent) {
  auto* part = new T(parent);
  part->SetStored(false);
  part->SetLocked(true);
  part->SetParent(parent);
  return part;
}

}  // namespace

// ----- TvgColorPanel

TvgColorPanel::TvgColorPanel(rtl::TComponent* owner) : TvgControl(owner) {
  SetWidth(150);
  SetHeight(150);
  FAlphaTrack = AddPart<TvgAlphaTrackBar>(this);
  FAlphaTrack->SetAlign(vaBottom);
  FAlphaTrack->SetHeight(kBarSize);
  FAlphaTrack->Padding()->SetRight(kBarSize);
  FAlphaTrack->SetDisableFocusEffect(true);
  // Both bars run up to 1 and write straight into the square, whose OnChange then reaches
  // QuadChanged.
  FAlphaTrack->OnChange = [this](rtl::TObject*) { FColorQuad->SetAlpha(FAlphaTrack->Value()); };
  FHueTrack = AddPart<TvgHueTrackBar>(this);
  FHueTrack->SetAlign(vaRight);
  FHueTrack->SetOrientation(vgVertical);
  FHueTrack->SetWidth(kBarSize);
  FHueTrack->SetDisableFocusEffect(true);
  FHueTrack->OnChange = [this](rtl::TObject*) { FColorQuad->SetHue(FHueTrack->Value()); };
  FColorQuad = AddPart<TvgColorQuad>(this);
  FColorQuad->SetAlign(vaClient);
  FColorQuad->Padding()->SetRect({5, 5, 3, 3});
  FColorQuad->OnChange = [this](rtl::TObject*) { QuadChanged(); };
  // Starts at opaque white.
  SetColor("#FFFFFFFF");
}

TvgColorPanel::~TvgColorPanel() { TearDown(); }

void TvgColorPanel::Publish(rtl::TPublisher<TvgColorPanel>& p) {
  using T = TvgColorPanel;
  p.Property("Color", &T::GetColor, &T::SetColor);
  p.Property("ColorBox", &T::ColorBox, &T::SetColorBox);
  p.Property("UseAlpha", &T::UseAlpha, &T::SetUseAlpha).Default(true);
  p.Property("OnChange", &T::OnChange);
}

std::string TvgColorPanel::GetColor() const {
  // The colour is always rebuilt from the square: its HSL gives RGB, the square's alpha is applied
  // with vgOpacity, and the result is written as a string.
  return vgColorToStr(
      vgOpacity(vgHSLtoRGB(FColorQuad->Hue(), FColorQuad->Sat(), FColorQuad->Lum()), FColorQuad->Alpha()));
}

void TvgColorPanel::QuadChanged() {
  if (FColorBox) FColorBox->SetColor(vgStrToColor(GetColor()));
  OnChange(this);
}

void TvgColorPanel::SetColor(const std::string& value) {
  // The handler is set aside so that the four writes below, each of which changes the square and
  // reaches QuadChanged, don't report every intermediate colour to it.
  rtl::TNotifyEvent detached = std::exchange(OnChange, nullptr);
  const TvgColor color = vgStrToColor(value);
  float h = 0, s = 0, l = 0;
  vgRGBtoHSL(color, h, s, l);
  FColorQuad->SetLum(l);
  FColorQuad->SetSat(s);
  // Hue and alpha go through the bars so the bars show them; the bars' OnChange handlers then copy
  // them into the square.
  FHueTrack->SetValue(h);
  // The alpha byte is scaled to 0..1: 255 becomes 1, 51 becomes 0.2.
  FAlphaTrack->SetValue(float(TvgColorRec::From(color).A) / 255);
  OnChange = std::move(detached);
  // One QuadChanged after the handler is back reports the final colour; while loading, this waits
  // for Loaded.
  if (!IsLoading()) QuadChanged();
}

void TvgColorPanel::SetColorBox(TvgColorBox* value) {
  if (value == FColorBox) return;
  if (FColorBox) FColorBox->RemoveFreeNotification(this);
  FColorBox = value;
  if (!FColorBox) return;
  // Free notification lets Notification clear the pointer when the box is destroyed, and the new
  // box is painted with the current colour at once.
  FColorBox->FreeNotification(this);
  FColorBox->SetColor(vgStrToColor(GetColor()));
}

void TvgColorPanel::SetUseAlpha(bool value) {
  if (value == FUseAlpha) return;
  FUseAlpha = value;
  // Hiding the bar leaves the square's alpha as it is, so GetColor still carries it.
  FAlphaTrack->SetVisible(value);
}

void TvgColorPanel::Loaded() {
  inherited::Loaded();
  // Runs SetColor again now that loading is over, so the bars match the square and QuadChanged
  // updates the box and raises OnChange once.
  SetColor(GetColor());
}

void TvgColorPanel::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  inherited::Notification(component, operation);
  if (operation == rtl::opRemove && component == FColorBox) FColorBox = nullptr;
}

// ----- TvgComboColorBox

TvgComboColorBox::TvgComboColorBox(rtl::TComponent* owner) : TvgControl(owner) {
  SetWidth(60);
  SetHeight(22);
  FCanFocused = true;
  SetAutoCapture(true);
  SetResource("comboboxstyle");
  // The popup holds a colour panel filling its client area, a preview box on the right and a hex
  // text box at the top right; none of them is stored.
  FPopup = AddPart<TvgPopup>(this);
  FPopup->SetResource("combopopupstyle");
  FPopup->SetPlacementTarget(this);
  FPopup->SetStaysOpen(false);
  FPopup->SetBounds(0, 0, 240, 160);
  FPopup->Margins()->SetRect({5, 5, 5, 5});
  FPopup->SetDesignHide(true);
  FColorBox = AddPart<TvgColorBox>(FPopup);
  FColorBox->SetWidth(50);
  FColorBox->SetAlign(vaRight);
  FColorBox->Padding()->SetRect({15, 70, 15, 30});
  FColorText = AddPart<TvgTextBox>(FPopup);
  FColorText->SetBounds(160, 20, 70, 22);
  FColorText->SetAlign(vaTopRight);
  // Typing is limited to '#' and hex digits.
  FColorText->SetFilterChar(u"#0123456789abcdefABCDEF");
  FColorText->OnChange = [this](rtl::TObject*) { DoTextChange(); };
  FColorPanel = AddPart<TvgColorPanel>(FPopup);
  FColorPanel->SetAlign(vaClient);
  // The panel feeds the preview box itself; the combo only hears the panel's OnChange.
  FColorPanel->SetColorBox(FColorBox);
  FColorPanel->OnChange = [this](rtl::TObject*) { DoColorChange(); };
  FColorText->SetText(rtl::Utf8ToUtf16(GetValue()));
}

TvgComboColorBox::~TvgComboColorBox() { TearDown(); }

void TvgComboColorBox::Publish(rtl::TPublisher<TvgComboColorBox>& p) {
  using T = TvgComboColorBox;
  p.Property("CanFocused", &T::CanFocused, &T::SetCanFocused).Default(true);
  p.Property("DisableFocusEffect", &T::DisableFocusEffect, &T::SetDisableFocusEffect).Default(false);
  p.Property("Color", &T::GetValue, &T::SetValue);
  p.Property("UseAlpha", &T::UseAlpha, &T::SetUseAlpha).Default(true);
  p.Property("OnChange", &T::OnChange);
}

void TvgComboColorBox::DoColorChange() {
  // A panel change shows the new value in the text, repaints the face with it, and then raises
  // OnChange.
  FColorText->SetText(rtl::Utf8ToUtf16(GetValue()));
  Repaint();
  OnChange(this);
}

void TvgComboColorBox::DoTextChange() {
  const std::string remembered = GetValue();
  // A value that the setter rejects with an exception is undone by setting the value read before
  // the attempt, so the control keeps its last good colour.
  try {
    SetValue(rtl::Utf16ToUtf8(FColorText->Text()));
  } catch (const std::exception&) {
    SetValue(remembered);
  }
}

void TvgComboColorBox::DropDown() {
  // A click while the popup is open closes it.
  if (FPopup->IsOpen()) {
    FPopup->ClosePopup();
    return;
  }
  FPopup->SetPlacement(FPlacement);
  FColorPanel->ApplyResource();
  FPopup->Popup();
}

rtl::Variant TvgComboColorBox::GetData() { return rtl::Variant(GetValue()); }

void TvgComboColorBox::SetData(const rtl::Variant& value) {
  // An event variant replaces the handler, a string is taken as a colour string and an integer as
  // a TvgColor; other variant types are ignored.
  if (VarIsEvent(value))
    OnChange = VariantToEvent(value);
  else if (value.VarType() == rtl::varString)
    SetValue(value.AsString());
  else if (value.VarType() == rtl::varInteger)
    SetValue(vgColorToStr(TvgColor(value.AsInteger())));
}

void TvgComboColorBox::MouseDown(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseDown(button, shift, x, y);
  if (button == vgMouseLeft) DropDown();
}

void TvgComboColorBox::ApplyStyle() {
  inherited::ApplyStyle();
  // Only a style whose "Content" part is a TvgContent gets the colour face.
  if (auto* content = dynamic_cast<TvgContent*>(FindResource("Content")))
    content->OnPaint = [this](rtl::TObject* sender, TvgCanvas* canvas, const TvgRect& rect) {
      PaintContent(sender, canvas, rect);
    };
}

void TvgComboColorBox::PaintContent(rtl::TObject*, TvgCanvas* canvas, const TvgRect& rect) {
  TvgRect r = rect;
  // The face is drawn inset by 2.5 on each side: a content rect 60 wide and 22 high becomes 55 by
  // 17.
  vgInflateRect(r, -2.5f, -2.5f);
  const float opacity = GetAbsoluteOpacity();
  // A checkerboard of 5-unit cells goes first so a translucent value shows against it, then the
  // value's fill, then a black outline 1 unit thick.
  vgFillCheckerboard(*canvas, r, 5, opacity);
  canvas->Fill()->SetStyle(vgBrushSolid);
  canvas->Fill()->SetSolidColor(vgStrToColor(GetValue()));
  canvas->FillRect(r, 0, 0, AllCorners, opacity);
  canvas->SetStrokeThickness(1);
  canvas->Stroke()->SetStyle(vgBrushSolid);
  canvas->Stroke()->SetSolidColor(0xFF000000);
  canvas->DrawRect(r, 0, 0, AllCorners, opacity);
}

TvgHudComboColorBox::TvgHudComboColorBox(rtl::TComponent* owner) : TvgComboColorBox(owner) {
  // The HUD variant keeps the same parts and switches only the style names of the face and the
  // popup.
  SetResource("hudcomboboxstyle");
  Popup()->SetResource("hudcombopopupstyle");
}

void RegisterColorControlClasses() {
  RegisterVGObjects("Colors", {TvgHueTrackBar::StaticClass(), TvgAlphaTrackBar::StaticClass(),
                               TvgBWTrackBar::StaticClass(), TvgColorQuad::StaticClass(),
                               TvgColorPicker::StaticClass(), TvgGradientEdit::StaticClass(),
                               TvgColorBox::StaticClass(), TvgColorPanel::StaticClass(),
                               TvgComboColorBox::StaticClass()});
  RegisterVGObjects("HUD", {TvgHudHueTrackBar::StaticClass(), TvgHudAlphaTrackBar::StaticClass(),
                            TvgHudBWTrackBar::StaticClass(), TvgHudComboColorBox::StaticClass()});
}

}  // namespace vg
