// Popups: opening in a window of their own or as an overlay, placement,
// closing with the "IsOpen" animations, modal runs, the list of open
// popups and its activation rules; popup items and message popups.
#include "ui/core/vg_popup.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/rtl/Filer.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_ani.h"
#include "ui/core/vg_designframe.h"
#include "ui/core/vg_effects.h"
#include "ui/core/vg_scene.h"
#include "ui/core/vg_textforms.h"

RTL_DEFINE_CLASS(vg::TvgPopup)
RTL_DEFINE_CLASS(vg::TvgPopupItem)
RTL_DEFINE_CLASS(vg::TvgMessagePopup)

namespace vg {

namespace {

// The Escape key code that DialogKey compares against; zeroing the key after a match keeps other
// handlers from seeing it.
constexpr std::uint16_t kEscape = 27;
// Interval in milliseconds of the timer that re-runs ApplyPlacement for window popups that follow
// their parent.
constexpr std::uint32_t kFollowMs = 10;
// Modal result used when a modal popup is closed without a result of its own, and when a modal run
// ends because the popup or the application goes away.
constexpr TvgModalResult kCancel = 2;

// Set through vgSetPopupPlatform. While it is null, Popup opens overlays only, and cursor or
// work-area placement is skipped.
IvgPopupPlatform* g_platform = nullptr;

// Popups opened without StaysOpen, in opening order. Popup appends and ClosePopup erases.
// WindowDeactivated compares positions in this list to tell earlier popups from later ones.
std::vector<TvgPopup*>& OpenList() {
  static std::vector<TvgPopup*> list;
  return list;
}

// An all-zero rectangle means no placement rectangle was given, so a table placement is measured
// from the target's own box.
bool IsEmptyRect(const TvgRect& r) { return r.Left == 0 && r.Top == 0 && r.Right == 0 && r.Bottom == 0; }

// Depends on enum order: every placement up to vgPlacementRightCenter is computed by
// vgPlacementPoint. ApplyPlacement handles the others, and only for window popups.
bool IsTablePlacement(TvgPlacement placement) { return placement <= vgPlacementRightCenter; }

int RoundInt(float value) { return int(rtl::Round(value)); }

TvgPoint Truncated(TvgPoint p) { return {std::trunc(p.X), std::trunc(p.Y)}; }

}  // namespace

void vgSetPopupPlatform(IvgPopupPlatform* platform) { g_platform = platform; }
IvgPopupPlatform* vgPopupPlatform() { return g_platform; }

const std::vector<TvgPopup*>& OpenPopups() { return OpenList(); }

// Iterates over a copy because ClosePopup erases from the live list. It goes newest first and
// re-checks membership, since closing one popup or running its OnClosePopup handler can already
// have closed a later entry.
void CloseAllPopups() {
  std::vector<TvgPopup*> popups = OpenList();
  for (auto it = popups.rbegin(); it != popups.rend(); ++it)
    if (std::find(OpenList().begin(), OpenList().end(), *it) != OpenList().end()) (*it)->ClosePopup();
}

// ----- placement

TvgPoint vgPlacementPoint(TvgPlacement placement, float w, float h, bool hasTarget, float tw, float th,
                          const TvgRect& r, float ho, float vo) {
  // With a rectangle, or with no target, the result is in the rectangle's coordinates. Otherwise
  // it is relative to the target's top-left. Example for Bottom with a target 100x20 and offsets 5
  // and 2: the second switch gives (5, 22).
  const bool hasRect = !IsEmptyRect(r);
  const float rw = r.Right - r.Left, rh = r.Bottom - r.Top;
  // Only vgPlacementCenter uses this. Example: a rectangle 100 wide, a popup 40 wide and zero
  // offsets give X = Left + 30.
  const TvgPoint center{r.Left + (rw - w) / 2 + ho, r.Top + (rh - h) / 2 + vo};
  if (!hasTarget || hasRect) {
    switch (placement) {
      case vgPlacementBottom: return {r.Left + ho, r.Bottom + vo};
      case vgPlacementTop: return {r.Left + ho, r.Top - h - vo};
      case vgPlacementLeft:
      case vgPlacementLeftCenter: return {r.Left - w - ho, r.Top + vo};
      case vgPlacementRight:
      case vgPlacementRightCenter: return {r.Right + ho, r.Top + vo};
      case vgPlacementCenter: return center;
      case vgPlacementBottomCenter:
        // A target centres the popup under the rectangle. Without one this falls back to the plain
        // Bottom position.
        return hasTarget ? TvgPoint{(r.Left + r.Right) / 2 - w / 2 + ho, r.Bottom + vo}
                         : TvgPoint{r.Left + ho, r.Bottom + vo};
      case vgPlacementTopCenter:
        return hasTarget ? TvgPoint{(r.Left + r.Right) / 2 - w / 2 + ho, r.Top - h - vo}
                         : TvgPoint{r.Left + ho, r.Top - h - vo};
      // Any other placement gets the rectangle's top-left without offsets.
      default: return {r.Left, r.Top};
    }
  }
  switch (placement) {
    case vgPlacementBottom: return {ho, th + vo};
    case vgPlacementTop: return {ho, -h - vo};
    case vgPlacementLeft: return {-w - ho, vo};
    case vgPlacementRight: return {tw + ho, vo};
    case vgPlacementCenter: return {(tw - w) / 2 + ho, (th - h) / 2 + vo};
    case vgPlacementBottomCenter: return {tw / 2 + ho - w / 2, th + vo};
    case vgPlacementTopCenter: return {tw / 2 + ho - w / 2, -h - vo};
    case vgPlacementLeftCenter: return {-w - ho, th / 2 + vo - h / 2};
    case vgPlacementRightCenter: return {tw + ho, th / 2 + vo - h / 2};
    default: return {0, 0};
  }
}

// Moves the window, never resizes it. Example: a window 300 wide at Left 900 in a work area ending
// at 1024 is moved to Left 724.
TvgRect vgClampToWorkArea(const TvgRect& window, const TvgRect& workArea) {
  TvgRect r = window;
  const float w = vgRectWidth(r), h = vgRectHeight(r);
  if (r.Right > workArea.Right) r.Left = workArea.Right - w;
  if (r.Bottom > workArea.Bottom) r.Top = workArea.Bottom - h;
  // A window larger than the work area keeps its top-left corner on it.
  if (w > vgRectWidth(workArea) && r.Left < workArea.Left) r.Left = workArea.Left;
  if (h > vgRectHeight(workArea) && r.Top < workArea.Top) r.Top = workArea.Top;
  r.Right = r.Left + w;
  r.Bottom = r.Top + h;
  return r;
}

// ----- TvgPopup

TvgPopup::TvgPopup(rtl::TComponent* owner) : TvgControl(owner), FPlacementRectangle(new TvgBounds) {
  // Starts hidden. OpenInWindow and OpenAsOverlay make it visible, and ClosePopup hides it again.
  SetVisibleSilently(false);
  FCanFocused = true;
}

TvgPopup::~TvgPopup() {
  // Set before ClosePopup so the close skips the animations, the return to the saved parent and
  // the focus restore.
  FDestroying = true;
  if (FIsOpen || FPopupWindow || FPopupLayout) ClosePopup();
  Unwatch(FPlacementTarget);
  TearDown();
}

void TvgPopup::BeforeDestruction() {
  FDestroying = true;
  if (FIsOpen || FPopupWindow || FPopupLayout) ClosePopup();
  inherited::BeforeDestruction();
}

// TvgMessagePopup republishes StaysOpen and DragWithParent with default true, matching its
// constructor.
void TvgPopup::Publish(rtl::TPublisher<TvgPopup>& p) {
  using T = TvgPopup;
  p.Property("Visible", &T::Visible, &T::SetVisible).Default(false);
  p.Property("IsOpen", &T::IsOpen, &T::SetIsOpen).Default(false);
  p.Property("StaysOpen", &T::StaysOpen, &T::SetStaysOpen).Default(false);
  p.Property("Placement", &T::Placement, &T::SetPlacement).Default(vgPlacementBottom);
  p.Property("PlacementTarget", &T::PlacementTarget, &T::SetPlacementTarget);
  p.Property("PlacementRectangle", &T::PlacementRectangle, &T::SetPlacementRectangle);
  p.Property("HorizontalOffset", &T::HorizontalOffset, &T::SetHorizontalOffset);
  p.Property("VerticalOffset", &T::VerticalOffset, &T::SetVerticalOffset);
  p.Property("DragWithParent", &T::DragWithParent, &T::SetDragWithParent).Default(false);
  p.Property("Style", &T::Style, &T::SetStyle);
  p.Property("OnClosePopup", &T::OnClosePopup);
}

// One node can fill several roles here (placement target, saved parent, saved focus). Unwatch
// therefore keeps the free notification while any of those fields still points at the node.
// Callers clear or replace the field first, then call Unwatch.
void TvgPopup::Watch(TvgObject* node) {
  if (node) FreeNotification(node);
}

void TvgPopup::Unwatch(TvgObject* node) {
  if (node && node != FPlacementTarget && node != FSaveParent && node != FSaveFocused) RemoveFreeNotification(node);
}

// Removal clears each field that named the departing component, so later calls never reach a freed
// object.
void TvgPopup::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  inherited::Notification(component, operation);
  if (operation != rtl::opRemove) return;
  if (component == FPlacementTarget) FPlacementTarget = nullptr;
  if (component == FSaveParent) FSaveParent = nullptr;
  if (component == FSaveFocused) FSaveFocused = nullptr;
  if (component == FStyle) FStyle = nullptr;
}

