/*
 * Implements the geometry, appearance and change propagation of a visual node. Setters compare
 * with the stored value, queue the old area with Repaint, store the new value, and then rebuild
 * the matrix, realign or mark caches stale. While loading they skip the layout work, and Loaded
 * catches up. The Recalc methods only set dirty flags over the visual subtree, and the Get methods
 * recompute on the next read from the parent's cached values. BeginUpdate raises a counter over
 * the subtree that silences Repaint; EndUpdate lowers it and realigns each node whose count
 * reaches zero.
 */
#include "ui/core/vg_visual.h"

#include "platform/rtl/TypeInfo.h"

#include <algorithm>
#include <cmath>

RTL_DEFINE_CLASS(vg::TvgVisualObject)

namespace vg {

namespace {

// The factor applied to absolute opacity for each disabled level below the root's direct children.
constexpr float kDisabledOpacity = 0.8f;

}  // namespace

TvgVisualObject::TvgVisualObject(rtl::TComponent* owner)
    : TvgObject(owner),
      FMargins(new TvgBounds),
      FPadding(new TvgBounds),
      FPosition(new TvgPosition({0, 0})),
      FScale(new TvgPosition({1, 1})),
      FSkew(new TvgPosition({0, 0})),
      FRotateCenter(new TvgPosition({0.5f, 0.5f})) {
  FIsVisual = true;
  FVisual = this;
  // A change to position, scale, skew or rotate center rebuilds the local matrix. Margins realign
  // this node's children, and padding realigns the parent.
  for (TvgPosition* p : {FPosition.get(), FScale.get(), FSkew.get(), FRotateCenter.get()})
    p->OnChange = [this](rtl::TObject* sender) { MatrixChanged(sender); };
  FMargins->OnChange = [this](rtl::TObject* sender) { MarginsChanged(sender); };
  FPadding->OnChange = [this](rtl::TObject* sender) { PaddingChanged(sender); };
}

TvgVisualObject::~TvgVisualObject() { TearDown(); }

void TvgVisualObject::Publish(rtl::TPublisher<TvgVisualObject>& p) {
  using T = TvgVisualObject;
  p.Property("Align", &T::Align, &T::SetAlign).Default(vaNone);
  p.Property("Position", &T::Position, &T::SetPosition);
  p.Property("Scale", &T::Scale, &T::SetScale);
  p.Property("Skew", &T::Skew, &T::SetSkew);
  p.Property("RotateAngle", &T::RotateAngle, &T::SetRotateAngle);
  p.Property("RotateCenter", &T::RotateCenter, &T::SetRotateCenter);
  p.Property("Margins", &T::Margins, &T::SetMargins);
  p.Property("Padding", &T::Padding, &T::SetPadding);
  p.Property("Opacity", &T::Opacity, &T::SetOpacity).Default(1.0f);
  p.Property("Width", &T::Width, &T::SetWidth);
  p.Property("Height", &T::Height, &T::SetHeight);
  p.Property("Visible", &T::Visible, &T::SetVisible).Default(true);
  p.Property("Enabled", &T::Enabled, &T::SetEnabled).Default(true);
  p.Property("HitTest", &T::HitTest, &T::SetHitTest).Default(true);
  p.Property("ClipChildren", &T::ClipChildren, &T::SetClipChildren).Default(false);
  p.Property("ClipParent", &T::ClipParent, &T::SetClipParent).Default(false);
  p.Property("Locked", &T::Locked, &T::SetLocked).Default(false);
  p.Property("DesignHide", &T::DesignHide, &T::SetDesignHide).Default(false);
  p.Property("CanClipped", &T::FCanClipped).Default(true);
  p.Property("Cursor", &T::Cursor, &T::SetCursor).Default(0);
  p.Property("DragMode", &T::DragMode, &T::SetDragMode).Default(vgDragManual);
  p.Property("DragDisableHighlight", &T::FDragDisableHighlight).Default(false);
  p.Property("Hint", &T::FHint);
  p.Property("ShowHint", &T::FShowHint).Default(false);
  p.Property("PopupMenu", &T::PopupMenu, &T::SetPopupMenu);
  p.Property("OnClick", &T::OnClick);
  p.Property("OnDblClick", &T::OnDblClick);
  p.Property("OnMouseDown", &T::OnMouseDown);
  p.Property("OnMouseUp", &T::OnMouseUp);
  p.Property("OnMouseMove", &T::OnMouseMove);
  p.Property("OnMouseWheel", &T::OnMouseWheel);
  p.Property("OnMouseEnter", &T::OnMouseEnter);
  p.Property("OnMouseLeave", &T::OnMouseLeave);
  p.Property("OnKeyDown", &T::OnKeyDown);
  p.Property("OnKeyUp", &T::OnKeyUp);
  p.Property("OnCanFocused", &T::OnCanFocused);
  p.Property("OnEnterFocus", &T::OnEnterFocus);
  p.Property("OnKillFocus", &T::OnKillFocus);
  p.Property("OnPaint", &T::OnPaint);
  p.Property("OnBeforePaint", &T::OnBeforePaint);
  p.Property("OnDragEnter", &T::OnDragEnter);
  p.Property("OnDragOver", &T::OnDragOver);
  p.Property("OnDragDrop", &T::OnDragDrop);
  p.Property("OnDragLeave", &T::OnDragLeave);
  p.Property("OnDragEnd", &T::OnDragEnd);
  p.Property("OnApplyResource", &T::OnApplyResource);
  // Read by animations and trigger texts, never streamed.
  p.Property("IsMouseOver", &T::IsMouseOver).RunTimeOnly();
  p.Property("IsFocused", &T::IsFocused).RunTimeOnly();
  p.Property("IsVisible", &T::Visible).RunTimeOnly();
  p.Property("IsDragOver", &T::IsDragOver).RunTimeOnly();
}

// nullptr both for a root and for a node whose parent is not visual.
TvgVisualObject* TvgVisualObject::VisualParent() const {
  return Parent() && Parent()->IsVisual() ? Parent()->Visual() : nullptr;
}

bool TvgVisualObject::InDesign() {
  IvgScene* scene = GetScene();
  return scene && scene->GetDesignTime();
}

// ----- loading and the tree

void TvgVisualObject::Loaded() {
  // Size setters skipped SizeChanged while loading, so the loaded size, matrix, layout and tab
  // order are brought up to date here, once.
  inherited::Loaded();
  FLastWidth = FWidth;
  FLastHeight = FHeight;
  MatrixChanged();
  if (ChildrenCount() > 0) Realign();
  FixupTabList();
}

void TvgVisualObject::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  inherited::Notification(component, operation);
  // Forgets the popup menu when it is destroyed, so no dangling pointer is kept.
  if (operation == rtl::opRemove && component == FPopupMenu) FPopupMenu = nullptr;
}

