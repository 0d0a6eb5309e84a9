/*
 * A drag bar that resizes the docked sibling next to it. A left press finds that sibling by
 * probing one unit beyond the splitter's edge, on the side its alignment names. The press also
 * works out the largest size the parent can give that sibling and records the pointer. Each move
 * turns the distance from the press into a size clamped between MinSize and that limit and applies
 * it; a release drops the sibling. The cursor follows Align and the grip part follows ShowGrip.
 */
#include "ui/controls/vg_splitter.h"

#include "platform/rtl/TypeInfo.h"

RTL_DEFINE_CLASS(vg::TvgSplitter)

namespace vg {

namespace {

bool SideAligned(TvgAlign align) {
  return align == vaLeft || align == vaRight || align == vaMostLeft || align == vaMostRight;
}
bool TopBottomAligned(TvgAlign align) {
  return align == vaTop || align == vaBottom || align == vaMostTop || align == vaMostBottom;
}
// The sizes that grow when the pointer moves toward negative coordinates.
bool GrowsBackward(TvgAlign align) { return align == vaRight || align == vaMostRight || align == vaBottom; }

}  // namespace

TvgSplitter::TvgSplitter(rtl::TComponent* owner) : TvgControl(owner) {
  SetAutoCapture(true);
  SetWidth(5);
  SetAlign(vaLeft);
}

TvgSplitter::~TvgSplitter() { TearDown(); }

void TvgSplitter::Publish(rtl::TPublisher<TvgSplitter>& p) {
  p.Property("MinSize", &TvgSplitter::MinSize, &TvgSplitter::SetMinSize).Default(20.0f);
  p.Property("ShowGrip", &TvgSplitter::ShowGrip, &TvgSplitter::SetShowGrip).Default(true);
}

void TvgSplitter::SetAlign(TvgAlign value) {
  inherited::SetAlign(value);
  // Top and bottom splitters get the vertical-split cursor; every other alignment gets the
  // horizontal one.
  SetCursor(value == vaTop || value == vaBottom ? vgCursorVSplit : vgCursorHSplit);
}

void TvgSplitter::SetShowGrip(bool value) {
  if (value == FShowGrip) return;
  FShowGrip = value;
  ApplyStyle();
}

void TvgSplitter::ApplyStyle() {
  inherited::ApplyStyle();
  TvgObject* grip = FindResource("grip");
  if (grip && grip->IsVisual()) grip->Visual()->SetVisible(FShowGrip);
}

// True for every alignment but top and bottom, meaning the drag runs along X.
bool TvgSplitter::Horizontal() const { return Align() != vaTop && Align() != vaBottom; }

TvgVisualObject* TvgSplitter::FindSibling() {
  if (!Parent() || !Parent()->IsVisual()) return nullptr;
  const TvgPoint at = Position()->GetPoint();
  TvgPoint probe;
  // Example: left-aligned at (100, 0) probes (99, 0); right-aligned at x 100 and 5 wide probes
  // (106, 0).
  switch (Align()) {
    case vaTop: probe = {at.X, at.Y - 1}; break;
    case vaLeft:
    case vaMostLeft: probe = {at.X - 1, at.Y}; break;
    case vaRight:
    case vaMostRight: probe = {at.X + Width() + 1, at.Y}; break;
    case vaBottom: probe = {at.X, at.Y + Height() + 1}; break;
    default: return nullptr;
  }
  const bool towardStart = Align() == vaTop || Align() == vaLeft || Align() == vaMostLeft;
  for (TvgObject* child : Parent()->Children()) {
    if (!child->IsVisual() || child == this) continue;
    TvgVisualObject* node = child->Visual();
    if (node->Locked() || !node->Visible()) continue;
    // Only siblings docked along the same axis as the splitter count.
    if (Horizontal() ? !SideAligned(node->Align()) : !TopBottomAligned(node->Align())) continue;
    TvgRect r = node->GetLocalRect();
    r = {r.Left + node->Position()->X(), r.Top + node->Position()->Y(), r.Right + node->Position()->X(),
         r.Bottom + node->Position()->Y()};
    // A collapsed sibling is widened by one unit so the probe can still fall inside it.
    if (r.Right - r.Left == 0) (towardStart ? r.Left : r.Right) += towardStart ? -1 : 1;
    if (r.Bottom - r.Top == 0) (towardStart ? r.Top : r.Bottom) += towardStart ? -1 : 1;
    if (vgPtInRect(probe, r)) return node;
  }
  return nullptr;
}

// Example: parent 500 wide, no margins or padding, MinSize 20, a 100-wide left panel and this
// 5-wide splitter give 500 - 20 - 105 + 100 = 375.
float TvgSplitter::LimitSize() {
  // Parent is taken as visual, which holds once FindSibling has found a sibling.
  TvgVisualObject* parent = Parent()->Visual();
  const TvgBounds& margins = *parent->Margins();
  float taken = 0;
  for (TvgObject* child : parent->Children()) {
    if (!child->IsVisual()) continue;
    TvgVisualObject* node = child->Visual();
    const TvgBounds& padding = *node->Padding();
    if (Horizontal() && SideAligned(node->Align()))
      taken += node->Width() + padding.Left() + padding.Right();
    else if (!Horizontal() && (node->Align() == vaTop || node->Align() == vaBottom))
      taken += node->Height() + padding.Top() + padding.Bottom();
  }
  if (Horizontal())
    return parent->Width() - FMinSize - margins.Left() - margins.Right() - taken + FControl->Width();
  return parent->Height() - FMinSize - margins.Top() - margins.Bottom() - taken + FControl->Height();
}

float TvgSplitter::SizeFor(TvgPoint p) {
  FSplit = Horizontal() ? p.X - FDownPos.X : p.Y - FDownPos.Y;
  const float current = Horizontal() ? FControl->Width() : FControl->Height();
  // Right- and bottom-docked siblings grow as the pointer moves toward smaller coordinates.
  const float wanted = GrowsBackward(Align()) ? current - FSplit : current + FSplit;
  float size = wanted;
  if (size < FMinSize)
    size = FMinSize;
  else if (size > FMaxSize)
    size = FMaxSize;
  // FSplit loses what the clamp removed: size 100, MinSize 20, a drag of -90 wants 10, gets 20,
  // and FSplit becomes -80.
  if (size != wanted) FSplit += GrowsBackward(Align()) ? wanted - size : size - wanted;
  return size;
}

void TvgSplitter::ApplySize(float size) {
  if (size == FOldSize) return;
  switch (Align()) {
    case vaTop: FControl->SetHeight(size); break;
    case vaLeft:
    case vaMostLeft: FControl->SetWidth(size); break;
    case vaRight:
    case vaMostRight:
      // Moving X by the width change keeps the right edge still: X 300, width 100, new size 150
      // gives X 250.
      FControl->Position()->SetX(FControl->Position()->X() + FControl->Width() - size);
      FControl->SetWidth(size);
      break;
    case vaBottom:
      FControl->Position()->SetY(FControl->Position()->Y() + FControl->Height() - size);
      FControl->SetHeight(size);
      break;
    default: break;
  }
  FOldSize = size;
}

void TvgSplitter::MouseDown(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseDown(button, shift, x, y);
  if (button != vgMouseLeft) return;
  FPressed = true;
  FDownPos = {x, y};
  // FPressed is set even when no sibling is found; MouseMove checks both.
  FControl = FindSibling();
  if (!FControl) return;
  FMaxSize = LimitSize();
  // At the press point the drag is zero, so this is the current size clamped.
  FNewSize = SizeFor({x, y});
}

void TvgSplitter::MouseMove(TvgShiftState shift, float x, float y, float dx, float dy) {
  inherited::MouseMove(shift, x, y, dx, dy);
  if (!FPressed || !FControl) return;
  FNewSize = SizeFor({x, y});
  if (FNewSize <= FMinSize) FNewSize = FMinSize;
  ApplySize(FNewSize);
}

void TvgSplitter::MouseUp(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseUp(button, shift, x, y);
  FPressed = false;
  FControl = nullptr;
}

}  // namespace vg