void TvgPopup::SetPlacementTarget(TvgVisualObject* value) {
  if (value == FPlacementTarget) return;
  // The field is swapped before Unwatch; otherwise Unwatch would still see the old node as the
  // target and keep watching it.
  TvgVisualObject* old = std::exchange(FPlacementTarget, value);
  Unwatch(old);
  Watch(value);
}

void TvgPopup::SetStyle(TvgResources* value) {
  if (value == FStyle) return;
  if (FStyle) RemoveFreeNotification(FStyle);
  FStyle = value;
  if (FStyle) FreeNotification(FStyle);
}

// Ignored at design time. FIsOpen is set before Popup runs, and Popup may reset it to false while
// a close animation is running.
void TvgPopup::SetIsOpen(bool value) {
  if (value == FIsOpen) return;
  IvgScene* scene = GetScene();
  if (scene && scene->GetDesignTime()) return;
  FIsOpen = value;
  if (value)
    Popup();
  else
    ClosePopup();
}

// A window popup keeps its own copy of the result; the PopupModal loop reads it back from the
// window after each event.
void TvgPopup::SetModalResult(TvgModalResult value) {
  FModalResult = value;
  if (FPopupWindow) FPopupWindow->SetModalResult(value);
}

// While the popup is open its parent is the window scene or the click catcher, so the saved parent
// stands in for the real one.
TvgVisualObject* TvgPopup::Target() {
  if (FPlacementTarget) return FPlacementTarget;
  TvgObject* parent = FPopupWindow || FPopupLayout ? FSaveParent : Parent();
  return parent && parent->IsVisual() ? parent->Visual() : nullptr;
}

