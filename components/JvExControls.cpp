/*
 * Extends a graphic control with a hint colour that can defer to the application's or the
 * parent's, a flag telling whether the mouse is over it, and event calls on mouse enter, mouse
 * leave and parent colour change.
 */
#include "components/JvExControls.h"

#include "platform/rtl/TypeInfo.h"

RTL_DEFINE_CLASS(components::TJvExGraphicControl)

namespace components {

// clNone selects the application colour, clDefault the parent's, and any other value is used as
// is.
gui::TColor TJvExGraphicControl::HintColorFor(gui::TColor applicationHintColor,
                                              gui::TColor parentHintColor) const {
  if (FHintColor == gui::clNone) return applicationHintColor;
  if (FHintColor == gui::clDefault) return parentHintColor;
  return FHintColor;
}

// On enter the flag and handler come before the inherited call; on leave the inherited call comes
// before the handler.
void TJvExGraphicControl::MouseEnter() {
  FMouseOver = true;
  OnMouseEnter(this);
  inherited::MouseEnter();
}

void TJvExGraphicControl::MouseLeave() {
  FMouseOver = false;
  inherited::MouseLeave();
  OnMouseLeave(this);
}

void TJvExGraphicControl::ParentColorChanged() {
  inherited::ParentColorChanged();
  OnParentColorChanged(this);
}

}  // namespace components
