// Selection frame, selection point and design frame.
#include "ui/render/vg_selection.h"

#include "platform/rtl/Rounding.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_brush.h"
#include "ui/core/vg_canvas.h"

RTL_DEFINE_CLASS(vg::TvgSelection)
RTL_DEFINE_CLASS(vg::TvgSelectionPoint)
RTL_DEFINE_CLASS(vg::TvgDesignFrame)

namespace vg {

namespace {

// Stroke colour of the dashed frame. UseFrameStroke leaves it on the canvas, so the grip outlines
// drawn after it use it too.
constexpr TvgColor kFrame = 0xFF1072C5;
// Fill of a grip under the pointer; kGrip fills the others.
constexpr TvgColor kHotGrip = 0xFFFF0000;
constexpr TvgColor kGrip = 0xFFFFFFFF;
// Indices into FHot and FCorner. Grip takes x from the left/right half of the name and y from the
// top/bottom half.
constexpr int kLeftTop = 0, kRightTop = 1, kRightBottom = 2, kLeftBottom = 3;

// Grip sizes are kept within 1 to 20, so 0 becomes 1 and 50 becomes 20.
float ClampGrip(float value) { return vgMinMax(value, 1, 20); }

// Goes through rtl::Round, so proportional resizing lands width and height on whole units.
float RoundHalfEven(double value) { return float(rtl::Round(value)); }

// Sets a one-unit solid stroke with the given dash. It stays set for the DrawGrip calls that
// follow.
void UseFrameStroke(TvgCanvas& canvas, TvgStrokeDash dash) {
  canvas.SetStrokeThickness(1);
  canvas.SetStrokeDash(dash);
  canvas.Stroke()->SetStyle(vgBrushSolid);
  canvas.Stroke()->SetSolidColor(kFrame);
}

// Fills the grip with the hot or normal colour, then outlines it with whatever stroke the canvas
// holds. Both use the same opacity.
void DrawGrip(TvgCanvas& canvas, const TvgRect& r, bool hot, float opacity) {
  canvas.Fill()->SetStyle(vgBrushSolid);
  canvas.Fill()->SetSolidColor(hot ? kHotGrip : kGrip);
  canvas.FillEllipse(r, opacity);
  canvas.DrawEllipse(r, opacity);
}

}  // namespace

// ----- TvgSelection

void TvgSelection::Publish(rtl::TPublisher<TvgSelection>& p) {
  using T = TvgSelection;
  p.Property("GripSize", &T::GripSize, &T::SetGripSize).Default(3.0f);
  p.Property("ParentBounds", &T::ParentBounds, &T::SetParentBounds).Default(true);
  p.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(false);
  p.Property("MinSize", &T::MinSize, &T::SetMinSize).Default(15);
  p.Property("Proportional", &T::Proportional, &T::SetProportional).Default(false);
  p.Property("OnChange", &T::OnChange);
  p.Property("OnTrack", &T::OnTrack);
}

void TvgSelection::SetGripSize(float value) {
  if (value == FGripSize) return;
  // The stored size is clamped to 1..20. The repaint is needed because the grips and the absolute
  // rectangle depend on it.
  FGripSize = ClampGrip(value);
  Repaint();
}

void TvgSelection::SetMinSize(int value) {
  if (value == FMinSize) return;
  // Anything below 1 is stored as 1, e.g. 0 or -5. There is no repaint because the value only
  // limits later resizes.
  FMinSize = value < 1 ? 1 : value;
}

void TvgSelection::SetHideSelection(bool value) {
  if (value == FHideSelection) return;
  FHideSelection = value;
  Repaint();
}

bool TvgSelection::GripHot(int corner) const { return FHot[corner]; }

// A square of half-side FGripSize centred on the corner. Width 100, height 50, grip 3,
// kRightBottom gives {97, 47, 103, 53}.
TvgRect TvgSelection::Grip(int corner) const {
  const float g = FGripSize;
  const float x = corner == kLeftTop || corner == kLeftBottom ? 0 : Width();
  const float y = corner == kLeftTop || corner == kRightTop ? 0 : Height();
  return {x - g, y - g, x + g, y + g};
}

TvgVisualObject* TvgSelection::VisualParentNode() const {
  // Null when the parent is missing or not visual. Move and resize then skip parent clamping and
  // the vector conversion.
  return Parent() && Parent()->IsVisual() ? Parent()->Visual() : nullptr;
}

TvgRect TvgSelection::GetAbsoluteRect() {
  TvgRect r = inherited::GetAbsoluteRect();
  // Grips stick out FGripSize past the edges, so the rectangle grows by FGripSize + 4 per side (7
  // for grip 3) to cover them.
  vgInflateRect(r, FGripSize + 4, FGripSize + 4);
  return r;
}

// A hit is inside the frame or inside any of the four grips, tested in local coordinates.
bool TvgSelection::PointInObject(float x, float y) {
  if (inherited::PointInObject(x, y)) return true;
  const TvgPoint local = AbsoluteToLocal({x, y});
  for (int corner = 0; corner < 4; ++corner)
    if (vgPtInRect(local, Grip(corner))) return true;
  return false;
}

void TvgSelection::Press(TvgPoint local, bool leftButton) {
  // The press point is kept for every button, but only the left button starts a drag.
  FDownPos = local;
  if (!leftButton) return;
  // A selection of no height keeps a ratio of 1 rather than dividing by 0.
  FRatio = Height() != 0 ? Width() / Height() : 1;
  // The first grip that contains the point wins, which matters when grips overlap on a small
  // selection. A press on no grip starts a move instead.
  constexpr int order[] = {kLeftTop, kRightTop, kRightBottom, kLeftBottom};
  for (int corner : order)
    if (vgPtInRect(local, Grip(corner))) {
      FCorner[corner] = true;
      return;
    }
  FMove = true;
}

// Hot flags follow the pointer. Each corner whose flag changes causes one repaint.
void TvgSelection::Hover(TvgPoint local) {
  FMovePos = local;
  for (int corner = 0; corner < 4; ++corner) {
    const bool hot = vgPtInRect(local, Grip(corner));
    if (hot == FHot[corner]) continue;
    FHot[corner] = hot;
    Repaint();
  }
}

void TvgSelection::Track(TvgPoint local) {
  FMovePos = local;
  // Moves by pointer minus press point, both local. Because local coordinates move with the
  // selection, the grabbed spot stays under the pointer.
  if (FMove) {
    MoveBy({FMovePos.X - FDownPos.X, FMovePos.Y - FDownPos.Y});
    OnTrack(this);
  } else if (FCorner[0] || FCorner[1] || FCorner[2] || FCorner[3]) {
    // The pointer is converted to the parent's coordinates and, with ParentBounds, clamped to the
    // parent. Repainting before and after the resize refreshes both the old and the new area.
    TvgVisualObject* parent = VisualParentNode();
    TvgPoint pointer = LocalToAbsolute(local);
    if (parent) {
      pointer = parent->AbsoluteToLocal(pointer);
      if (FParentBounds) {
        pointer.X = vgMinMax(pointer.X, 0, parent->Width());
        pointer.Y = vgMinMax(pointer.Y, 0, parent->Height());
      }
    }
    Repaint();
    ResizeTo(pointer);
    Repaint();
    OnTrack(this);
  }
}

void TvgSelection::MoveBy(TvgPoint delta) {
  TvgPoint pos = Position()->GetPoint();
  pos.X += delta.X;
  pos.Y += delta.Y;
  TvgVisualObject* parent = VisualParentNode();
  // Left and top are clamped first and right and bottom second. A selection wider than its parent
  // therefore ends with a negative X. Example: parent 200 wide, width 50, X 180 becomes 150.
  if (FParentBounds && parent) {
    if (pos.X < 0) pos.X = 0;
    if (pos.Y < 0) pos.Y = 0;
    if (pos.X + Width() > parent->Width()) pos.X = parent->Width() - Width();
    if (pos.Y + Height() > parent->Height()) pos.Y = parent->Height() - Height();
  }
  Position()->SetPoint(pos);
}

// p is the pointer in parent coordinates and d is the press offset inside the grip. A left or top
// edge goes to p + d; a right or bottom edge is set by p minus the position. Example: X 10, width
// 100, d.X -1, left grip at p.X 4 gives left 3 and width 107; right grip at p.X 150 gives width
// 140.
void TvgSelection::ResizeTo(TvgPoint p) {
  const TvgPoint d = FDownPos;
  TvgPoint pos = Position()->GetPoint();
  float width = Width(), height = Height();
  const float m = float(FMinSize), r = FRatio;
  const bool left = FCorner[kLeftTop] || FCorner[kLeftBottom];
  const bool top = FCorner[kLeftTop] || FCorner[kRightTop];
  // The change in the parent's coordinates, then in the selection's axes.
  TvgVector change{left ? pos.X - (p.X + d.X) : p.X - pos.X,
                   top ? pos.Y - (p.Y + d.Y) : p.Y - pos.Y, 0};
  // The change vector goes parent → absolute → local, so widths grow along the selection's own
  // axes.
  if (TvgVisualObject* parent = VisualParentNode()) change = parent->LocalToAbsoluteVector(change);
  change = AbsoluteToLocalVector(change);

  width = left ? width + change.X : change.X;
  const float w1 = width;
  if (!FProportional) {
    height = top ? height + change.Y : change.Y;
    if (left) pos.X = p.X + d.X;
    if (top) pos.Y = p.Y + d.Y;
    width = vgMaxFloat(width, m);
    height = vgMaxFloat(height, m);
  } else {
    // Width is at least MinSize. If the height it implies would fall below MinSize, width becomes
    // MinSize × ratio. Ratio 2, MinSize 15, dragged width 20: 20/2 = 10 < 15, so width 30 and
    // height 15.
    width = vgMaxFloat(width, m);
    if (m > width / r) width = RoundHalfEven(double(m) * r);
    // Extra width from clamping shifts the left edge further left, so the right edge stays. The
    // top shifts by the height change, so the bottom stays.
    if (left) pos.X = p.X + d.X - (width - w1);
    const float newHeight = RoundHalfEven(double(width) / r);
    if (top) pos.Y += height - newHeight;
    height = newHeight;
  }
  SetBounds(pos.X, pos.Y, width, height);
}

void TvgSelection::Release() {
  // Any button release ends the drag. OnChange fires only after a move or a corner drag.
  const bool dragged = FMove || FCorner[0] || FCorner[1] || FCorner[2] || FCorner[3];
  FMove = false;
  for (bool& corner : FCorner) corner = false;
  if (dragged) OnChange(this);
}

void TvgSelection::Leave() {
  for (bool& hot : FHot) hot = false;
  Repaint();
}

void TvgSelection::MouseDown(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseDown(button, shift, x, y);
  Press({x, y}, button == vgMouseLeft);
}

void TvgSelection::MouseMove(TvgShiftState shift, float x, float y, float dx, float dy) {
  inherited::MouseMove(shift, x, y, dx, dy);
  // Hover only when no button or modifier is down; Track only while the left button is held. Other
  // states do nothing.
  if (shift == 0)
    Hover({x, y});
  else if (shift & vgLeftButton)
    Track({x, y});
}

void TvgSelection::MouseUp(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseUp(button, shift, x, y);
  Release();
}

void TvgSelection::MouseLeave() {
  inherited::MouseLeave();
  Leave();
}

void TvgSelection::Paint() {
  if (FHideSelection) return;
  TvgCanvas* canvas = GetCanvas();
  const float opacity = GetAbsoluteOpacity();
  TvgRect frame = GetLocalRect();
  // Pulled in by half a unit so the one-unit stroke falls inside the local rectangle.
  vgInflateRect(frame, -0.5f, -0.5f);
  UseFrameStroke(*canvas, vgDashDash);
  canvas->DrawRect(frame, 0, 0, AllCorners, opacity, vgCornerRound);
  canvas->SetStrokeDash(vgDashSolid);
  for (int corner : {kLeftTop, kRightTop, kLeftBottom, kRightBottom})
    DrawGrip(*canvas, Grip(corner), FHot[corner], opacity);
}

// ----- TvgSelectionPoint

TvgSelectionPoint::TvgSelectionPoint(rtl::TComponent* owner) : TvgVisualObject(owner) {
  // AutoCapture keeps moves arriving during a drag. The width and height overrides ignore the 0
  // and size the point to twice the grip.
  SetAutoCapture(true);
  SetWidth(0);
  SetHeight(0);
}

void TvgSelectionPoint::Publish(rtl::TPublisher<TvgSelectionPoint>& p) {
  using T = TvgSelectionPoint;
  p.Property("GripSize", &T::GripSize, &T::SetGripSize).Default(3.0f);
  p.Property("ParentBounds", &T::ParentBounds, &T::SetParentBounds).Default(true);
  p.Property("OnChange", &T::OnChange);
  p.Property("OnTrack", &T::OnTrack);
}

void TvgSelectionPoint::SetGripSize(float value) {
  // No equality check, so every call repaints.
  FGripSize = ClampGrip(value);
  Repaint();
}

// The requested size is ignored: it is always twice the grip, e.g. 6 for grip 3.
void TvgSelectionPoint::SetWidth(float) { inherited::SetWidth(2 * FGripSize); }
void TvgSelectionPoint::SetHeight(float) { inherited::SetHeight(2 * FGripSize); }

void TvgSelectionPoint::Press(bool leftButton) {
  if (leftButton) FPressed = true;
}

void TvgSelectionPoint::Track(TvgPoint local) {
  // Moves only after a left press and only under a visual parent. The position is the point's
  // centre, because the grip is drawn around the local origin.
  if (!FPressed || !Parent() || !Parent()->IsVisual()) return;
  TvgVisualObject* parent = Parent()->Visual();
  TvgPoint p = parent->AbsoluteToLocal(LocalToAbsolute(local));
  if (FParentBounds) {
    p.X = vgMinMax(p.X, 0, parent->Width());
    p.Y = vgMinMax(p.Y, 0, parent->Height());
  }
  Position()->SetPoint(p);
  OnTrack(this);
}

void TvgSelectionPoint::Release() {
  // OnChange fires only when a left press started the drag.
  if (FPressed) OnChange(this);
  FPressed = false;
}

void TvgSelectionPoint::MouseEnter() {
  inherited::MouseEnter();
  // Repaints so the grip's hot colour follows IsMouseOver.
  Repaint();
}

void TvgSelectionPoint::MouseLeave() {
  inherited::MouseLeave();
  Repaint();
}

void TvgSelectionPoint::MouseDown(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseDown(button, shift, x, y);
  Press(button == vgMouseLeft);
}

void TvgSelectionPoint::MouseMove(TvgShiftState shift, float x, float y, float dx, float dy) {
  inherited::MouseMove(shift, x, y, dx, dy);
  Track({x, y});
}

void TvgSelectionPoint::MouseUp(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseUp(button, shift, x, y);
  Release();
}

TvgRect TvgSelectionPoint::GetUpdateRect() {
  TvgRect r = inherited::GetUpdateRect();
  // Grown by the grip plus 1, because the grip is drawn from -g to g around the origin.
  vgInflateRect(r, FGripSize + 1, FGripSize + 1);
  return r;
}

bool TvgSelectionPoint::PointInObject(float x, float y) {
  const TvgPoint p = AbsoluteToLocal({x, y});
  // An open square of half-side g around the origin, independent of Width and Height. With g 3,
  // (2.9, -2.9) hits and (3, 0) misses.
  return p.X > -FGripSize && p.X < FGripSize && p.Y > -FGripSize && p.Y < FGripSize;
}

void TvgSelectionPoint::Paint() {
  inherited::Paint();
  TvgCanvas* canvas = GetCanvas();
  UseFrameStroke(*canvas, vgDashSolid);
  const float g = FGripSize;
  DrawGrip(*canvas, {-g, -g, g, g}, IsMouseOver(), GetAbsoluteOpacity());
}

// ----- TvgDesignFrame

void TvgDesignFrame::Publish(rtl::TPublisher<TvgDesignFrame>& p) {
  p.Property("OnChange", &TvgDesignFrame::OnChange);
  p.Property("OnTrack", &TvgDesignFrame::OnTrack);
}

void RegisterSelectionClasses() {
  // All three classes go into the "Design" group.
  RegisterVGObjects("Design", {TvgSelection::StaticClass(), TvgSelectionPoint::StaticClass(),
                               TvgDesignFrame::StaticClass()});
}

}  // namespace vg