IvgScene* TvgPopup::OwnerScene() {
  if (TvgVisualObject* target = Target(); target && target->GetScene()) return target->GetScene();
  if (FPopupWindow || FPopupLayout) return FSaveParent ? FSaveParent->GetScene() : nullptr;
  return GetScene();
}

// ----- opening

void TvgPopup::Popup() {
  // A request to open during a close animation is dropped, and the flag is reset so a later
  // SetIsOpen(true) is not ignored as a no-op.
  if (FAnimating) {
    FIsOpen = false;
    return;
  }
  // A second Popup on a window popup closes it. On an overlay popup it does nothing.
  if (FPopupWindow) {
    ClosePopup();
    return;
  }
  if (FPopupLayout) return;
  // Saved because OpenInWindow overwrites Scale; CloseWindow restores it.
  FSaveScale = Scale()->GetPoint();
  FSaveParent = Parent();
  Watch(FSaveParent);
  if (FPlacementScene == vgPlacementSceneNew && g_platform)
    OpenInWindow();
  else
    OpenAsOverlay();
  // StaysOpen popups stay out of the list, so CloseAllPopups and the activation rules never close
  // them.
  if (!FStaysOpen) OpenList().push_back(this);
  FIsOpen = true;
  ApplyTriggerEffect(this, "IsOpen");
  StartTriggerAnimation(this, "IsOpen");
  // Only window popups that both stay open and drag with their parent follow it, by re-placing on
  // a timer.
  if (FPopupWindow && FDragWithParent && FStaysOpen) StartFollowing();
  FShown = false;
  // FShown turns true one tick later, and the window is shown only then. RunCloseAnimations checks
  // FShown to decide whether to wait for the animations.
  FShownTimer = vgStartOneShot(1, [this] { Shown(); });
}

