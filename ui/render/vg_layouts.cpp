// Layouts: the plain container, grid flow, scaling, split and the host of a
// window control.
#include "ui/render/vg_layouts.h"

#include <utility>

#include "platform/rtl/Rounding.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/render/vg_objects.h"
#include "ui/render/vg_scrollbox.h"

RTL_DEFINE_CLASS(vg::TvgLayout)
RTL_DEFINE_CLASS(vg::TvgGridLayout)
RTL_DEFINE_CLASS(vg::TvgScaledLayout)
RTL_DEFINE_CLASS(vg::TvgSplitLayout)
RTL_DEFINE_CLASS(vg::TvgNonVGLayout)

namespace vg {

namespace {

// Interval, in milliseconds, at which a shown hosted window control rechecks its parent's
// visibility.
constexpr std::uint32_t kVisibleCheckMs = 100;

// A node outside any scene counts as run time.
bool DesignTime(TvgVisualObject& node) {
  IvgScene* scene = node.GetScene();
  return scene && scene->GetDesignTime();
}

}  // namespace

// ----- TvgLayout

TvgLayout::TvgLayout(rtl::TComponent* owner) : TvgVisualObject(owner) { SetHitTest(false); }

void TvgLayout::Publish(rtl::TPublisher<TvgLayout>& p) {
  // The published default matches the false set in the constructor, so an unchanged layout does
  // not store the value.
  p.Property("HitTest", &TvgLayout::HitTest, &TvgLayout::SetHitTest).Default(false);
}

void TvgLayout::Paint() {
  // A plain layout paints nothing of its own; it draws only the design frame when
  // vgPaintsDesignFrame allows it.
  if (vgPaintsDesignFrame(*this)) vgDrawDesignFrame(*this, *GetCanvas());
}

// ----- TvgGridLayout

void TvgGridLayout::Publish(rtl::TPublisher<TvgGridLayout>& p) {
  using T = TvgGridLayout;
  p.Property("ItemWidth", &T::ItemWidth, &T::SetItemWidth);
  p.Property("ItemHeight", &T::ItemHeight, &T::SetItemHeight);
  p.Property("Orientation", &T::Orientation, &T::SetOrientation);
}

template <class T>
void TvgGridLayout::Update(T& field, T value) {
  // An equal value returns at once, so setting a property to its current value does not reflow the
  // children.
  if (field == value) return;
  field = value;
  Realign();
}

void TvgGridLayout::SetItemWidth(float value) { Update(FItemWidth, value); }
void TvgGridLayout::SetItemHeight(float value) { Update(FItemHeight, value); }
void TvgGridLayout::SetOrientation(TvgOrientation value) { Update(FOrientation, value); }

void TvgGridLayout::Realign() {
  // FAligning stops a nested Realign from starting while the children are being moved by this one.
  if (FAligning) return;
  FAligning = true;
  const TvgRect margins = Margins()->GetRect();
  TvgPoint cursor{margins.Left, margins.Top};
  for (TvgObject* node : Children()) {
    // Non-visual children are skipped and take no cell.
    if (!node->IsVisual()) continue;
    TvgVisualObject* child = node->Visual();
    const TvgRect pad = child->Padding()->GetRect();
    // Each child fills one ItemWidth x ItemHeight cell, inset by its own padding.
    child->SetBounds(cursor.X + pad.Left, cursor.Y + pad.Top, FItemWidth - pad.Left - pad.Right,
                     FItemHeight - pad.Top - pad.Bottom);
    if (FOrientation == vgHorizontal) {
      cursor.X += FItemWidth;
      // Wraps once the next cell would pass the width less the margins. With width 100, no margins
      // and ItemWidth 30, the cursor is at 90 after the third child, and 100 < 120 starts a new
      // row, so three children fit on each row.
      if (Width() - margins.Left - margins.Right < cursor.X + FItemWidth) {
        cursor.X = margins.Left;
        cursor.Y += FItemHeight;
      }
    } else {
      cursor.Y += FItemHeight;
      // The vertical case uses the same rule down the height, starting a new column.
      if (Height() - margins.Top - margins.Bottom < cursor.Y + FItemHeight) {
        cursor.Y = margins.Top;
        cursor.X += FItemWidth;
      }
    }
  }
  FAligning = false;
}

// ----- TvgScaledLayout

TvgScaledLayout::TvgScaledLayout(rtl::TComponent* owner) : TvgVisualObject(owner) {
  // The original size starts at the current size, at least 1, so the scale in GetChildrenMatrix
  // never divides by 0.
  FOriginalWidth = vgMaxFloat(Width(), 1);
  FOriginalHeight = vgMaxFloat(Height(), 1);
}

void TvgScaledLayout::Publish(rtl::TPublisher<TvgScaledLayout>& p) {
  using T = TvgScaledLayout;
  p.Property("OriginalWidth", &T::OriginalWidth, &T::SetOriginalWidth);
  p.Property("OriginalHeight", &T::OriginalHeight, &T::SetOriginalHeight);
}

bool TvgScaledLayout::InDesignMode() { return DesignTime(*this); }

void TvgScaledLayout::SetOriginalWidth(float value) {
  // The comparison uses the unclamped value, so setting 0 while the original is 1 still clamps
  // back to 1 and recalculates.
  if (value == FOriginalWidth) return;
  FOriginalWidth = vgMaxFloat(value, 1);
  RecalcAbsolute();
}

void TvgScaledLayout::SetOriginalHeight(float value) {
  if (value == FOriginalHeight) return;
  FOriginalHeight = vgMaxFloat(value, 1);
  RecalcAbsolute();
}

void TvgScaledLayout::FollowSizeOrRecalc() {
  // In design mode a resize redefines the original size, so children keep a scale of 1; at run
  // time the same resize rescales them.
  if (InDesignMode()) {
    SetOriginalWidth(Width());
    SetOriginalHeight(Height());
  } else {
    RecalcAbsolute();
  }
}

void TvgScaledLayout::SetWidth(float value) {
  inherited::SetWidth(value);
  FollowSizeOrRecalc();
}

void TvgScaledLayout::SetHeight(float value) {
  inherited::SetHeight(value);
  FollowSizeOrRecalc();
}

TvgMatrix TvgScaledLayout::GetChildrenMatrix() {
  if (InDesignMode()) {
    FOriginalWidth = vgMaxFloat(Width(), 1);
    FOriginalHeight = vgMaxFloat(Height(), 1);
  }
  TvgMatrix m = IdentityMatrix;
  // Scale is current size over original size: an original width of 200 at a width of 300 gives m11
  // = 1.5.
  m.m11 = Width() / FOriginalWidth;
  m.m22 = Height() / FOriginalHeight;
  return m;
}

void TvgScaledLayout::Realign() {
  inherited::Realign();
  // In design mode only the base realignment runs, since the scale stays 1 there.
  if (InDesignMode()) return;
  RecalcAbsolute();
  RecalcUpdateRect();
}

void TvgScaledLayout::Paint() {
  if (vgPaintsDesignFrame(*this)) vgDrawDesignFrame(*this, *GetCanvas());
  inherited::Paint();
}

// ----- TvgSplitLayout

TvgSplitLayout::TvgSplitLayout(rtl::TComponent* owner) : TvgVisualObject(owner) {
  SetHitTest(false);
}

void TvgSplitLayout::Publish(rtl::TPublisher<TvgSplitLayout>& p) {
  p.Property("HitTest", &TvgSplitLayout::HitTest, &TvgSplitLayout::SetHitTest).Default(false);
}

// ----- TvgNonVGLayout

TvgNonVGLayout::~TvgNonVGLayout() {
  // The timer's callback captures this, so the timer is released first, and the free notification
  // is removed so the control cannot notify this layout afterwards.
  FVisibleTimer.reset();
  if (FControl) FControl->RemoveFreeNotification(this);
}

void TvgNonVGLayout::Publish(rtl::TPublisher<TvgNonVGLayout>& p) {
  p.Property("NonVGControl", &TvgNonVGLayout::NonVGControl, &TvgNonVGLayout::SetControl);
}

void TvgNonVGLayout::SetControl(rtl::TComponent* value) {
  if (value == FControl) return;
  // A component that is not a window control is ignored, and the property keeps its old value.
  if (value && !dynamic_cast<IvgWindowControl*>(value)) return;
  // Free notification moves from the old control to the new one, so Notification can clear
  // FControl when the new control is freed.
  if (FControl) FControl->RemoveFreeNotification(this);
  FControl = value;
  if (FControl) FControl->FreeNotification(this);
  SyncVisibleTimer();
  Realign();
}

void TvgNonVGLayout::SyncVisibleTimer() {
  IvgWindowControl* window = Window();
  const bool shown = window && window->GetVisible();
  // The timer runs only while a window exists and is visible; a running timer is kept rather than
  // started again.
  if (shown && !FVisibleTimer)
    FVisibleTimer = vgAniClock().StartTimer(kVisibleCheckMs, [this] { DoVisibleTimer(); });
  else if (!shown)
    FVisibleTimer.reset();
}

void TvgNonVGLayout::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  inherited::Notification(component, operation);
  // Clearing the pointer and stopping the timer means nothing later reaches the freed control.
  if (operation == rtl::opRemove && component == FControl) {
    FControl = nullptr;
    FVisibleTimer.reset();
  }
}

