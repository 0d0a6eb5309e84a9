/*
 * A dock bar lays its visible children along its bottom edge, ordered by x. With no pointer
 * recorded they stand side by side at MinSize, centred. While the pointer moves over the bar, the
 * item under it grows to MaxSize and its neighbours grow by a cosine falloff, and the row is
 * centred again. MouseMove and MouseLeave store the pointer and call Realign. FAligning keeps
 * Realign from nesting while items are resized.
 */
#include "ui/controls/vg_dockbar.h"

#include "platform/rtl/TypeInfo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

RTL_DEFINE_CLASS(vg::TvgDockBar)

namespace vg {

namespace {

// Both edges count, so a pointer exactly on the border between two items spans both.
bool Spans(const TvgVisualObject& item, float x) {
  const float left = item.Position()->X();
  return left <= x && x <= left + item.Width();
}

}  // namespace

void TvgDockBar::Publish(rtl::TPublisher<TvgDockBar>& p) {
  using T = TvgDockBar;
  p.Property("MinSize", &T::MinSize, &T::SetMinSize).Default(32.0f);
  p.Property("MaxSize", &T::MaxSize, &T::SetMaxSize).Default(64.0f);
}

void TvgDockBar::MouseMove(TvgShiftState shift, float x, float y, float dx, float dy) {
  inherited::MouseMove(shift, x, y, dx, dy);
  FMousePos = {x, y};
  Realign();
}

void TvgDockBar::MouseLeave() {
  inherited::MouseLeave();
  // A pointer x of 0 means "no pointer" to Realign.
  FMousePos = {0, 0};
  Realign();
}

std::vector<TvgVisualObject*> TvgDockBar::Items() const {
  std::vector<TvgVisualObject*> items;
  // Items skips the style's resource link and hidden children.
  for (TvgObject* child : Children())
    if (child != ResourceLink() && child->IsVisual() && child->Visual()->Visible()) items.push_back(child->Visual());
  // Stable sorting keeps children at the same x in child order.
  std::stable_sort(items.begin(), items.end(),
                   [](TvgVisualObject* a, TvgVisualObject* b) { return a->Position()->X() < b->Position()->X(); });
  return items;
}

void TvgDockBar::Realign() {
  inherited::Realign();
  if (FAligning || IsLoading() || ChildrenCount() == 0) return;
  FAligning = true;
  const std::vector<TvgVisualObject*> items = Items();
  // A pointer resting exactly at x 0 is also laid out as if absent.
  if (FMousePos.X == 0)
    LineUp(items);
  else
    Magnify(items);
  FAligning = false;
}

void TvgDockBar::LineUp(const std::vector<TvgVisualObject*>& items) {
  // For example, with width 200, four items and MinSize 32, left is 100 - 64 = 36, so the items
  // start at 36, 68, 100 and 132.
  const float left = Width() / 2 - float(items.size()) * FMinSize / 2;
  for (std::size_t i = 0; i < items.size(); ++i)
    items[i]->SetBounds(left + float(i) * FMinSize, Height() - FMinSize, FMinSize, FMinSize);
}

void TvgDockBar::Magnify(const std::vector<TvgVisualObject*>& items) {
  const float pointer = FMousePos.X;
  // Neighbours grow only when the pointer is over some item; in gaps, or past the ends, every item
  // keeps MinSize.
  const bool hovered =
      std::any_of(items.begin(), items.end(), [pointer](TvgVisualObject* item) { return Spans(*item, pointer); });
  const float reach = 1.5f * FMaxSize;
  float total = float(items.size()) * FMinSize;
  for (TvgVisualObject* item : items) {
    float size = FMinSize;
    if (Spans(*item, pointer)) {
      size = FMaxSize;
    } else {
      // This is the item's centre minus the pointer, taken from the previous layout's position and
      // width.
      const float distance = item->Width() / 2 + item->Position()->X() - pointer;
      // sin(d/reach·π/2 + π/2) equals cos(d/reach·π/2), which runs from 1 at the pointer to 0 at
      // reach. For example, with min 32, max 64, reach 96 and d 48, this gives 32 + 0.707·32 ≈
      // 54.6.
      if (std::abs(distance) < reach && hovered)
        size = FMinSize + std::sin(distance / reach * std::numbers::pi_v<float> / 2 + std::numbers::pi_v<float> / 2) *
                              (FMaxSize - FMinSize);
    }
    item->SetWidth(size);
    item->SetHeight(size);
    // The total starts at count·MinSize and gains each item's growth, so the row stays centred in
    // the second pass.
    total += size - FMinSize;
  }
  float x = Width() / 2 - total / 2;
  for (TvgVisualObject* item : items) {
    // Items sit on the bottom edge with a 1-unit gap, growing upward.
    item->Position()->SetPoint({x, Height() - item->Height() - 1});
    x += item->Width();
  }
}

}  // namespace vg