void TvgPopup::Shown() {
  FShownTimer.reset();
  FShown = true;
  if (FPopupWindow) FPopupWindow->Show();
}

void TvgPopup::StartFollowing() {
  FDragTimer = vgAniClock().StartTimer(kFollowMs, [this] { ApplyPlacement(); });
}

void TvgPopup::OpenInWindow() {
  IvgScene* ownerScene = OwnerScene();
  FPopupWindow = g_platform->CreateWindow(*this, ownerScene);
  const TvgMatrix m = GetAbsoluteMatrix();
  // The window is sized in device pixels from the absolute matrix, and Scale takes the same
  // factors. Example: Width 100 at m11 1.5 gives a window 150 wide.
  const int width = RoundInt(m.m11 * Width()), height = RoundInt(m.m22 * Height());
  Scale()->SetPoint({m.m11, m.m22});
  TvgCustomScene& scene = FPopupWindow->Scene();
  scene.SetTransparency(true);
  // Without a style of its own, the popup uses the owner scene's style.
  scene.SetStyle(FStyle ? FStyle : ownerScene ? ownerScene->GetStyle() : nullptr);
  scene.SetBounds(0, 0, width, height);
  FPopupWindow->SetBounds(0, 0, width, height);
  // Runs before the popup joins the window scene. Once it belongs to that scene, cursor placements
  // return early, so the cursor is read only at opening.
  ApplyPlacement();
  SetVisible(true);
  scene.AddObject(this);
  scene.SetActiveControl(this);
  UpdateResource();
  SetFocus();
}

void TvgPopup::OpenAsOverlay() {
  IvgScene* scene = OwnerScene();
  TvgObject* root = scene ? scene->GetRoot() : nullptr;
  // A catcher covering the root (vaContents). It takes hits only for popups that do not stay open,
  // so a click outside closes them; clicks pass through for StaysOpen popups.
  FPopupLayout = new TvgVisualObject(nullptr);
  FPopupLayout->SetStored(false);
  FPopupLayout->SetHitTest(!FStaysOpen);
  FPopupLayout->OnClick = [this](rtl::TObject*) {
    if (FIsOpen && !FStaysOpen) ClosePopup();
  };
  if (root) FPopupLayout->SetParent(root);
  FPopupLayout->SetAlign(vaContents);
  // Remembered so CloseOverlay can give the focus back.
  FSaveFocused = scene ? scene->GetFocused() : nullptr;
  Watch(FSaveFocused);
  FPopupLayout->AddObject(this);
  ApplyPlacement();
  SetVisible(true);
  UpdateResource();
  BringToFront();
  SetCanFocused(true);
  SetFocus();
}

// ----- placement

void TvgPopup::PlaceWindow(TvgPoint screen, bool clamp) {
  // Keeps the window's size and moves its top-left to the screen point. The work area used for
  // clamping is the one the platform reports for that point.
  const TvgRect bounds = FPopupWindow->Bounds();
  TvgRect r{screen.X, screen.Y, screen.X + vgRectWidth(bounds), screen.Y + vgRectHeight(bounds)};
  if (clamp && g_platform) r = vgClampToWorkArea(r, g_platform->WorkArea(screen));
  FPopupWindow->SetBounds(int(r.Left), int(r.Top), int(vgRectWidth(r)), int(vgRectHeight(r)));
}

