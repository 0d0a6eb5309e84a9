/*
 * Two-state controls and group boxes. TvgTwoStateControl holds the checked flag and the press
 * logic. A left press marks the control pressed, and the pressed look follows the pointer in and
 * out while the button is held. A release inside the control flips IsChecked, as do Return and
 * Space. Subclasses decide in SetIsChecked whether a flip is allowed. Each change then goes
 * through ChangeChecked, which stores the flag, raises the "IsChecked" trigger for the style and
 * fires OnChange. Radio buttons find the other members of their group by walking the whole scene
 * for the same GroupName.
 */
#include "ui/controls/vg_checkbox.h"

#include "platform/rtl/TypeInfo.h"

#include <algorithm>

RTL_DEFINE_CLASS(vg::TvgTwoStateControl)
RTL_DEFINE_CLASS(vg::TvgCheckBox)
RTL_DEFINE_CLASS(vg::TvgHudCheckBox)
RTL_DEFINE_CLASS(vg::TvgPathCheckBox)
RTL_DEFINE_CLASS(vg::TvgRadioButton)
RTL_DEFINE_CLASS(vg::TvgHudRadioButton)
RTL_DEFINE_CLASS(vg::TvgGroupBox)
RTL_DEFINE_CLASS(vg::TvgHudGroupBox)