void TvgVisualObject::AttachChild(TvgVisualObject* child) {
  if (child->FAlign != vaNone) FNeedAlign = true;
  if (FTempCanvas) child->SetTempCanvas(FTempCanvas);
  // The child takes the parent's update count, so the parent's later EndUpdate, which lowers every
  // descendant, brings the child to zero too.
  child->FUpdating = FUpdating;
  child->RecalcEnabled();
  child->RecalcOpacity();
  // A new parent changes the inherited enabled state, opacity, matrix and update rectangle, so all
  // are marked stale.
  child->RecalcAbsolute();
  child->RecalcUpdateRect();
  if (FHasEffect) {
    UpdateEffects();
    Repaint();
  }
  // An aligned child needs a layout pass, which moves it; any other child only needs its area
  // painted.
  if (child->FAlign != vaNone)
    Realign();
  else
    Repaint();
  FTabList.push_back(child);
}

void TvgVisualObject::DetachChild(TvgVisualObject* child) {
  // Children leave mostly from the end (a list cleared last to first).
  if (auto it = std::find(FTabList.rbegin(), FTabList.rend(), child); it != FTabList.rend()) {
    child->FUpdating = 0;
    // std::next(it).base() is the forward iterator to the found element. Resetting the count keeps
    // a detached child from staying silenced.
    FTabList.erase(std::next(it).base());
  }
  child->Repaint();
}

void TvgVisualObject::DeleteChildren() {
  inherited::DeleteChildren();
  FTabList = {};
}

// ----- size and place

float TvgVisualObject::DesignSize(float value, TvgPosition* scale, bool isX) {
  // Outside design mode a negative size is stored as it is. In design mode, a width of -30 with
  // scale X 1 becomes width 30 with scale X -1.
  if (value >= 0 || !InDesign()) return value;
  if (isX)
    scale->SetX(-scale->X());
  else
    scale->SetY(-scale->Y());
  return -value;
}