void TvgPopup::ApplyPlacement() {
  TvgVisualObject* target = Target();
  const TvgRect rect = FPlacementRectangle->GetRect();
  if (!IsTablePlacement(FPlacement)) {
    if (!FPopupWindow) return;
    if (FPlacement == vgPlacementAbsolute) {
      // Absolute uses the rounded top-left of the rectangle as screen coordinates, without
      // clamping.
      PlaceWindow({float(RoundInt(rect.Left)), float(RoundInt(rect.Top))}, false);
      return;
    }
    // Not moved once the window shows the popup (IsOpen is already set
    // while a popup opens through SetIsOpen).
    if (GetScene() == &FPopupWindow->Scene() || !g_platform) return;
    TvgPoint cursor = g_platform->CursorPos();
    // MouseCenter centres the popup on the cursor horizontally. Example: Width 120 puts the left
    // edge 60 pixels left of the cursor.
    if (FPlacement == vgPlacementMouseCenter) cursor.X -= float(RoundInt(Width() / 2));
    PlaceWindow(cursor, target != nullptr);
    return;
  }
  // Table placements go through vgPlacementPoint; a result relative to the target is converted to
  // absolute coordinates, then truncated.
  TvgPoint p = vgPlacementPoint(FPlacement, Width(), Height(), target != nullptr, target ? target->Width() : 0,
                                target ? target->Height() : 0, rect, FHorizontalOffset, FVerticalOffset);
  if (target) p = target->LocalToAbsolute(p);
  p = Truncated(p);
  if (FPopupWindow) {
    if (target) {
      IvgScene* scene = OwnerScene();
      // Absolute coordinates become screen coordinates through the owner scene. Without a target,
      // the rectangle's coordinates are already treated as screen ones.
      if (scene) p = scene->LocalToScreen(p);
      p = {float(RoundInt(p.X)), float(RoundInt(p.Y))};
    }
    PlaceWindow(p, true);
    return;
  }
  // The overlay's position is relative to its parent (the catcher), so the absolute point is
  // converted back.
  if (TvgObject* parent = Parent(); parent && parent->IsVisual()) p = parent->Visual()->AbsoluteToLocal(p);
  Position()->SetPoint(p);
}

// ----- closing

void TvgPopup::RunCloseAnimations() {
  // A popup that was shown waits for its closing animations. During that wait it may be destroyed,
  // which ClosePopup detects through its alive token.
  ApplyTriggerEffect(this, "IsOpen");
  if (FShown) {
    StartTriggerAnimationWait(this, "IsOpen");
    return;
  }
  // Never on screen: the animations jump to their end.
  StartTriggerAnimation(this, "IsOpen");
  StopTriggerAnimation(this);
}

void TvgPopup::ClosePopup() {
  // FAnimating guards against re-entry during the closing animations. A popup that is not open
  // returns here.
  if (FAnimating || (!FPopupWindow && !FPopupLayout)) return;
  // A modal run only gets a cancel result here. The PopupModal loop then clears FModal and calls
  // ClosePopup again to do the real close.
  if (FModal && FModalResult == 0) {
    SetModalResult(kCancel);
    return;
  }
  // The token expires if the popup is destroyed while the animations run; ClosePopup then returns
  // without touching members.
  std::weak_ptr<bool> alive = FAlive;
  FDragTimer.reset();
  FShownTimer.reset();
  FAnimating = true;
  FIsOpen = false;
  if (!FDestroying && !IsDestroying()) {
    RunCloseAnimations();
    if (alive.expired()) return;
  }
  SetVisible(false);
  if (FPopupWindow)
    CloseWindow();
  else
    CloseOverlay();
  FAnimating = false;
  // The field is cleared before Unwatch, which skips nodes still held in a field.
  TvgObject* saved = std::exchange(FSaveParent, nullptr);
  Unwatch(saved);
  // OnClosePopup fires last, after the popup has left the open list and its state is cleared.
  std::erase(OpenList(), this);
  OnClosePopup(this);
}

// A popup being destroyed stays where it is; one whose parent goes too
// (the tree is torn down) does not go back to it either.
bool TvgPopup::ReturnsToSavedParent() const {
  return !FDestroying && FSaveParent && !FSaveParent->ComponentState().Contains(rtl::csDestroying);
}

