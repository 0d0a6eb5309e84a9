/*
 * Window-frame controls that take their look from a style: a close button that, after a left press
 * and release, can close the form owning its scene and then raises OnClick; a window that shows or
 * hides the style's "close" and "sizegrip" parts; and a HUD window that also pushes its own
 * brushes, stroke settings and caption switch into the "back", "stroke", "caption" and "text"
 * parts. Each ApplyStyle lets the base class apply the style first, then adjusts whichever parts
 * it finds and skips missing ones. Setters that change which parts show set the current resource
 * again so the style is re-applied.
 */
#include "ui/controls/vg_window.h"

#include "platform/rtl/TypeInfo.h"
#include "ui/controls/vg_services.h"
#include "ui/controls/vg_styleparts.h"

RTL_DEFINE_CLASS(vg::TvgCloseButton)
RTL_DEFINE_CLASS(vg::TvgHudCloseButton)
RTL_DEFINE_CLASS(vg::TvgSizeGrip)
RTL_DEFINE_CLASS(vg::TvgHudSizeGrip)
RTL_DEFINE_CLASS(vg::TvgWindow)
RTL_DEFINE_CLASS(vg::TvgHudWindow)
RTL_DEFINE_CLASS(vg::TvgLayerWindow)

namespace vg {

namespace {

}  // namespace

// ----- TvgCloseButton

TvgCloseButton::TvgCloseButton(rtl::TComponent* owner) : TvgControl(owner) {
  FCanFocused = false;
  SetWidth(20);
  SetHeight(20);
}

void TvgCloseButton::Publish(rtl::TPublisher<TvgCloseButton>& p) {
  p.Property("OnClick", &TvgCloseButton::OnClick);
  p.Property("CloseForm", &TvgCloseButton::CloseForm, &TvgCloseButton::SetCloseForm).Default(true);
}

void TvgCloseButton::MouseDown(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseDown(button, shift, x, y);
  // Only a left press arms the button; MouseUp acts only on an armed button, so a release after a
  // right press, or one whose press began elsewhere, does nothing.
  if (button == vgMouseLeft) FPressing = true;
}

void TvgCloseButton::MouseUp(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseUp(button, shift, x, y);
  if (!FPressing) return;
  // With CloseForm set, the default, the owning form is closed before OnClick runs; without a
  // scene nothing is closed but OnClick still fires.
  if (FCloseForm)
    if (IvgScene* scene = GetScene()) vgCloseOwnerForm(scene->GetComponent());
  // Disarmed before the handler runs, so nothing of the button is touched after OnClick returns.
  FPressing = false;
  OnClick(this);
}

// ----- TvgWindow

TvgWindow::TvgWindow(rtl::TComponent* owner) : TvgTextControl(owner) {
  FAutoTranslate = true;
  SetHitTest(false);
  SetTextAlign(vgTextAlignNear);
  SetWidth(200);
  SetHeight(200);
}

void TvgWindow::Publish(rtl::TPublisher<TvgWindow>& p) {
  using T = TvgWindow;
  p.Property("ShowCloseButton", &T::ShowCloseButton, &T::SetShowCloseButton).Default(true);
  p.Property("ShowSizeGrip", &T::ShowSizeGrip, &T::SetShowSizeGrip).Default(true);
  p.Property("OnCloseClick", &T::OnCloseClick);
  p.Property("AutoTranslate", &T::AutoTranslate, &T::SetAutoTranslate).Default(true);
  p.Property("Font", &T::Font, &T::SetFont);
  p.Property("TextAlign", &T::TextAlign, &T::SetTextAlign).Default(vgTextAlignNear);
  p.Property("Text", &T::Text, &T::SetText);
  p.Property("HitTest", &T::HitTest, &T::SetHitTest).Default(false);
}

void TvgWindow::SetShowCloseButton(bool value) {
  if (value == FShowCloseButton) return;
  FShowCloseButton = value;
  // Setting the same resource again is how the change reaches the style parts; the early return
  // skips that when the value is unchanged.
  SetResource(Resource());
}

void TvgWindow::SetShowSizeGrip(bool value) {
  if (value == FShowSizeGrip) return;
  FShowSizeGrip = value;
  SetResource(Resource());
}

void TvgWindow::ApplyStyle() {
  inherited::ApplyStyle();
  if (TvgVisualObject* close = VisualPart(*this, "close")) {
    close->SetVisible(FShowCloseButton);
    auto* button = dynamic_cast<TvgCloseButton*>(close);
    // An OnCloseClick handler takes over the button: the form is no longer closed and clicks go to
    // the window's handler. Without a handler, or when the part is not a TvgCloseButton, only its
    // visibility is set.
    if (button && OnCloseClick) {
      button->SetCloseForm(false);
      button->OnClick = OnCloseClick;
    }
  }
  if (TvgVisualObject* grip = VisualPart(*this, "sizegrip")) grip->SetVisible(FShowSizeGrip);
}

// ----- TvgHudWindow

TvgHudWindow::TvgHudWindow(rtl::TComponent* owner)
    : TvgWindow(owner), FFill(new TvgBrush(vgBrushSolid, 0xEA2F2F2F)), FStroke(new TvgBrush(vgBrushSolid, 0x5B000000)) {
  Font()->SetStyle(vgFontBold);
  auto restyle = [this](rtl::TObject*) {
    if (!IsLoading()) ApplyStyle();
  };
  FFill->OnChanged = restyle;
  FStroke->OnChanged = restyle;
}

TvgHudWindow::~TvgHudWindow() { TearDown(); }

void TvgHudWindow::Publish(rtl::TPublisher<TvgHudWindow>& p) {
  using T = TvgHudWindow;
  p.Property("DisableShadowOnOSX", &T::DisableShadowOnOSX, &T::SetDisableShadowOnOSX).Default(true);
  p.Property("ButtonAlign", &T::ButtonAlign, &T::SetCloseAlign).Default(vgButtonAlignLeft);
  p.Property("Fill", &T::Fill, &T::SetFill);
  p.Property("Stroke", &T::Stroke, &T::SetStroke);
  p.Property("StrokeThickness", &T::StrokeThickness, &T::SetStrokeThickness).Stored(&T::StrokeThicknessStored);
  p.Property("StrokeCap", &T::StrokeCap, &T::SetStrokeCap).Default(vgCapFlat);
  p.Property("StrokeDash", &T::StrokeDash, &T::SetStrokeDash).Default(vgDashSolid);
  p.Property("StrokeJoin", &T::StrokeJoin, &T::SetStrokeJoin).Default(vgJoinMiter);
  p.Property("ShowCaption", &T::ShowCaption, &T::SetShowCaption).Default(true);
}

void TvgHudWindow::SetDisableShadowOnOSX(bool value) {
  if (value == FDisableShadowOnOSX) return;
  FDisableShadowOnOSX = value;
  SetResource(Resource());
}

void TvgHudWindow::ApplyStyle() {
  inherited::ApplyStyle();
  // Shown per ShowCaption, hidden from the designer otherwise.
  auto showWithCaption = [this](TvgVisualObject* part) {
    part->SetVisible(FShowCaption);
    part->SetDesignHide(!FShowCaption);
  };
  if (auto* close = dynamic_cast<TvgCloseButton*>(FindResource("close"))) {
    close->SetAlign(FCloseAlign == vgButtonAlignRight ? vaRight : vaLeft);
    // Only a button the base pass left visible is subject to ShowCaption: hiding the caption hides
    // it, but showing the caption cannot bring back a button that ShowCloseButton hid.
    if (close->Visible()) showWithCaption(close);
  }
  if (auto* back = dynamic_cast<TvgShape*>(FindResource("back"))) back->SetFill(FFill.get());
  if (auto* stroke = dynamic_cast<TvgShape*>(FindResource("stroke"))) {
    stroke->SetStroke(FStroke.get());
    stroke->SetStrokeThickness(FStrokeThickness);
    stroke->SetStrokeCap(FStrokeCap);
    stroke->SetStrokeDash(FStrokeDash);
    stroke->SetStrokeJoin(FStrokeJoin);
    stroke->Margins()->SetRect({FStrokeThickness, FStrokeThickness, FStrokeThickness, FStrokeThickness});
  }
  if (TvgVisualObject* caption = VisualPart(*this, "caption")) {
    // The caption grows with the stroke: a thickness of 2 gives a caption 22 high, padded 2 on
    // left, top and right and 0 below, matching the stroke shape's inset of 2 on every side.
    caption->SetHeight(FStrokeThickness + 20);
    caption->Padding()->SetRect({FStrokeThickness, FStrokeThickness, FStrokeThickness, 0});
    showWithCaption(caption);
  }
  if (TvgVisualObject* text = VisualPart(*this, "text")) showWithCaption(text);
}

}  // namespace vg
