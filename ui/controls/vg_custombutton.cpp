/*
 * A push button that turns left-button presses, drags, releases and the Return and Space keys into
 * a pressed look and clicks. Every change of the pressed state goes through ShowPressed, which
 * raises the "IsPressed" trigger so the style can follow. FPressing marks a press that began on
 * this button, and only such a press is tracked by MouseMove and MouseUp. With StaysPressed set, a
 * press toggles the state instead. With repeat set, a chain of one-shot timers clicks while the
 * button is held. Click also hands a nonzero ModalResult to the owner form.
 */
#include "ui/controls/vg_custombutton.h"

#include "platform/rtl/TypeInfo.h"
#include "ui/controls/vg_services.h"

RTL_DEFINE_CLASS(vg::TvgCustomButton)

namespace vg {

TvgCustomButton::TvgCustomButton(rtl::TComponent* owner) : TvgTextControl(owner) {
  FAutoTranslate = true;
  SetWidth(80);
  SetHeight(22);
  SetAutoCapture(true);
  FCanFocused = true;
}

TvgCustomButton::~TvgCustomButton() { TearDown(); }

void TvgCustomButton::Publish(rtl::TPublisher<TvgCustomButton>& p) {
  using T = TvgCustomButton;
  p.Property("AutoTranslate", &T::AutoTranslate, &T::SetAutoTranslate).Default(true);
  p.Property("StaysPressed", &T::StaysPressed, &T::SetStaysPressed).Default(false);
  p.Property("IsPressed", &T::IsPressed, &T::SetIsPressed).Default(false);
  p.Property("CanFocused", &T::CanFocused, &T::SetCanFocused).Default(true);
  p.Property("DisableFocusEffect", &T::DisableFocusEffect, &T::SetDisableFocusEffect).Default(false);
  p.Property("Font", &T::Font, &T::SetFont);
  p.Property("ModalResult", &T::ModalResult, &T::SetModalResult).Default(0);
  p.Property("TextAlign", &T::TextAlign, &T::SetTextAlign).Default(vgTextAlignCenter);
  p.Property("Text", &T::Text, &T::SetText);
  p.Property("RepeatClick", &T::RepeatClick, &T::SetRepeatClick).Default(false);
  p.Property("WordWrap", &T::WordWrap, &T::SetWordWrap).Default(false);
}

void TvgCustomButton::ShowPressed(bool value) {
  FIsPressed = value;
  RaiseTrigger("IsPressed");
}

void TvgCustomButton::SetIsPressed(bool value) {
  // Only StaysPressed buttons accept the state from outside; on other buttons the mouse alone
  // drives it.
  if (FStaysPressed && value != FIsPressed) ShowPressed(value);
}

void TvgCustomButton::SetData(const rtl::Variant& value) {
  // Only an event variant is taken, as the click handler; any other variant is ignored.
  if (VarIsEvent(value)) OnClick = VariantToEvent(value);
}

void TvgCustomButton::Click() {
  // The modal result reaches the scene's owner form before the inherited click runs its handlers,
  // and only when the button sits in a scene.
  if (FModalResult != 0 && GetScene()) vgSetOwnerFormModalResult(GetScene()->GetComponent(), FModalResult);
  inherited::Click();
}

void TvgCustomButton::DblClick() {
  inherited::DblClick();
  // The second press of a double click yields one more Click after the inherited handling.
  Click();
}

void TvgCustomButton::ArmRepeat(std::uint32_t milliseconds) {
  // The first shot only ends the delay; every later one clicks.
  const bool clicks = milliseconds == RepeatInterval;
  FRepeatTimer = vgStartOneShot(milliseconds, [this, clicks] {
    // Re-arming frees this handler: work on copies of what it holds.
    TvgCustomButton* const button = this;
    const bool click = clicks;
    button->ArmRepeat(RepeatInterval);
    if (click) button->Click();
  });
}

void TvgCustomButton::MouseDown(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseDown(button, shift, x, y);
  if (button != vgMouseLeft) return;
  // This lets the later mouse handlers ignore releases and drags that began elsewhere.
  FPressing = true;
  if (FStaysPressed) {
    // A toggle button flips on press, not on release, and never repeats.
    ShowPressed(!FIsPressed);
    return;
  }
  // The repeat timer is armed before the pressed look is raised.
  if (FRepeat) ArmRepeat(RepeatDelay);
  ShowPressed(true);
}

void TvgCustomButton::MouseMove(TvgShiftState shift, float x, float y, float dx, float dy) {
  inherited::MouseMove(shift, x, y, dx, dy);
  // Tracking happens only while the left button is held, the press started here and the button is
  // not a toggle.
  if (!(shift & vgLeftButton) || !FPressing || FStaysPressed) return;
  const bool inside = vgPtInRect({x, y}, GetLocalRect());
  // Comparing first means the trigger fires only when the pointer crosses the edge, not on every
  // move.
  if (inside != FIsPressed) ShowPressed(inside);
}

void TvgCustomButton::MouseUp(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  if (FPressing && button == vgMouseLeft) {
    // Dropping the timer ends any repeat chain.
    FRepeatTimer.reset();
    FPressing = false;
    if (!FStaysPressed) ShowPressed(false);
  }
  // The inherited handler runs after the press state has already been cleared.
  inherited::MouseUp(button, shift, x, y);
}

void TvgCustomButton::KeyDown(std::uint16_t& key, char16_t& keyChar, TvgShiftState shift) {
  inherited::KeyDown(key, keyChar, shift);
  // Return or Space clicks after the inherited handler has seen the key.
  if (key == vgKeyReturn || key == vgKeySpace) Click();
}

void TvgCustomButton::ApplyStyle() {
  inherited::ApplyStyle();
  // A new style is told the current pressed state at once.
  RaiseTrigger("IsPressed");
}

}  // namespace vg