void TvgPopup::CloseWindow() {
  FPopupWindow->Scene().RemoveObject(this);
  FPopupWindow->Hide();
  // Without a platform, the reset destroys the window here.
  if (g_platform) g_platform->ReleaseWindow(std::move(FPopupWindow));
  FPopupWindow.reset();
  Scale()->SetPoint(FSaveScale);
  if (ReturnsToSavedParent()) SetParent(FSaveParent);
}

void TvgPopup::CloseOverlay() {
  // A popup without a parent of its own leaves the catcher, which is freed.
  if (ReturnsToSavedParent())
    SetParent(FSaveParent);
  else if (!FSaveParent && !FDestroying && Parent() == FPopupLayout)
    SetParent(nullptr);
  // Focus goes back to the control that had it before opening, unless the popup is being
  // destroyed.
  if (TvgVisualObject* focused = std::exchange(FSaveFocused, nullptr)) {
    Unwatch(focused);
    if (!FDestroying) focused->SetFocus();
  }
  // The catcher may be in its own click handler: hidden and detached now,
  // freed from a timer (unless it is being destroyed already).
  TvgVisualObject* layout = std::exchange(FPopupLayout, nullptr);
  if (layout->ComponentState().Contains(rtl::csDestroying)) return;
  layout->SetVisible(false);
  layout->SetParent(nullptr);
  layout->Release();
}

// ----- modal runs

TvgModalResult TvgPopup::PopupModal() {
  // The same guards as Popup. On a window popup, a running modal loop is ended with kCancel; a
  // non-modal one is closed. Both cases return 0.
  if (FAnimating) {
    FIsOpen = false;
    return 0;
  }
  if (FPopupWindow) {
    if (FModal) {
      SetModalResult(kCancel);
      FModal = false;
    } else {
      ClosePopup();
    }
    return 0;
  }
  Popup();
  SetModalResult(0);
  FModal = true;
  std::weak_ptr<bool> alive = FAlive;
  // Pumps events until a nonzero result or until FModal is cleared. Application shutdown forces
  // kCancel. Window popups are re-placed after every event and take their result from the window.
  do {
    vgAniClock().WaitForEvent();
    if (alive.expired()) return kCancel;
    if (vgPopupPlatform() && vgPopupPlatform()->Terminated()) SetModalResult(kCancel);
    if (FPopupWindow) {
      ApplyPlacement();
      FModalResult = FPopupWindow->ModalResult();
    }
  } while (FModalResult == 0 && FModal);
  // Cleared first; otherwise ClosePopup would only set kCancel and return.
  FModal = false;
  ClosePopup();
  return FModalResult;
}

// ----- keys and activation

void TvgPopup::Paint() {
  inherited::Paint();
  if (vgPaintsDesignFrame(*this))
    if (TvgCanvas* canvas = GetCanvas()) vgDrawDesignFrame(*this, *canvas);
}

void TvgPopup::DialogKey(std::uint16_t& key, TvgShiftState shift) {
  inherited::DialogKey(key, shift);
  // Escape closes an open popup that does not stay open and consumes the key.
  if (key == kEscape && FIsOpen && !FStaysOpen) {
    SetIsOpen(false);
    key = 0;
  }
}

// Activating a popup that is later in the list than this one keeps this one open. Activating an
// earlier one closes it. Example: with A, B and C open, activating A closes B and C. Activating a
// popup missing from the list does nothing; activating none or a StaysOpen popup closes every
// popup in the list.
void TvgPopup::WindowDeactivated(TvgPopup* activated) {
  if (FStaysOpen || activated == this) return;
  if (activated && !activated->StaysOpen()) {
    const auto& list = OpenList();
    const auto other = std::find(list.begin(), list.end(), activated);
    if (other == list.end()) return;
    const auto self = std::find(list.begin(), list.end(), this);
    if (other < self) ClosePopup();
    return;
  }
  CloseAllPopups();
}

// ----- TvgPopupItem

