/*
 * Implements the base control's setters, which skip unchanged values and then call the matching
 * change hook, and its link to a parent. That link keeps a free notification on the parent and an
 * IControlParent view of it, used for repainting and the inherited colour. TGraphicControl lends
 * Paint a canvas for one PaintOn call.
 */
#include "platform/gui/Controls.h"

#include "platform/rtl/TypeInfo.h"

#include <utility>

RTL_DEFINE_CLASS(gui::TControl)
RTL_DEFINE_CLASS(gui::TGraphicControl)

namespace gui {

TControl::TControl(rtl::TComponent* owner) : rtl::TComponent(owner), font_(new TFont) {}

TControl::~TControl() = default;

void TControl::Publish(rtl::TPublisher<TControl>& p) {
  using T = TControl;
  p.Property("Left", &T::Left, &T::SetLeft);
  p.Property("Top", &T::Top, &T::SetTop);
  p.Property("Width", &T::Width, &T::SetWidth);
  p.Property("Height", &T::Height, &T::SetHeight);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  // Invalidating before and after the change repaints both the area left and the area entered.
  Invalidate();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Invalidate();
  BoundsChanged();
}

void TControl::SetCaption(const rtl::WideString& value) {
  if (value == caption_) return;
  caption_ = value;
  TextChanged();
}

void TControl::SetColor(TColor value) {
  if (value == color_) return;
  color_ = value;
  // An explicit colour stops the control from following its parent's colour.
  parentColor_ = false;
  ColorChanged();
}

void TControl::SetFont(const TFont* value) {
  // The font's value is copied into the control's own font; the caller keeps `value`.
  font_->Assign(value);
  parentFont_ = false;
  FontChanged();
}

void TControl::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  EnabledChanged();
}

void TControl::SetVisible(bool value) {
  if (value == visible_) return;
  visible_ = value;
  VisibleChanged();
}

void TControl::ParentColorChanged() {
  if (parentColor_ && parentControl_) {
    // Only a control that still follows its parent takes the parent's background colour.
    color_ = parentControl_->BackgroundColor();
    ColorChanged();
  }
}

void TControl::Invalidate() {
  if (parentControl_ && visible_) parentControl_->InvalidateRect(BoundsRect());
}

void TControl::SetParentComponent(rtl::TComponent* value) {
  if (value == parent_) return;
  Invalidate();
  // The free notification moves to the new parent, so the control hears when that parent is
  // destroyed.
  if (parent_) parent_->RemoveFreeNotification(this);
  parent_ = value;
  parentControl_ = dynamic_cast<IControlParent*>(value);
  if (parent_) parent_->FreeNotification(this);
  ParentColorChanged();
  Invalidate();
}

void TControl::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  inherited::Notification(component, operation);
  // A parent being destroyed is forgotten, so no later call reaches it.
  if (operation == rtl::opRemove && component == parent_) {
    parent_ = nullptr;
    parentControl_ = nullptr;
  }
}

void TGraphicControl::PaintOn(TCanvas& canvas) {
  // The canvas is set only for Paint's duration, and the previous one is put back, so Canvas() is
  // null again outside painting.
  TCanvas* previous = std::exchange(canvas_, &canvas);
  Paint();
  canvas_ = previous;
}

}  // namespace gui