void TvgVisualObject::SizeChanged() {
  UpdateEffects();
  RecalcUpdateRect();
  if (TvgVisualObject* parent = VisualParent())
    if (FAlign != vaNone || parent->RealignsOnChildResize()) parent->Realign();
  if (ChildrenCount() > 0) Realign();
}

void TvgVisualObject::SetWidth(float value) {
  if (value == FWidth) return;
  // Queues the old area before the size changes, because Repaint reads the current update
  // rectangle.
  Repaint();
  FWidth = DesignSize(value, FScale.get(), true);
  // Skipped while loading or without a scene; Loaded repeats the layout.
  if (!IsLoading() && GetScene()) SizeChanged();
}

void TvgVisualObject::SetHeight(float value) {
  if (value == FHeight) return;
  Repaint();
  FHeight = DesignSize(value, FScale.get(), false);
  if (!IsLoading() && GetScene()) SizeChanged();
}

void TvgVisualObject::SetBounds(float x, float y, float width, float height) {
  Repaint();
  // Computed before the assignments below, which make the comparison false.
  const bool sizeChanged = width != FWidth || height != FHeight;
  if (height != FHeight) FHeight = DesignSize(height, FScale.get(), false);
  if (width != FWidth) FWidth = DesignSize(width, FScale.get(), true);
  if (x != FPosition->X() || y != FPosition->Y()) {
    // Set silently so MatrixChanged runs once, here, instead of again through Position's OnChange.
    SetPositionSilently(x, y);
    MatrixChanged();
  }
  // While loading, only the values are stored.
  if (IsLoading()) return;
  if (sizeChanged) {
    if (TvgVisualObject* parent = VisualParent(); parent && (FAlign != vaNone || parent->RealignsOnChildResize()))
      parent->Realign();
    if (ChildrenCount() > 0) Realign();
  }
  RecalcUpdateRect();
  Repaint();
}

void TvgVisualObject::SetSizeWithoutChange(float width, float height) {
  FWidth = FLastWidth = width;
  FHeight = FLastHeight = height;
}

void TvgVisualObject::SetBoundsRect(const TvgRect& rect) {
  Repaint();
  FWidth = vgRectWidth(rect);
  FHeight = vgRectHeight(rect);
  const float cx = FRotateCenter->X(), cy = FRotateCenter->Y();
  // Keeps the rotate center fixed in space. The new center, in local coordinates, goes through the
  // current absolute matrix into the parent's space, then the scaled center offset is subtracted.
  // With no rotation, scale 1, center 0.5 and rect (10, 20, 110, 70) at position (0, 0), the
  // center is (60, 45) and the position becomes (60 - 50, 45 - 25) = (10, 20).
  TvgPoint p = LocalToAbsolute({cx * FWidth + rect.Left, cy * FHeight + rect.Top});
  if (TvgVisualObject* parent = VisualParent()) p = parent->AbsoluteToLocal(p);
  SetPositionSilently(p.X - FScale->X() * cx * FWidth, p.Y - FScale->Y() * cy * FHeight);
  // A reversed rectangle gives a negative size, which is stored as a positive size with a mirrored
  // scale.
  if (FWidth < 0) {
    FWidth = -FWidth;
    FScale->SetX(-FScale->X());
  }
  if (FHeight < 0) {
    FHeight = -FHeight;
    FScale->SetY(-FScale->Y());
  }
  MatrixChanged();
  Realign();
}

void TvgVisualObject::SetPositionSilently(float x, float y) {
  // OnChange is detached so setting the point does not rebuild the matrix. Callers run
  // MatrixChanged themselves after their other changes.
  const rtl::TNotifyEvent listener = std::exchange(FPosition->OnChange, nullptr);
  FPosition->SetPoint({x, y});
  FPosition->OnChange = listener;
}

void TvgVisualObject::SetPosition(const TvgPosition* value) { FPosition->Assign(value); }
void TvgVisualObject::SetScale(const TvgPosition* value) { FScale->Assign(value); }
void TvgVisualObject::SetSkew(const TvgPosition* value) { FSkew->Assign(value); }
void TvgVisualObject::SetRotateCenter(const TvgPosition* value) { FRotateCenter->Assign(value); }
void TvgVisualObject::SetMargins(const TvgBounds* value) { FMargins->Assign(value); }
void TvgVisualObject::SetPadding(const TvgBounds* value) { FPadding->Assign(value); }