void TvgNonVGLayout::PlaceControl() {
  IvgWindowControl* window = Window();
  // A missing or hidden window is not moved; the window gets the absolute rectangle rounded to
  // whole pixels.
  if (!window || !window->GetVisible()) return;
  const TvgRect r = GetAbsoluteRect();
  window->SetBounds(int(rtl::Round(r.Left)), int(rtl::Round(r.Top)),
                    int(rtl::Round(vgRectWidth(r))), int(rtl::Round(vgRectHeight(r))));
}

void TvgNonVGLayout::Realign() {
  inherited::Realign();
  PlaceControl();
}

void TvgNonVGLayout::MatrixChanged(rtl::TObject* sender) {
  inherited::MatrixChanged(sender);
  // A matrix change can move the layout without a Realign, so the control is placed again here.
  PlaceControl();
}

bool TvgNonVGLayout::CheckParentVisible() {
  const bool visible = inherited::CheckParentVisible();
  IvgWindowControl* window = Window();
  if (window && window->GetVisible() != visible) {
    // The window follows the layout's effective visibility; when it is shown again it is
    // realigned, because PlaceControl skips hidden windows and may have left it at stale bounds.
    window->SetVisible(visible);
    SyncVisibleTimer();
    if (visible) Realign();
  }
  return visible;
}

// The timer polls, so a parent hiding or showing reaches the window within about kVisibleCheckMs.
void TvgNonVGLayout::DoVisibleTimer() { CheckParentVisible(); }

// ----- registration

void RegisterLayoutClasses() {
  static bool registered = false;
  // std::exchange returns the previous flag, so every call after the first returns at once; the
  // first also registers the scroll-box classes.
  if (std::exchange(registered, true)) return;
  RegisterVGObjects("Layout", {TvgLayout::StaticClass(), TvgScaledLayout::StaticClass(),
                               TvgGridLayout::StaticClass(), TvgSplitLayout::StaticClass()});
  RegisterVGObjects("Layout", {TvgNonVGLayout::StaticClass()});
  RegisterScrollBoxClasses();
}

}  // namespace vg
