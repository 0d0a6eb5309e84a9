/*
 * Push buttons and their variants. TvgButton clicks itself from the dialog keys when it is flagged
 * Default or Cancel. The popup button opens its popup menu just below itself on click. The speed
 * button repeats clicks and takes no focus. The corner button copies its corner and side settings
 * onto the style's "Background" rectangle on each ApplyStyle, finding it with a case-insensitive
 * depth-first search.
 */
#include "ui/controls/vg_buttons.h"

#include "platform/rtl/Rounding.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_keys.h"
#include "ui/render/vg_objects.h"

RTL_DEFINE_CLASS(vg::TvgButton)
RTL_DEFINE_CLASS(vg::TvgRoundButton)
RTL_DEFINE_CLASS(vg::TvgCircleButton)
RTL_DEFINE_CLASS(vg::TvgPopupButton)
RTL_DEFINE_CLASS(vg::TvgSpeedButton)
RTL_DEFINE_CLASS(vg::TvgCornerButton)
RTL_DEFINE_CLASS(vg::TvgHudButton)
RTL_DEFINE_CLASS(vg::TvgHudRoundButton)
RTL_DEFINE_CLASS(vg::TvgHudCircleButton)
RTL_DEFINE_CLASS(vg::TvgHudCornerButton)
RTL_DEFINE_CLASS(vg::TvgHudSpeedButton)

namespace vg {

namespace {

// The first node of the subtree whose resource name is `name` in any case.
TvgObject* FindResourceAnyCase(TvgObject* node, std::string_view name) {
  // The node itself is checked before its children, so the first match in pre-order wins.
  if (rtl::SameText(node->ResourceName(), name)) return node;
  for (TvgObject* child : node->Children())
    if (TvgObject* found = FindResourceAnyCase(child, name)) return found;
  return nullptr;
}

}  // namespace

// ----- TvgButton

void TvgButton::Publish(rtl::TPublisher<TvgButton>& p) {
  p.Property("Default", &TvgButton::Default, &TvgButton::SetDefault).Default(false);
  p.Property("Cancel", &TvgButton::Cancel, &TvgButton::SetCancel).Default(false);
}

void TvgButton::DialogKey(std::uint16_t& key, TvgShiftState shift) {
  inherited::DialogKey(key, shift);
  // Return triggers a Default button and Escape triggers a Cancel button; setting key to 0 marks
  // the key as used so it goes no further.
  if ((FDefault && key == vgKeyReturn) || (FCancel && key == kKeyEscape)) {
    Click();
    key = 0;
  }
}

TvgCircleButton::TvgCircleButton(rtl::TComponent* owner) : TvgButton(owner) {
  SetWidth(21);
  SetHeight(21);
}

// ----- TvgPopupButton

void TvgPopupButton::Click() {
  inherited::Click();
  IvgPopupMenu* menu = vgPopupMenuOf(PopupMenu());
  // Without a menu or a scene there is nowhere to place it, so the click does nothing more.
  if (!menu || !GetScene()) return;
  // The button's bottom-left corner, converted from local to absolute to screen coordinates and
  // then rounded, places the menu right under the button.
  const TvgPoint screen = GetScene()->LocalToScreen(LocalToAbsolute({0, Height()}));
  menu->Popup(int(rtl::Round(screen.X)), int(rtl::Round(screen.Y)));
}

// ----- TvgSpeedButton

TvgSpeedButton::TvgSpeedButton(rtl::TComponent* owner) : TvgCustomButton(owner) {
  // The published defaults below match these constructor values, so an unchanged speed button
  // streams neither property.
  FCanFocused = false;
  SetRepeatClick(true);
  SetWidth(23);
  SetHeight(23);
}

void TvgSpeedButton::Publish(rtl::TPublisher<TvgSpeedButton>& p) {
  p.Property("RepeatClick", &TvgSpeedButton::RepeatClick, &TvgSpeedButton::SetRepeatClick).Default(true);
  p.Property("CanFocused", &TvgSpeedButton::CanFocused, &TvgSpeedButton::SetCanFocused).Default(false);
}

// ----- TvgCornerButton

void TvgCornerButton::Publish(rtl::TPublisher<TvgCornerButton>& p) {
  using T = TvgCornerButton;
  p.Property("xRadius", &T::xRadius, &T::SetxRadius).Default(3.0f);
  p.Property("yRadius", &T::yRadius, &T::SetyRadius).Default(3.0f);
  p.Property("Corners", &T::Corners, &T::SetCorners).Default(AllCorners);
  p.Property("CornerType", &T::CornerType, &T::SetCornerType).Default(vgCornerRound);
  p.Property("Sides", &T::Sides, &T::SetSides).Default(AllSides);
}

void TvgCornerButton::ApplyStyle() {
  inherited::ApplyStyle();
  TvgObject* link = ResourceLink();
  // Before a style is linked there is no background to shape.
  if (!link) return;
  auto* background = dynamic_cast<TvgRectangle*>(FindResourceAnyCase(link, "Background"));
  if (!background) return;
  // These values are pushed on every ApplyStyle, so a newly applied style also gets the button's
  // corners and sides.
  background->SetCornerType(FCornerType);
  background->SetCorners(FCorners);
  background->SetxRadius(FxRadius);
  background->SetyRadius(FyRadius);
  background->SetSides(FSides);
}

}  // namespace vg