void TvgVisualObject::SetRotateAngle(float value) {
  value = vgNormalizeAngle(value);
  // Compared after normalizing, so an angle that normalizes to the current one causes no rebuild.
  if (value == FRotateAngle) return;
  FRotateAngle = value;
  MatrixChanged();
}

void TvgVisualObject::SetAlign(TvgAlign value) {
  if (value == FAlign) return;
  FAlign = value;
  if (TvgVisualObject* parent = VisualParent()) {
    // The parent is marked even while loading, so its next Realign places this child.
    parent->FNeedAlign = true;
    if (!IsLoading()) parent->Realign();
  }
}

// ----- appearance

void TvgVisualObject::SetOpacity(float value) {
  // 1.5 is stored as 1 and -0.2 as 0.
  value = std::clamp(value, 0.0f, 1.0f);
  if (value == FOpacity) return;
  FOpacity = value;
  RecalcOpacity();
  Repaint();
}

void TvgVisualObject::SetVisible(bool value) {
  if (value == FVisible) return;
  IvgScene* scene = GetScene();
  // The old area is queued before hiding, because Repaint does nothing for an invisible node
  // outside design mode.
  if (FVisible && scene) scene->AddUpdateRect(GetUpdateRect());
  FVisible = value;
  // Only an aligned node frees or takes space in the parent's layout.
  if (!IsLoading())
    if (TvgVisualObject* parent = VisualParent(); parent && FAlign != vaNone) parent->Realign();
  if (FVisible) {
    RecalcUpdateRect();
    if (scene) scene->AddUpdateRect(GetUpdateRect());
    StartTriggerAnimation(this, "IsVisible");
  } else {
    DropFocusWithin();
  }
}

void TvgVisualObject::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  RecalcEnabled();
  // Opacity depends on the enabled state, which dims disabled nodes.
  RecalcOpacity();
  Repaint();
  if (!FEnabled) DropFocusWithin();
}

void TvgVisualObject::DropFocusWithin() {
  IvgScene* scene = GetScene();
  if (!scene) return;
  // Clears the scene's focus when the focused node is this one or a descendant.
  if (TvgVisualObject* focused = scene->GetFocused(); focused && focused->IsAncestorOrSelf(this))
    scene->SetFocused(nullptr);
}

void TvgVisualObject::SetClipChildren(bool value) {
  if (value == FClipChildren) return;
  FClipChildren = value;
  Repaint();
}

void TvgVisualObject::Lock() {
  FLocked = true;
  for (TvgObject* child : Children())
    if (child->IsVisual()) child->Visual()->Lock();
}

void TvgVisualObject::SetTempCanvas(TvgCanvas* canvas) {
  FTempCanvas = canvas;
  for (TvgObject* child : Children())
    if (child->IsVisual()) child->Visual()->SetTempCanvas(canvas);
}

void TvgVisualObject::SetDesignHide(bool value) {
  if (value == FDesignHide) return;
  FDesignHide = value;
  // The parent is repainted only in design mode, the only place DesignHide takes effect.
  if (InDesign())
    if (TvgVisualObject* parent = VisualParent()) parent->Repaint();
}

// Sets the flag over the whole visual subtree without repainting.
void TvgVisualObject::UpdateDesignHide(bool value) {
  FDesignHide = value;
  for (TvgObject* child : Children())
    if (child->IsVisual()) child->Visual()->UpdateDesignHide(value);
}

// ----- matrices and rectangles

void TvgVisualObject::MatrixChanged(rtl::TObject*) {
  // Queues the old area; the final Repaint queues the new one.
  Repaint();
  TvgMatrix local = IdentityMatrix;
  // Scale sits on the diagonal and position in the translation row.
  local.m11 = FScale->X();
  local.m22 = FScale->Y();
  local.m31 = FPosition->X();
  local.m32 = FPosition->Y();
  if (FRotateAngle != 0) {
    // The rotate center is a fraction of the size, so 0.5 on a 100×50 node turns about (50, 25).
    // The matrix moves the center to the origin, rotates, and moves back before scale and position
    // apply.
    const float cx = FRotateCenter->X() * FWidth, cy = FRotateCenter->Y() * FHeight;
    TvgMatrix m = vgMatrixMultiply(vgCreateTranslateMatrix(-cx, -cy), vgCreateRotationMatrix(vgDegToRad(FRotateAngle)));
    m = vgMatrixMultiply(m, vgCreateTranslateMatrix(cx, cy));
    local = vgMatrixMultiply(m, local);
  }
  FLocalMatrix = local;
  // Descendants' absolute matrices and update rectangles depend on this matrix, so they are marked
  // stale.
  RecalcAbsolute();
  RecalcUpdateRect();
  UpdateEffects();
  Repaint();
}