TvgPopupItem::TvgPopupItem(rtl::TComponent* owner) : TvgControl(owner) {
  // The item owns a hidden, locked, unstored popup placed against itself. AddObject sends later
  // children into that popup.
  FPopup = new TvgPopup(this);
  FPopup->SetStored(false);
  FPopup->SetLocked(true);
  FPopup->SetDesignHide(true);
  FPopup->SetPlacementTarget(this);
  FPopup->OnClosePopup = [this](rtl::TObject* sender) { PopupClosed(sender); };
  inherited::AddObject(FPopup);
}

TvgPopupItem::~TvgPopupItem() { TearDown(); }

void TvgPopupItem::Publish(rtl::TPublisher<TvgPopupItem>& p) {
  using T = TvgPopupItem;
  p.Property("Placement", &T::Placement, &T::SetPlacement).Default(vgPlacementBottom);
  p.Property("HorizontalOffset", &T::HorizontalOffset, &T::SetHorizontalOffset);
  p.Property("VerticalOffset", &T::VerticalOffset, &T::SetVerticalOffset);
}

void TvgPopupItem::AddObject(TvgObject* child) {
  // The item keeps only the popup, its resource link, effects and animations; every other child
  // goes into the popup.
  const bool own = !FPopup || child == FPopup || child == ResourceLink() ||
                   child->InheritsFrom(TvgEffect::StaticClass()) || child->InheritsFrom(TvgAnimation::StaticClass());
  if (own)
    inherited::AddObject(child);
  else
    FPopup->AddObject(child);
}

// The popup's stored children are reported as the item's own, and AddObject routes them back into
// the popup when they are read.
void TvgPopupItem::GetChildren(const rtl::TGetChildProc& proc, rtl::TComponent* root) {
  inherited::GetChildren(proc, root);
  if (FPopup)
    for (TvgObject* child : FPopup->Children())
      if (child->Stored()) proc(child);
}

void TvgPopupItem::DefineProperties(rtl::TFiler& filer) {
  inherited::DefineProperties(filer);
  // Streams only the popup's size as a rectangle string. Reading keeps the popup's current
  // position.
  filer.DefineProperty(
      "PopupSize",
      [this](rtl::TReader& reader) {
        const TvgRect r = vgStringToRect(reader.ReadString());
        FPopup->SetBounds(FPopup->Position()->X(), FPopup->Position()->Y(), vgRectWidth(r), vgRectHeight(r));
      },
      [this](rtl::TWriter& writer) { writer.WriteString(vgRectToString(FPopup->GetLocalRect())); }, true);
}

// Pushes the item's placement settings into the popup. The setters, Realign and MouseEnter call it
// so the popup never opens with stale values.
void TvgPopupItem::CopyPlacement() {
  FPopup->SetPlacement(FPlacement);
  FPopup->SetHorizontalOffset(FHorizontalOffset);
  FPopup->SetVerticalOffset(FVerticalOffset);
}

void TvgPopupItem::SetPlacement(TvgPlacement value) {
  if (value == FPlacement) return;
  FPlacement = value;
  CopyPlacement();
}

void TvgPopupItem::SetHorizontalOffset(float value) {
  if (value == FHorizontalOffset) return;
  FHorizontalOffset = value;
  CopyPlacement();
}

void TvgPopupItem::SetVerticalOffset(float value) {
  if (value == FVerticalOffset) return;
  FVerticalOffset = value;
  CopyPlacement();
}

void TvgPopupItem::Realign() {
  inherited::Realign();
  if (!FPopup) return;
  CopyPlacement();
  IvgScene* scene = GetScene();
  // At design time a popup that is shown in the designer is re-placed on each realign.
  if (scene && scene->GetDesignTime() && !FPopup->DesignHide()) FPopup->ApplyPlacement();
}

void TvgPopupItem::DesignClick() {
  // Toggles the popup's design visibility; it is locked while hidden.
  const bool hide = !FPopup->DesignHide();
  FPopup->SetDesignHide(hide);
  FPopup->SetLocked(hide);
  Realign();
  Repaint();
}

void TvgPopupItem::MouseEnter() {
  inherited::MouseEnter();
  if (FPopup->IsOpen()) return;
  CopyPlacement();
  FPopup->SetIsOpen(true);
}

