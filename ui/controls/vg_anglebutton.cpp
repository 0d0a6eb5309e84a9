/*
 * A round dial whose Value is an angle set by dragging around its centre. SetValue snaps the angle
 * to a multiple of Frequency when Frequency is not zero. It then turns the style's "tick" part and
 * writes the rounded value, with a degree sign, into the "text" and "tracktext" parts. A left
 * press records the value, each move with the left button held recomputes it from the pointer's
 * direction, and the release ends the press. With Tracking off, OnChange waits for the release and
 * fires only if the value differs from the one recorded at the press.
 */
#include "ui/controls/vg_anglebutton.h"

#include "platform/rtl/Rounding.h"
#include <string>

#include "platform/rtl/TextConvert.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/render/vg_objects.h"

RTL_DEFINE_CLASS(vg::TvgAngleButton)
RTL_DEFINE_CLASS(vg::TvgHudAngleButton)

namespace vg {

TvgAngleButton::TvgAngleButton(rtl::TComponent* owner) : TvgControl(owner) {
  SetWidth(30);
  SetHeight(30);
  SetAutoCapture(true);
}

TvgAngleButton::~TvgAngleButton() { TearDown(); }

void TvgAngleButton::Publish(rtl::TPublisher<TvgAngleButton>& p) {
  using T = TvgAngleButton;
  p.Property("Frequency", &T::Frequency, &T::SetFrequency).Default(0.0f);
  p.Property("Tracking", &T::Tracking, &T::SetTracking).Default(true);
  p.Property("ShowValue", &T::ShowValue, &T::SetShowValue).Default(false);
  p.Property("Value", &T::Value, &T::SetValue).Default(0.0f);
  p.Property("OnChange", &T::OnChange);
}

void TvgAngleButton::SetValue(float value) {
  // Snapping example: Frequency 15 and value 38 give 38 / 15 = 2.53, which rounds to 3, so the
  // value becomes 45.
  if (FFrequency != 0) value = float(rtl::Round(double(value) / FFrequency)) * FFrequency;
  if (value == FValue) return;
  FValue = value;
  ShowTick();
  ShowValueTexts();
  // During a press with Tracking off the change is held back here, and MouseUp reports it instead.
  if (!FPressing || FTracking) OnChange(this);
}

void TvgAngleButton::SetShowValue(bool value) {
  if (value == FShowValue) return;
  FShowValue = value;
  ShowValueTexts();
  Repaint();
}

rtl::Variant TvgAngleButton::GetData() { return rtl::Variant(FValue); }

void TvgAngleButton::SetData(const rtl::Variant& value) {
  // An event variant replaces the handler, and an integer or double sets the value; any other
  // variant type resets the value to 0.
  if (VarIsEvent(value))
    OnChange = VariantToEvent(value);
  else if (value.VarType() == rtl::varInteger || value.VarType() == rtl::varDouble)
    SetValue(float(value.AsFloat()));
  else
    SetValue(0);
}

void TvgAngleButton::ApplyStyle() {
  inherited::ApplyStyle();
  ShowTick();
  ShowValueTexts();
}

void TvgAngleButton::ShowTick() {
  TvgObject* tick = FindResource("tick");
  // Without a visual tick part, the control is repainted instead.
  if (tick && tick->IsVisual())
    tick->Visual()->SetRotateAngle(-FValue);
  else
    Repaint();
}

TvgText* TvgAngleButton::TextPart(const char* name) { return dynamic_cast<TvgText*>(FindResource(name)); }

void TvgAngleButton::ShowValueTexts() {
  const rtl::WideString text = rtl::W(std::to_string(rtl::Round(FValue))) + u"\u00B0";
  if (TvgText* track = TextPart("tracktext")) {
    track->SetText(text);
    track->SetVisible(false);
    // The tracking text is opaque only during a press with Tracking off, so the angle can be read
    // while OnChange is held back.
    track->SetOpacity(FPressing && !FTracking ? 1 : 0);
  }
  if (TvgText* shown = TextPart("text")) {
    shown->SetText(text);
    shown->SetVisible(FShowValue);
    shown->SetOpacity(FShowValue ? 1 : 0);
  }
}

void TvgAngleButton::MouseDown(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseDown(button, shift, x, y);
  if (button != vgMouseLeft) return;
  FPressing = true;
  FOldPos = {x, y};
  // Kept so MouseUp can tell whether the drag changed the value.
  FSaveValue = FValue;
  ShowValueTexts();
}

void TvgAngleButton::MouseMove(TvgShiftState shift, float x, float y, float dx, float dy) {
  inherited::MouseMove(shift, x, y, dx, dy);
  if (!(shift & vgLeftButton) || !FPressing) return;
  // The angle runs from the +x direction to the vector from the control's centre to the pointer,
  // as vgVectorAngle computes it; SetValue then snaps it and may fire OnChange.
  SetValue(vgVectorAngle({1, 0, 1}, {x - Width() / 2, y - Height() / 2, 1}));
  FOldPos = {x, y};
  ShowValueTexts();
}

void TvgAngleButton::MouseUp(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseUp(button, shift, x, y);
  // A release of any button ends a press that the left button began.
  if (!FPressing) return;
  FPressing = false;
  ShowValueTexts();
  if (FValue != FSaveValue) OnChange(this);
}

}  // namespace vg