TvgMatrix TvgVisualObject::GetAbsoluteMatrix() {
  if (!FRecalcAbsolute) return FAbsoluteMatrix;
  // The product is local × the parent's children matrix × the parent's absolute matrix. The
  // parent's cache is refreshed recursively up to the root.
  if (TvgVisualObject* parent = VisualParent())
    FAbsoluteMatrix = vgMatrixMultiply(vgMatrixMultiply(FLocalMatrix, parent->GetChildrenMatrix()),
                                       parent->GetAbsoluteMatrix());
  else
    FAbsoluteMatrix = FLocalMatrix;
  FRecalcAbsolute = false;
  IvgScene* scene = GetScene();
  // No repaint while updates are disabled, during PaintTo, or while a begin/end count or
  // GetUpdateRect holds FUpdating above zero.
  if (scene && !scene->GetDisableUpdate() && !FInPaintTo && FUpdating == 0) Repaint();
  return FAbsoluteMatrix;
}

TvgMatrix TvgVisualObject::GetChildrenMatrix() { return IdentityMatrix; }

TvgMatrix TvgVisualObject::GetInvertAbsoluteMatrix() {
  TvgMatrix m = GetAbsoluteMatrix();
  vgInvertMatrix(m);
  return m;
}

TvgPoint TvgVisualObject::GetAbsoluteScale() {
  TvgPoint scale{FScale->X(), FScale->Y()};
  // Multiplies the scales of visual ancestors, ignoring rotation: scale 2 under a parent at 0.5
  // gives 1.
  for (TvgVisualObject* p = VisualParent(); p; p = p->VisualParent())
    scale = {scale.X * p->FScale->X(), scale.Y * p->FScale->Y()};
  return scale;
}

TvgRect TvgVisualObject::GetAbsoluteRect() {
  std::vector<TvgPoint> corners = {LocalToAbsolute({0, 0}), LocalToAbsolute({FWidth, 0}),
                                   LocalToAbsolute({FWidth, FHeight}), LocalToAbsolute({0, FHeight})};
  return vgNormalizeRect(corners);
}

TvgRect TvgVisualObject::GetLocalRect() { return {0, 0, FWidth, FHeight}; }
TvgRect TvgVisualObject::GetBoundsRect() { return {0, 0, FWidth, FHeight}; }
TvgRect TvgVisualObject::GetClipRect() { return {0, 0, FWidth, FHeight}; }

// Offsets by position only, ignoring scale and rotation.
TvgRect TvgVisualObject::GetParentedRect() {
  TvgRect r{0, 0, FWidth, FHeight};
  vgOffsetRect(r, FPosition->X(), FPosition->Y());
  return r;
}

TvgRect TvgVisualObject::GetDrawnRect() { return GetLocalRect(); }

// Bounding box of the transformed corners of a local rectangle.
TvgRect TvgVisualObject::AbsoluteBounds(const TvgRect& local) {
  return vgNormalizeRect({LocalToAbsolute(local.TopLeft()), LocalToAbsolute({local.Right, local.Top}),
                          LocalToAbsolute(local.BottomRight()), LocalToAbsolute({local.Left, local.Bottom})});
}