// Window popups are tested in screen coordinates, overlays in scene coordinates. With no platform
// this returns false, so MouseLeave closes the popup.
bool TvgPopupItem::CursorOverPopupOrItem() {
  if (IvgPopupWindow* window = FPopup->PopupWindow()) {
    if (!g_platform) return false;
    const TvgPoint cursor = g_platform->CursorPos();
    return vgPtInRect(cursor, window->Bounds());
  }
  IvgScene* scene = GetScene();
  if (!scene) return false;
  const TvgPoint mouse = scene->GetMousePos();
  return FPopup->PointInObject(mouse.X, mouse.Y) || PointInObject(mouse.X, mouse.Y);
}

void TvgPopupItem::MouseLeave() {
  inherited::MouseLeave();
  if (FPopup->IsOpen() && !CursorOverPopupOrItem()) FPopup->SetIsOpen(false);
}

// Nested popup items get a MouseLeave, which closes their own popups unless the cursor is over
// them.
void TvgPopupItem::PopupClosed(rtl::TObject*) {
  std::vector<TvgObject*> nodes;
  FPopup->AddObjectsToList(nodes);
  for (TvgObject* node : nodes)
    if (node != FPopup && node->InheritsFrom(TvgPopupItem::StaticClass())) static_cast<TvgPopupItem*>(node)->MouseLeave();
}

// ----- TvgMessagePopup

TvgMessagePopup::TvgMessagePopup(rtl::TComponent* owner) : TvgPopup(owner) {
  SetStaysOpen(true);
  SetDragWithParent(true);
}

void TvgMessagePopup::Publish(rtl::TPublisher<TvgMessagePopup>& p) {
  using T = TvgMessagePopup;
  p.Property("StaysOpen", &T::StaysOpen, &T::SetStaysOpen).Default(true);
  p.Property("DragWithParent", &T::DragWithParent, &T::SetDragWithParent).Default(true);
  p.Property("DisableScene", &T::DisableScene, &T::SetDisableScene).Default(true);
}

// With a target, the offset centres the popup on it. Example: a target 200 wide and a popup 120
// wide give an offset of 40. Without one, the rectangle becomes a zero-height strip at the owner
// scene's screen origin and the offset centres across the scene's width.
void TvgMessagePopup::ApplyPlacement() {
  if (TvgVisualObject* target = PlacementTarget()) {
    SetHorizontalOffset((target->Width() - Width()) / 2);
  } else if (auto* scene = dynamic_cast<TvgCustomScene*>(OwnerScene())) {
    const TvgPoint origin = scene->LocalToScreen({0, 0});
    TvgBounds* r = PlacementRectangle();
    r->SetLeft(origin.X);
    r->SetTop(origin.Y);
    r->SetRight(origin.X + Width());
    r->SetBottom(origin.Y);
    SetHorizontalOffset((float(scene->Width()) - Width()) / 2);
  }
  inherited::ApplyPlacement();
}

TvgModalResult TvgMessagePopup::PopupModal() {
  IvgScene* scene = OwnerScene();
  // Only with DisableScene and a visual root is the scene root disabled during the run; otherwise
  // this is a plain modal run.
  TvgObject* root = FDisableScene && scene ? scene->GetRoot() : nullptr;
  TvgVisualObject* visualRoot = root && root->IsVisual() ? root->Visual() : nullptr;
  if (!visualRoot) return inherited::PopupModal();
  const bool wasEnabled = visualRoot->Enabled();
  visualRoot->SetEnabled(false);
  TvgModalResult result = 0;
  try {
    result = inherited::PopupModal();
  } catch (...) {
    // The root's earlier enabled state comes back both on return and when the run throws.
    visualRoot->SetEnabled(wasEnabled);
    throw;
  }
  visualRoot->SetEnabled(wasEnabled);
  return result;
}

void RegisterPopupClasses() {
  static bool registered = false;
  // Registers the popup classes once; later calls return at once.
  if (std::exchange(registered, true)) return;
  RegisterVGObjects("Popup", {TvgPopup::StaticClass(), TvgPopupItem::StaticClass(),
                              TvgMessagePopup::StaticClass()});
}

}  // namespace vg
