/*
 * Number box and spin box controls built on the text box. Each keeps a float value within Min and
 * Max and rewrites its text from that value through StoreText: the number box clamps the value,
 * and the spin box wraps it around. The number box steps its value with the Up and Down keys and
 * by dragging with the left button held, and paints a bar along the drag direction. Its Change
 * parses typed text back into the value. The spin box steps by Increment from its keys and from
 * the minus and plus buttons its style provides, repeating while a button is held by chaining
 * one-shot timers.
 */
#include "ui/controls/vg_numberbox.h"

#include <cmath>
#include <cstdlib>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/TextConvert.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_keys.h"

RTL_DEFINE_CLASS(vg::TvgNumberBox)
RTL_DEFINE_CLASS(vg::TvgSpinBox)
RTL_DEFINE_CLASS(vg::TvgHudNumberBox)
RTL_DEFINE_CLASS(vg::TvgHudSpinBox)

namespace vg {
namespace {

// The characters the filter lets through: digits, both decimal separators and both signs.
constexpr const char16_t* kNumberChars = u"0123456789.,-+";
constexpr std::uint32_t kRepeatMs = 100;
constexpr std::uint32_t kRepeatDelayMs = 500;
constexpr TvgColor kDragBarColor = 0xAA505050;
// Single-precision values hold about seven significant digits; more would
// show the binary noise of the conversion (2.1 as 2.09999990463257).
constexpr int kSingleDigits = 7;

// True when the value has a non-zero fractional part: 2.5 gives true and -3.0 gives false.
bool HasFraction(float value) { return value != std::trunc(value); }

rtl::WideString IntegerText(float value) { return rtl::Utf8ToUtf16(rtl::IntToStr(rtl::Trunc(value))); }

}  // namespace

// ----- number box

TvgNumberBox::TvgNumberBox(rtl::TComponent* owner) : TvgCustomTextBox(owner) {
  SetFilterChar(kNumberChars);
  StoreText(u"0");
  SetAutoCapture(true);
}

TvgNumberBox::~TvgNumberBox() = default;

void TvgNumberBox::Publish(rtl::TPublisher<TvgNumberBox>& p) {
  using T = TvgNumberBox;
  p.Property("DecimalDigits", &T::DecimalDigits, &T::SetDecimalDigits).Default(2);
  p.Property("Min", &T::Min, &T::SetMin);
  p.Property("Max", &T::Max, &T::SetMax);
  p.Property("ShowCaret", &T::ShowCaret, &T::SetShowCaret).Default(true);
  p.Property("Value", &T::Value, &T::SetValue);
  p.Property("ValueType", &T::ValueType, &T::SetValueType).Default(vgValueInteger);
  p.Property("HorzIncrement", &T::HorzIncrement, &T::SetHorzIncrement);
  p.Property("VertIncrement", &T::VertIncrement, &T::SetVertIncrement);
}

// Max is checked before Min, so when Min exceeds Max the result is Min.
float TvgNumberBox::Clamped(float value) const {
  if (value > FMax) value = FMax;
  if (value < FMin) value = FMin;
  return value;
}

void TvgNumberBox::SetValue(float value) {
  // The comparison is made before clamping, so a value equal to the stored one leaves the text
  // untouched.
  if (value == FValue) return;
  FValue = Clamped(value);
  // A float-type value with a fraction is shown in fixed format with DecimalDigits (clamped to
  // 0..18) digits, so 2.5 with 2 digits gives "2.50". Any other value shows truncated integer
  // text, so 2.7 in integer mode reads "2" while FValue stays 2.7.
  if (HasFraction(FValue) && FValueType == vgValueFloat)
    StoreText(rtl::Utf8ToUtf16(
        rtl::FloatToStrF(FValue, rtl::ffFixed, 15, std::clamp(FDecimalDigits, 0, 18), rtl::FormatSettings())));
  else
    StoreText(IntegerText(FValue));
}

// Text that parses replaces the value after clamping. Text that does not parse leaves FValue as it
// was, and the text is rewritten from it. The float text here uses the general format with seven
// significant digits, unlike the fixed format SetValue uses.
void TvgNumberBox::Change() {
  double typed = 0;
  if (rtl::TryStrToFloat(rtl::Utf16ToUtf8(Text()), typed, rtl::FormatSettings()))
    FValue = Clamped(static_cast<float>(typed));
  // This is measured before StoreText replaces the text, so a fully selected text is selected
  // again after reformatting.
  const bool wholeSelected = GetSelLength() > 0 && GetSelLength() == static_cast<int>(Text().size());
  if (HasFraction(FValue) && FValueType == vgValueFloat)
    StoreText(rtl::Utf8ToUtf16(rtl::FloatToStrF(FValue, rtl::ffGeneral, kSingleDigits, 0, rtl::FormatSettings())));
  else
    StoreText(IntegerText(FValue));
  if (wholeSelected) SelectAll();
  inherited::Change();
}

rtl::Variant TvgNumberBox::GetData() { return rtl::Variant(double(FValue)); }

void TvgNumberBox::SetData(const rtl::Variant& value) {
  // An event variant becomes the OnChange handler instead of a value.
  if (value.VarType() == rtl::varEvent)
    OnChange = value.AsEvent();
  else
    SetValue(static_cast<float>(value.AsFloat()));
}

void TvgNumberBox::KeyDown(std::uint16_t& key, char16_t& keyChar, TvgShiftState shift) {
  // Both keys step by HorzIncrement, and the key is consumed so the inherited handler does not
  // also act on it.
  if (key == kKeyUp || key == kKeyDown) {
    SetValue(FValue + (key == kKeyUp ? FHorzIncrement : -FHorzIncrement));
    key = 0;
    return;
  }
  inherited::KeyDown(key, keyChar, shift);
}

void TvgNumberBox::MouseDown(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseDown(button, shift, x, y);
  if (button != vgMouseLeft) return;
  FPressed = true;
  // A left press starts a drag at this point, with no step taken yet.
  FPressedPos = {x, y};
  FPressedVert = false;
  FPressedInc = 0;
  FPressedStepped = false;
}

void TvgNumberBox::MouseMove(TvgShiftState shift, float x, float y, float dx, float dy) {
  inherited::MouseMove(shift, x, y, dx, dy);
  if (!FPressed) return;
  const float offsetX = x - FPressedPos.X;
  const float offsetY = y - FPressedPos.Y;
  // The direction is chosen on each move by the larger offset. For example, an offset of (3, -5)
  // is vertical, and since it points upward (negative y) it adds VertIncrement. Each move steps
  // once, however far it went.
  FPressedVert = std::abs(offsetY) > std::abs(offsetX);
  if (FPressedVert)
    SetValue(FValue + (offsetY >= 0 ? -FVertIncrement : FVertIncrement));
  else
    SetValue(FValue + (offsetX > 0 ? FHorzIncrement : -FHorzIncrement));
  FPressedInc = offsetX;
  FPressedStepped = true;
  SetNeedChange(true);
  // The origin moves to the current point, so the next offsets are measured from the last move.
  FPressedPos = {x, y};
}

void TvgNumberBox::MouseUp(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseUp(button, shift, x, y);
  if (!FPressed) return;
  FPressed = false;
  // Change runs only when a drag stepped the value, so a plain click does not reformat the text or
  // report a change.
  if (FPressedStepped) Change();
  Repaint();
}

void TvgNumberBox::PaintChildren() {
  if (!FPressed) {
    inherited::PaintChildren();
    return;
  }
  // While pressed, the caret is hidden for the children's painting. A 5-pixel bar is then drawn
  // inside the right edge for a vertical drag, or inside the bottom edge for a horizontal one.
  SetDisableCaret(true);
  inherited::PaintChildren();
  SetDisableCaret(false);
  TvgCanvas* canvas = GetCanvas();
  if (!canvas) return;
  TvgSavedCanvasState saved(*canvas);
  canvas->SetMatrix(GetAbsoluteMatrix());
  canvas->Fill()->SetStyle(vgBrushSolid);
  canvas->Fill()->SetSolidColor(kDragBarColor);
  TvgRect bar = GetLocalRect();
  vgInflateRect(bar, -1, -1);
  if (FPressedVert)
    bar.Left = bar.Right - 5;
  else
    bar.Top = bar.Bottom - 5;
  canvas->FillRect(bar, 1, 1, AllCorners, GetAbsoluteOpacity());
}

// ----- spin box

TvgSpinBox::TvgSpinBox(rtl::TComponent* owner) : TvgCustomTextBox(owner) {
  SetFilterChar(kNumberChars);
  SetTextAlign(vgTextAlignCenter);
  StoreText(u"0");
}

TvgSpinBox::~TvgSpinBox() = default;

void TvgSpinBox::Publish(rtl::TPublisher<TvgSpinBox>& p) {
  using T = TvgSpinBox;
  p.Property("DecimalDigits", &T::DecimalDigits, &T::SetDecimalDigits).Default(2);
  p.Property("Min", &T::Min, &T::SetMin);
  p.Property("Max", &T::Max, &T::SetMax);
  p.Property("Increment", &T::Increment, &T::SetIncrement);
  p.Property("ShowCaret", &T::ShowCaret, &T::SetShowCaret).Default(true);
  p.Property("Value", &T::Value, &T::SetValue);
  p.Property("ValueType", &T::ValueType, &T::SetValueType).Default(vgValueInteger);
  p.Property("TextAlign", &T::TextAlign, &T::SetTextAlign).Default(vgTextAlignCenter);
  p.Property("Postfix", &T::Postfix, &T::SetPostfix);
}

// Out-of-range values wrap around: with Min 0 and Max 10, 11 becomes 0 and -1 becomes 10.
float TvgSpinBox::Wrapped(float value) const {
  if (value > FMax) value = FMin;
  if (value < FMin) value = FMax;
  return value;
}

rtl::WideString TvgSpinBox::Formatted() const {
  // The float type always uses fixed format, even for whole values, so 3 with 2 digits gives
  // "3.00". Postfix is then appended.
  const rtl::WideString number =
      FValueType == vgValueFloat
          ? rtl::Utf8ToUtf16(
                rtl::FloatToStrF(FValue, rtl::ffFixed, 12, std::clamp(FDecimalDigits, 0, 18), rtl::FormatSettings()))
          : IntegerText(FValue);
  return number + FPostfix;
}

void TvgSpinBox::SetValue(float value) {
  if (value == FValue) return;
  FValue = Wrapped(value);
  StoreText(Formatted());
}

void TvgSpinBox::SetValueType(TvgValueType value) {
  if (value == FValueType) return;
  FValueType = value;
  // A fractional increment becomes 1 under the integer type, so steps stay whole.
  if (FValueType == vgValueInteger && HasFraction(FIncrement)) FIncrement = 1;
}

void TvgSpinBox::SetPostfix(const rtl::WideString& value) {
  FPostfix = value;
  Repaint();
}

void TvgSpinBox::Change() {
  // The text is not parsed here. The current value is wrapped and written back, so typed text
  // gives way to the value.
  FValue = Wrapped(FValue);
  StoreText(Formatted());
  inherited::Change();
}

rtl::Variant TvgSpinBox::GetData() { return rtl::Variant(double(FValue)); }

void TvgSpinBox::SetData(const rtl::Variant& value) {
  if (value.VarType() == rtl::varEvent)
    OnChange = value.AsEvent();
  else
    SetValue(static_cast<float>(value.AsFloat()));
}

void TvgSpinBox::KeyDown(std::uint16_t& key, char16_t& keyChar, TvgShiftState shift) {
  // Every key is consumed after the base control has handled it, so editing keys never reach the
  // text box.
  TvgControl::KeyDown(key, keyChar, shift);
  if (key == kKeyUp || key == kKeyDown) SetValue(FValue + (key == kKeyUp ? FIncrement : -FIncrement));
  key = 0;
  keyChar = 0;
}

void TvgSpinBox::Step(float delta) {
  SetFocus();
  // The step is added to FValue directly, bypassing SetValue's equality check; Change then wraps
  // and formats it.
  FValue += delta;
  SetNeedChange(true);
  Change();
}

void TvgSpinBox::DoMinusClick() { Step(-FIncrement); }
void TvgSpinBox::DoPlusClick() { Step(FIncrement); }

void TvgSpinBox::BindButton(const char* part, std::intptr_t tag, void (TvgSpinBox::*click)()) {
  auto* button = dynamic_cast<TvgCustomButton*>(FindResource(part));
  (tag == 1 ? FMinus : FPlus) = button;
  if (!button) return;
  button->SetTag(tag);
  button->OnClick = [this, click](rtl::TObject*) { (this->*click)(); };
  button->OnMouseDown = [this](rtl::TObject* sender, TvgMouseButton, TvgShiftState, float, float) {
    StartRepeat(sender);
  };
  button->OnMouseUp = [this](rtl::TObject*, TvgMouseButton, TvgShiftState, float, float) { StopRepeat(); };
  button->OnMouseLeave = [this](rtl::TObject*) { StopRepeat(); };
}

void TvgSpinBox::ApplyStyle() {
  inherited::ApplyStyle();
  BindButton("minusbutton", 1, &TvgSpinBox::DoMinusClick);
  BindButton("plusbutton", 2, &TvgSpinBox::DoPlusClick);
}

void TvgSpinBox::FreeStyle() {
  inherited::FreeStyle();
  // The repeat chain is stopped before the button pointers are cleared.
  StopRepeat();
  FMinus = nullptr;
  FPlus = nullptr;
}

// Held buttons: nothing for the first 500 ms, then a step every 100 ms.
void TvgSpinBox::StartRepeat(rtl::TObject* button) {
  auto* component = dynamic_cast<rtl::TComponent*>(button);
  FMouseButton = component ? component->Tag() : 0;
  FHeldMs = 0;
  // The first tick comes after 100 ms. Each tick re-arms the timer before acting, so the chain
  // runs until StopRepeat resets FRepeat.
  FRepeat = vgStartOneShot(kRepeatMs, [this] { RepeatTick(); });
}

void TvgSpinBox::StopRepeat() { FRepeat.reset(); }

void TvgSpinBox::RepeatTick() {
  FHeldMs += kRepeatMs;
  FRepeat = vgStartOneShot(kRepeatMs, [this] { RepeatTick(); });
  // Ticks up to 500 ms held do nothing, so the sixth tick, at 600 ms, is the first to step.
  if (FHeldMs <= kRepeatDelayMs) return;
  if (FMouseButton == 1)
    DoMinusClick();
  else
    DoPlusClick();
}

void RegisterNumberBoxClasses() {
  // The static flag turns later calls into no-ops.
  static bool registered = false;
  if (registered) return;
  registered = true;
  rtl::RegisterClasses<TvgCustomButton, TvgNumberBox, TvgSpinBox, TvgHudNumberBox, TvgHudSpinBox>();
}

}  // namespace vg