TvgRect TvgVisualObject::GetUpdateRect() {
  if (!FRecalcUpdateRect) return FUpdateRect;
  // Raised while computing, so the Repaint calls that cache refreshes below may trigger on this
  // node return at once.
  ++FUpdating;
  TvgRect r = GetAbsoluteRect();
  IvgScene* scene = GetScene();
  // Without a scene, with updates disabled, or while loading, the result is the plain absolute
  // rectangle.
  if (scene && !scene->GetDisableUpdate() && !IsLoading()) {
    if (const TvgRect drawn = GetDrawnRect(); drawn != GetLocalRect()) r = vgUnionRect(r, AbsoluteBounds(drawn));
    // Each clipping visual ancestor cuts the rectangle to its own update rectangle.
    for (TvgVisualObject* p = VisualParent(); p; p = p->VisualParent())
      if (p->FClipChildren) {
        TvgRect clipped;
        vgIntersectRect(clipped, r, p->GetUpdateRect());
        r = clipped;
      }
    // A focused node gets 5 units on each side for its focus drawing.
    if (FCanFocused && FIsFocused) vgInflateRect(r, 5, 5);
    if (FHasEffect && !FClipChildren) r = vgUnionRect(r, AbsoluteBounds(GetEffectsRect()));
    // A clipping node's children cannot draw outside it, so only non-clipping nodes add their
    // visible children's areas.
    if (!FClipChildren)
      for (TvgObject* child : Children())
        if (child->IsVisual() && child->Visual()->FVisible) r = vgUnionRect(r, child->Visual()->GetUpdateRect());
  }
  --FUpdating;
  FUpdateRect = r;
  FRecalcUpdateRect = false;
  return r;
}

// The union of absolute rectangles over visible descendants, stopping at each node that clips its
// children.
TvgRect TvgVisualObject::GetChildrenRect() {
  TvgRect r = GetAbsoluteRect();
  if (FClipChildren) return r;
  for (TvgObject* child : Children())
    if (child->IsVisual() && child->Visual()->FVisible) r = vgUnionRect(r, child->Visual()->GetChildrenRect());
  return r;
}

// The size diagonal is transformed as a direction, so the translation does not apply.
float TvgVisualObject::GetAbsoluteWidth() { return LocalToAbsoluteVector({FWidth, FHeight, 0}).X; }
float TvgVisualObject::GetAbsoluteHeight() { return LocalToAbsoluteVector({FWidth, FHeight, 0}).Y; }

TvgPoint TvgVisualObject::LocalToAbsolute(TvgPoint p) {
  return vgPointFromVector(vgVectorTransform(vgVector(p), GetAbsoluteMatrix()));
}

TvgPoint TvgVisualObject::AbsoluteToLocal(TvgPoint p) {
  return vgPointFromVector(vgVectorTransform(vgVector(p), GetInvertAbsoluteMatrix()));
}

TvgVector TvgVisualObject::LocalToAbsoluteVector(TvgVector v) {
  // W = 0 drops the translation part of the matrix.
  v.W = 0;
  return vgVectorTransform(v, GetAbsoluteMatrix());
}

TvgVector TvgVisualObject::AbsoluteToLocalVector(TvgVector v) {
  v.W = 0;
  return vgVectorTransform(v, GetInvertAbsoluteMatrix());
}

// ----- opacity and enabled state

float TvgVisualObject::GetAbsoluteOpacity() {
  if (!FRecalcOpacity) return FAbsoluteOpacity;
  TvgVisualObject* parent = VisualParent();
  // Multiplies down the visual chain. Each disabled node below the root's direct children
  // multiplies once more by 0.8, so a disabled child of a disabled parent, both at opacity 1, gets
  // 1 × 0.8 × 0.8 = 0.64.
  float opacity = parent ? parent->GetAbsoluteOpacity() * FOpacity : FOpacity;
  if (!GetAbsoluteEnabled()) {
    IvgScene* scene = GetScene();
    TvgObject* root = scene ? scene->GetRoot() : nullptr;
    // Without a scene or root, every disabled node is dimmed.
    const bool belowRootChildren = !root || (this != root && Parent() != root);
    if (belowRootChildren) opacity *= kDisabledOpacity;
  }
  FAbsoluteOpacity = opacity;
  FRecalcOpacity = false;
  return opacity;
}

bool TvgVisualObject::GetAbsoluteEnabled() {
  if (FRecalcEnabled) {
    TvgVisualObject* parent = VisualParent();
    // True only if this node and every visual ancestor are enabled.
    FAbsoluteEnabled = FEnabled && (!parent || parent->GetAbsoluteEnabled());
    FRecalcEnabled = false;
    // A node that becomes effectively disabled while holding the scene's focus gives it up.
    if (!FAbsoluteEnabled && FCanFocused && FIsFocused)
      if (IvgScene* scene = GetScene(); scene && scene->GetFocused() == this) scene->SetFocused(nullptr);
  }
  return FAbsoluteEnabled;
}