namespace vg {

namespace {

// Default shape of a path check box's check mark.
constexpr const char* kCheckMarkPath =
    "M 341.236,311.738 L 309.372,342.676 L 291.667,325.488 L 291.667,304.863 L 309.372,321.997 L 341.236,291.113 Z";

}  // namespace

// ----- TvgTwoStateControl

TvgTwoStateControl::TvgTwoStateControl(rtl::TComponent* owner) : TvgTextControl(owner) {
  FAutoTranslate = true;
  SetAutoCapture(true);
  FCanFocused = true;
  SetTextAlign(vgTextAlignNear);
  SetWidth(120);
  SetHeight(19);
}

void TvgTwoStateControl::Publish(rtl::TPublisher<TvgTwoStateControl>& p) {
  using T = TvgTwoStateControl;
  p.Property("IsPressed", &T::IsPressed).RunTimeOnly();
  p.Property("IsChecked", &T::IsChecked, &T::SetIsChecked).Default(false);
  p.Property("AutoTranslate", &T::AutoTranslate, &T::SetAutoTranslate).Default(true);
  p.Property("BindingSource", &T::BindingSource, &T::SetBindingSource);
  p.Property("CanFocused", &T::CanFocused, &T::SetCanFocused).Default(true);
  p.Property("DisableFocusEffect", &T::DisableFocusEffect, &T::SetDisableFocusEffect).Default(false);
  p.Property("Font", &T::Font, &T::SetFont);
  p.Property("TextAlign", &T::TextAlign, &T::SetTextAlign).Default(vgTextAlignNear);
  p.Property("Text", &T::Text, &T::SetText);
  p.Property("WordWrap", &T::WordWrap, &T::SetWordWrap).Default(false);
  p.Property("OnChange", &T::OnChange);
}

void TvgTwoStateControl::ChangeChecked(bool value) {
  FIsChecked = value;
  RaiseTrigger("IsChecked");
  OnChange(this);
}

rtl::Variant TvgTwoStateControl::GetData() { return rtl::Variant(FIsChecked); }

void TvgTwoStateControl::SetData(const rtl::Variant& value) {
  if (VarIsEvent(value))
    OnChange = VariantToEvent(value);
  else
    SetIsChecked(value.VarType() == rtl::varBoolean && value.AsBoolean());
}

void TvgTwoStateControl::MouseDown(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseDown(button, shift, x, y);
  if (button != vgMouseLeft) return;
  FPressing = true;
  FIsPressed = true;
  RaiseTrigger("IsPressed");
}

void TvgTwoStateControl::MouseMove(TvgShiftState shift, float x, float y, float dx, float dy) {
  inherited::MouseMove(shift, x, y, dx, dy);
  // Reacts only while the left button is held during a press that began on this control.
  if (!(shift & vgLeftButton) || !FPressing) return;
  const bool inside = vgPtInRect({x, y}, GetLocalRect());
  // The trigger is raised only when the pointer crosses the edge, not on every move.
  if (inside == FIsPressed) return;
  FIsPressed = inside;
  RaiseTrigger("IsPressed");
}

void TvgTwoStateControl::MouseUp(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseUp(button, shift, x, y);
  // A release of any other button leaves the press in progress.
  if (!FPressing || button != vgMouseLeft) return;
  FPressing = false;
  FIsPressed = false;
  RaiseTrigger("IsPressed");  // so the style leaves its pressed look
  // A release outside the control leaves the state unchanged, so dragging off cancels the click.
  if (vgPtInRect({x, y}, GetLocalRect())) SetIsChecked(!FIsChecked);
}

void TvgTwoStateControl::KeyDown(std::uint16_t& key, char16_t& keyChar, TvgShiftState shift) {
  inherited::KeyDown(key, keyChar, shift);
  if (key == vgKeyReturn || key == vgKeySpace) SetIsChecked(!FIsChecked);
}

void TvgTwoStateControl::ApplyStyle() {
  inherited::ApplyStyle();
  // A newly applied style is shown the current state at once.
  RaiseTrigger("IsChecked");
}

// ----- TvgCheckBox

void TvgCheckBox::SetIsChecked(bool value) {
  // Only a real change reaches ChangeChecked, so setting the same value again fires no OnChange.
  if (value != IsChecked()) ChangeChecked(value);
}

// ----- TvgPathCheckBox

TvgPathCheckBox::TvgPathCheckBox(rtl::TComponent* owner) : TvgCheckBox(owner), FPath(new TvgPathData) {
  FPath->SetPathString(kCheckMarkPath);
  // Any edit to the path reapplies the style, which hands the new data to the "checkmark" part.
  FPath->OnChanged = [this](rtl::TObject*) { ApplyStyle(); };
}

TvgPathCheckBox::~TvgPathCheckBox() { TearDown(); }

void TvgPathCheckBox::Publish(rtl::TPublisher<TvgPathCheckBox>& p) {
  p.Property("Path", &TvgPathCheckBox::Path, &TvgPathCheckBox::SetPath);
}

void TvgPathCheckBox::ApplyStyle() {
  inherited::ApplyStyle();
  if (auto* mark = dynamic_cast<TvgPath*>(FindResource("checkmark"))) mark->SetPathData(FPath.get());
}

// ----- TvgRadioButton

void TvgRadioButton::Publish(rtl::TPublisher<TvgRadioButton>& p) {
  p.Property("GroupName", &TvgRadioButton::GroupName, &TvgRadioButton::SetGroupName);
}

std::vector<TvgRadioButton*> TvgRadioButton::GroupMembers() {
  std::vector<TvgRadioButton*> members;
  IvgScene* scene = GetScene();
  TvgObject* root = scene ? scene->GetRoot() : nullptr;
  // A button outside a scene has no group members.
  if (!root) return members;
  std::vector<TvgObject*> nodes;
  root->AddObjectsToList(nodes);
  for (TvgObject* node : nodes) {
    auto* radio = dynamic_cast<TvgRadioButton*>(node);
    // The group spans the whole scene, not only one parent: it is every radio button with the same
    // GroupName except this one.
    if (radio && radio != this && radio->FGroupName == FGroupName) members.push_back(radio);
  }
  return members;
}

void TvgRadioButton::SetIsChecked(bool value) {
  if (value == IsChecked()) return;
  if (value) StoreChecked(true);  // the members see this one checked while they uncheck
  const std::vector<TvgRadioButton*> members = GroupMembers();
  const bool anotherChecked =
      std::any_of(members.begin(), members.end(), [](TvgRadioButton* member) { return member->IsChecked(); });
  // Example: B is checked and C is clicked. C is stored as checked first, so when
  // B->SetIsChecked(false) runs, B finds C checked among its members and unchecks. Last, C's
  // ChangeChecked fires C's OnChange.
  if (value)
    for (TvgRadioButton* member : members) member->SetIsChecked(false);
  else if (!anotherChecked)
    return;  // the last checked button of a group stays checked
  ChangeChecked(value);
}

// ----- TvgGroupBox

TvgGroupBox::TvgGroupBox(rtl::TComponent* owner) : TvgTextControl(owner) {
  FAutoTranslate = true;
  // A group box never takes focus.
  FCanFocused = false;
  SetWidth(120);
  SetHeight(100);
}

void TvgGroupBox::Publish(rtl::TPublisher<TvgGroupBox>& p) {
  using T = TvgGroupBox;
  p.Property("AutoTranslate", &T::AutoTranslate, &T::SetAutoTranslate).Default(true);
  p.Property("Font", &T::Font, &T::SetFont);
  p.Property("TextAlign", &T::TextAlign, &T::SetTextAlign).Default(vgTextAlignCenter);
  p.Property("Text", &T::Text, &T::SetText);
}

}  // namespace vg