bool TvgVisualObject::CheckParentVisible() {
  for (TvgVisualObject* node = this; node; node = node->VisualParent())
    if (!node->FVisible) return false;
  return true;
}

// ----- change propagation

namespace {
template <class F>
void ForVisualSubtree(TvgVisualObject* node, const F& action) {
  action(node);
  for (TvgObject* child : node->Children())
    if (child->IsVisual()) ForVisualSubtree(child->Visual(), action);
}
}  // namespace

void TvgVisualObject::RecalcAbsolute() {
  ForVisualSubtree(this, [](TvgVisualObject* n) { n->FRecalcAbsolute = true; });
}

void TvgVisualObject::RecalcOpacity() {
  ForVisualSubtree(this, [](TvgVisualObject* n) { n->FRecalcOpacity = true; });
}

void TvgVisualObject::RecalcEnabled() {
  ForVisualSubtree(this, [](TvgVisualObject* n) { n->FRecalcEnabled = true; });
}

void TvgVisualObject::RecalcUpdateRect() {
  ForVisualSubtree(this, [](TvgVisualObject* n) { n->FRecalcUpdateRect = true; });
  // The ancestors' rectangles hold this one's union: they follow it when it
  // grows past them and when it shrinks back, up to a clipping ancestor.
  for (TvgVisualObject* parent = VisualParent(); parent && !parent->FClipChildren; parent = parent->VisualParent())
    parent->FRecalcUpdateRect = true;
}

void TvgVisualObject::RecalcAbsoluteNow() {
  // Recomputes every stale absolute matrix in the subtree now, rather than on first read.
  ForVisualSubtree(this, [](TvgVisualObject* n) { n->GetAbsoluteMatrix(); });
}

void TvgVisualObject::RecalcNeedAlign() {
  // True if any visual child has an alignment other than vaNone.
  FNeedAlign = std::any_of(Children().begin(), Children().end(), [](TvgObject* child) {
    return child->IsVisual() && child->Visual()->FAlign != vaNone;
  });
}

void TvgVisualObject::UpdateEffects() {
  // An ancestor's effect image includes this node, so every ancestor with an effect is marked
  // dirty as well.
  for (TvgVisualObject* node = this; node; node = node->VisualParent())
    if (node->FHasEffect) node->FUpdateEffects = true;
}

void TvgVisualObject::RecalcHasEffect() {
  const bool had = FHasEffect;
  FHasEffect = !FDisableEffect && std::any_of(Children().begin(), Children().end(),
                                              [](TvgObject* child) { return child->IsEnabledEffect(); });
  // Marks and repaints only when an effect appears; losing one changes nothing here.
  if (FHasEffect && !had) {
    FUpdateEffects = true;
    Repaint();
  }
}

void TvgVisualObject::Repaint() {
  IvgScene* scene = GetScene();
  if (!scene) return;
  const bool design = scene->GetDesignTime();
  // In design mode hidden nodes still paint, unless DesignHide is set.
  if (!FVisible && !design) return;
  if (FDesignHide && design) return;
  if (scene->GetDisableUpdate()) return;
  if (!design && !CheckParentVisible()) return;
  if (FUpdating > 0) return;
  // A node with a paint-disabling effect also has its effect images rebuilt on each repaint.
  if (HasDisablePaintEffect()) FUpdateEffects = true;
  scene->AddUpdateRect(GetUpdateRect());
}

void TvgVisualObject::MarginsChanged(rtl::TObject*) { Realign(); }

void TvgVisualObject::PaddingChanged(rtl::TObject*) {
  if (TvgVisualObject* parent = VisualParent()) parent->Realign();
}

void TvgVisualObject::BeginUpdate() {
  ++FUpdating;
  // Nested calls stack: two BeginUpdate calls need two EndUpdate calls before Repaint works again.
  for (TvgObject* child : Children())
    if (child->IsVisual()) child->Visual()->BeginUpdate();
}

void TvgVisualObject::EndUpdate() {
  --FUpdating;
  for (TvgObject* child : Children())
    if (child->IsVisual()) child->Visual()->EndUpdate();
  // Runs on each node of the subtree whose count reaches zero, after its children have been
  // lowered.
  if (FUpdating == 0) Realign();
}

}  // namespace vg
