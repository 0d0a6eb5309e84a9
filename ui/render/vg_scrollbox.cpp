// Scroll boxes: the content node, the bars' binding and their two-pass
// settling, wheel, drag and fling scrolling.
#include "ui/render/vg_scrollbox.h"

#include <utility>

#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_effects.h"

// Gives each of these classes its run-time class record, used through StaticClass.
RTL_DEFINE_CLASS(vg::TvgScrollContent)
RTL_DEFINE_CLASS(vg::TvgScrollBox)
RTL_DEFINE_CLASS(vg::TvgVertScrollBox)
RTL_DEFINE_CLASS(vg::TvgFramedScrollBox)
RTL_DEFINE_CLASS(vg::TvgFramedVertScrollBox)

namespace vg {

namespace {

// The duration given to each scroll animation.
constexpr float kScrollDuration = 0.7f;
// A fling moves the bar by seven times the last drag step.
constexpr float kFlingSteps = 7;
// A wheel delta is counted in notches of 120, each moving three SmallChange steps. For example, a
// delta of 120 with a SmallChange of 20 moves the value back by 60.
constexpr float kWheelNotch = 120;
constexpr float kWheelSteps = 3;

bool Shown(const TvgScrollBar* bar) { return bar && bar->Visible(); }

void HidePart(TvgObject* part) {
  if (part && part->IsVisual()) part->Visual()->SetVisible(false);
}

TvgVisualObject* VisualPart(TvgObject* part) { return part && part->IsVisual() ? part->Visual() : nullptr; }

}  // namespace

// ----- TvgScrollContent

TvgScrollContent::TvgScrollContent(rtl::TComponent* owner) : TvgContent(owner) {
  // The content node clips its children, is not stored, is locked and takes no hits itself.
  SetClipChildren(true);
  SetStored(false);
  SetLocked(true);
  SetHitTest(false);
}

// Returns the parent only when it is a TvgScrollBox, and null otherwise.
TvgScrollBox* TvgScrollContent::Box() const {
  TvgObject* parent = Parent();
  return parent && parent->InheritsFrom(TvgScrollBox::StaticClass()) ? static_cast<TvgScrollBox*>(parent) : nullptr;
}

// Children coming and going change the content bounds: the box settles
// its bars again.
void TvgScrollContent::AddObject(TvgObject* child) {
  inherited::AddObject(child);
  if (TvgScrollBox* box = Box()) {
    box->ContentAddObject(child);
    if (child->IsVisual()) box->Realign();
  }
}

void TvgScrollContent::RemoveObject(TvgObject* child) {
  TvgScrollBox* box = Box();
  // The box is told both before and after removal, and realigns only for visual children.
  if (box) box->ContentBeforeRemoveObject(child);
  inherited::RemoveObject(child);
  if (!box) return;
  box->ContentRemoveObject(child);
  if (child->IsVisual()) box->Realign();
}

// The clip is the layout's rectangle moved by the values of enabled bars, which is the visible
// window in content coordinates. For example, a horizontal value of 50 moves the clip's left edge
// to 50.
TvgRect TvgScrollContent::GetClipRect() {
  TvgScrollBox* box = Box();
  if (!box || !box->FContentLayout) return inherited::GetClipRect();
  TvgRect r = box->FContentLayout->GetLocalRect();
  const TvgScrollBar* h = box->FHScrollBar;
  const TvgScrollBar* v = box->FVScrollBar;
  vgOffsetRect(r, h && h->Enabled() ? h->Value() : 0, v && v->Enabled() ? v->Value() : 0);
  return r;
}

TvgRect TvgScrollContent::GetUpdateRect() {
  TvgScrollBox* box = Box();
  if (!box) return inherited::GetUpdateRect();
  // Never the box's update rectangle: that one unites its children's.
  return box->FContentLayout ? box->FContentLayout->GetUpdateRect() : box->GetAbsoluteRect();
}

TvgVisualObject* TvgScrollContent::ObjectByPoint(float x, float y) {
  TvgVisualObject* hit = inherited::ObjectByPoint(x, y);
  if (!hit || !Box()) return hit;
  // Hits outside the visible window are dropped, so children scrolled out of view take no clicks.
  return vgPtInRect(AbsoluteToLocal({x, y}), GetClipRect()) ? hit : nullptr;
}

void TvgScrollContent::Paint() {
  inherited::Paint();
  TvgScrollBox* box = Box();
  TvgCanvas* canvas = GetCanvas();
  if (!box || !canvas) return;
  // The box's ContentPaint draws after the children, in absolute coordinates, clipped to the
  // visible window.
  TvgSavedCanvasState state(*canvas);
  canvas->SetMatrix(GetAbsoluteMatrix());
  canvas->IntersectClipRect(GetClipRect());
  box->ContentPaint(*canvas, GetLocalRect());
}

// ----- TvgScrollBox

TvgScrollBox::TvgScrollBox(rtl::TComponent* owner) : TvgControl(owner) {
  SetAutoCapture(true);
  // FContent is assigned before SetParent, so AddObject sees the child is FContent and keeps it on
  // the box.
  FContent = new TvgScrollContent(this);
  FContent->SetParent(this);
}

TvgScrollBox::~TvgScrollBox() {
  // With FContent cleared, AddObject keeps every child on the box during teardown.
  FContent = nullptr;
  TearDown();
}

void TvgScrollBox::Publish(rtl::TPublisher<TvgScrollBox>& p) {
  using T = TvgScrollBox;
  p.Property("AutoHide", &T::AutoHide, &T::SetAutoHide).Default(true);
  p.Property("DisableMouseWheel", &T::DisableMouseWheel, &T::SetDisableMouseWheel).Default(false);
  p.Property("Animated", &T::Animated, &T::SetAnimated).Default(true);
  p.Property("ShowScrollBars", &T::ShowScrollBars, &T::SetShowScrollBars).Default(true);
  p.Property("ShowSizeGrip", &T::ShowSizeGrip, &T::SetShowSizeGrip).Default(false);
  p.Property("MouseTracking", &T::MouseTracking, &T::SetMouseTracking).Default(false);
  p.Property("UseSmallScrollBars", &T::UseSmallScrollBars, &T::SetUseSmallScrollBars).Default(false);
}

void TvgScrollBox::SetShowScrollBars(bool value) {
  if (value == FShowScrollBars) return;
  FShowScrollBars = value;
  Realign();
}

void TvgScrollBox::SetShowSizeGrip(bool value) {
  if (value == FShowSizeGrip) return;
  FShowSizeGrip = value;
  // The size grip and the small bars are chosen when the style is applied, so the resource is
  // updated again.
  UpdateResource();
}

void TvgScrollBox::SetUseSmallScrollBars(bool value) {
  if (value == FUseSmallScrollBars) return;
  FUseSmallScrollBars = value;
  UpdateResource();
}

void TvgScrollBox::AddObject(TvgObject* child) {
  // Children tagged "self", the content node, the style link, effects and animations stay on the
  // box, and every other child goes into the content.
  const bool staysOnBox = !FContent || child->TagString == "self" || child == FContent ||
                          child == ResourceLink() || child->InheritsFrom(TvgEffect::StaticClass()) ||
                          child->InheritsFrom(TvgAnimation::StaticClass());
  if (staysOnBox)
    inherited::AddObject(child);
  else
    FContent->AddObject(child);
}

// ----- style

TvgScrollBar* TvgScrollBox::BindBar(const char* name, bool vertical) {
  TvgObject* part = FindResource(name);
  // A part that is missing, or not a scroll bar, binds nothing.
  if (!part || !part->InheritsFrom(TvgScrollBar::StaticClass())) return nullptr;
  auto* bar = static_cast<TvgScrollBar*>(part);
  if (vertical)
    bar->OnChange = [this](rtl::TObject* sender) { VScrollChange(sender); };
  else
    bar->OnChange = [this](rtl::TObject* sender) { HScrollChange(sender); };
  bar->SetLocked(true);
  // Tag keeps the style's own alignment, recorded the first time while Tag is 0, and
  // SettledPlacement restores it from there.
  if (bar->Tag() == 0) bar->SetTag(static_cast<std::intptr_t>(bar->Align()));
  return bar;
}

void TvgScrollBox::ApplyStyle() {
  inherited::ApplyStyle();
  if (TvgVisualObject* grip = VisualPart(FindResource("sizegrip"))) grip->SetVisible(FShowSizeGrip);
  FVScrollBar = FHScrollBar = nullptr;
  // The small bars are used only if both are found; otherwise the regular bars are bound and the
  // small ones hidden.
  if (FUseSmallScrollBars) {
    FVScrollBar = BindBar("vsmallscrollbar", true);
    FHScrollBar = BindBar("hsmallscrollbar", false);
  }
  if (FVScrollBar && FHScrollBar) {
    HidePart(FindResource("vscrollbar"));
    HidePart(FindResource("hscrollbar"));
  } else {
    FVScrollBar = BindBar("vscrollbar", true);
    FHScrollBar = BindBar("hscrollbar", false);
    HidePart(FindResource("vsmallscrollbar"));
    HidePart(FindResource("hsmallscrollbar"));
  }
  FContentLayout = VisualPart(FindResource("content"));
  Realign();
  // The animations belonged to the bars of the previous style; fresh ones are made on demand by
  // ScrollAnimation.
  FHScrollAni = FVScrollAni = nullptr;
}

void TvgScrollBox::FreeStyle() {
  inherited::FreeStyle();
  // The animations are children of the bars, which go with the style.
  FHScrollAni = FVScrollAni = nullptr;
  FContentLayout = nullptr;
  FHScrollBar = FVScrollBar = nullptr;
}

// ----- scrolling

void TvgScrollBox::HScrollChange(rtl::TObject*) {
  if (!FContentLayout || !FHScrollBar) return;
  const float value = FHScrollBar->Value();
  // The content is placed at the layout's position less the value, with the value ignored for a
  // hidden bar. For example, a layout X of 4 and a value of 30 give a content X of -26.
  // FScrollDesign keeps the value for the next bar pass.
  FContent->Position()->SetX(FContentLayout->Position()->X() - (FHScrollBar->Visible() ? value : 0));
  FScrollDesign.X = value;
}

void TvgScrollBox::VScrollChange(rtl::TObject*) {
  if (!FContentLayout || !FVScrollBar) return;
  const float value = FVScrollBar->Value();
  FContent->Position()->SetY(FContentLayout->Position()->Y() - (FVScrollBar->Visible() ? value : 0));
  FScrollDesign.Y = value;
}

void TvgScrollBox::ScrollTo(float dx, float dy) {
  // A positive delta lowers the value, moving towards the start; SetValue clamps the result.
  if (Shown(FVScrollBar)) FVScrollBar->SetValue(FVScrollBar->Value() - dy);
  if (Shown(FHScrollBar)) FHScrollBar->SetValue(FHScrollBar->Value() - dx);
}

void TvgScrollBox::Centre() {
  // Centres between 0 and Max less ViewportSize, without Min. For example, Max 500 with
  // ViewportSize 100 gives 200.
  if (Shown(FVScrollBar)) FVScrollBar->SetValue((FVScrollBar->Max() - FVScrollBar->ViewportSize()) / 2);
  if (Shown(FHScrollBar)) FHScrollBar->SetValue((FHScrollBar->Max() - FHScrollBar->ViewportSize()) / 2);
}

// Returns 0 for a bar that is missing or hidden.
float TvgScrollBox::VScrollBarValue() const { return Shown(FVScrollBar) ? FVScrollBar->Value() : 0; }
float TvgScrollBox::HScrollBarValue() const { return Shown(FHScrollBar) ? FHScrollBar->Value() : 0; }

TvgRect TvgScrollBox::ContentRect() {
  return FContentLayout ? FContentLayout->GetParentedRect() : GetLocalRect();
}

float TvgScrollBox::ClientWidth() { return FContentLayout ? FContentLayout->Width() : Width(); }
float TvgScrollBox::ClientHeight() { return FContentLayout ? FContentLayout->Height() : Height(); }

// ----- realignment

TvgRect TvgScrollBox::GetContentBounds() {
  // The bounds always contain the view's own rectangle, extended by every visible child.
  if (!FContent || !FContentLayout) return {0, 0, Width(), Height()};
  TvgRect r = FContentLayout->GetLocalRect();
  for (TvgObject* child : FContent->Children())
    if (child->IsVisual() && child->Visual()->Visible()) r = vgUnionRect(r, child->Visual()->GetParentedRect());
  return r;
}

void TvgScrollBox::RealignContent(const TvgRect& rect) {
  FContent->SetBounds(rect.Left, rect.Top, vgRectWidth(rect), vgRectHeight(rect));
  FContent->RecalcUpdateRect();
}

void TvgScrollBox::Realign() {
  if (IsDestroying()) return;
  inherited::Realign();
  RealignBars();
}

void TvgScrollBox::RealignBars() {
  // Nothing is done while loading, updating or already inside this method, since the bars' own
  // changes lead back to Realign.
  if (IsDestroying() || IsLoading() || !FContentLayout || FRealigning || Updating() > 0) return;
  FRealigning = true;
  try {
    // If the settled bars only keep each other shown, they are hidden and the pass is run again
    // from no bars.
    if (BarsHoldEachOther(SettledBarPass())) {
      HideBars();
      SettledBarPass();
    }
  } catch (...) {
    FRealigning = false;
    throw;
  }
  FRealigning = false;
}

TvgRect TvgScrollBox::SettledBarPass() {
  const TvgRect view = FContentLayout->GetLocalRect();
  const TvgRect content = BarPass();
  const TvgRect after = FContentLayout->GetLocalRect();
  // A pass that showed or hid a bar changes the view's size, and the content is then measured once
  // more against the new view.
  if (vgRectWidth(after) == vgRectWidth(view) && vgRectHeight(after) == vgRectHeight(view)) return content;
  return BarPass();
}

// Each bar takes room from the view area, so content a little larger than
// the view in neither direction overflows in both once both bars show, and
// they keep each other shown: content that fits the view without them is
// laid out again from no bars.
bool TvgScrollBox::BarsHoldEachOther(const TvgRect& content) {
  // The check needs AutoHide, ShowScrollBars and both bars shown. For example, in a 200 by 100
  // view with a 10-wide vertical bar and no padding, content 205 wide fits within 210 and counts.
  if (!FAutoHide || !FShowScrollBars || !Shown(FVScrollBar) || !Shown(FHScrollBar)) return false;
  const TvgBounds& v = *FVScrollBar->Padding();
  const TvgBounds& h = *FHScrollBar->Padding();
  return vgRectWidth(content) <= FContentLayout->Width() + v.Left() + FVScrollBar->Width() + v.Right() &&
         vgRectHeight(content) <= FContentLayout->Height() + h.Top() + FHScrollBar->Height() + h.Bottom();
}

void TvgScrollBox::HideBars() {
  // Both bars are shown here, since the caller has checked them.
  for (TvgScrollBar* bar : {FVScrollBar, FHScrollBar}) {
    bar->SetEnabled(false);
    bar->SetVisible(false);
  }
  // The frame is realigned so the view regains the bars' room.
  if (TvgObject* frame = FContentLayout->Parent(); frame && frame->IsVisual()) frame->Visual()->Realign();
}

TvgScrollBox::TBarPlacement TvgScrollBox::PlacementOf(const TvgScrollBar* bar) {
  // A missing bar gives a default placement, which BarsSettled compares with ==.
  if (!bar) return {};
  return {bar->Enabled(), bar->Visible(), bar->Opacity(), bar->Align(), bar->Padding()->Right()};
}

// Shown when the content is longer than the view; the horizontal bar stops
// short of a shown vertical one.
TvgScrollBox::TBarPlacement TvgScrollBox::SettledPlacement(const TvgScrollBar* bar, bool vertical,
                                                           const TvgRect& bounds, bool vEnabled) const {
  TBarPlacement placement = PlacementOf(bar);
  const float contentLength = vertical ? vgRectHeight(bounds) : vgRectWidth(bounds);
  placement.Enabled = contentLength > (vertical ? FContentLayout->Height() : FContentLayout->Width());
  if (FAutoHide) placement.Visible = placement.Enabled;
  // Bars that are not to be shown are kept transparent and unaligned rather than removed.
  placement.Opacity = FShowScrollBars ? 1 : 0;
  placement.Align = FShowScrollBars ? static_cast<TvgAlign>(bar->Tag()) : vaNone;
  // The horizontal bar stops short of the vertical one only when the vertical one is enabled.
  if (FShowScrollBars && !vertical && vEnabled) placement.PaddingRight = FVScrollBar->Width();
  return placement;
}

bool TvgScrollBox::BarsSettled(const TvgRect& bounds) const {
  // The horizontal bar's target depends on whether the vertical bar is about to be enabled, not on
  // its present state.
  const bool vEnabled = FVScrollBar && SettledPlacement(FVScrollBar, true, bounds, false).Enabled;
  return (!FVScrollBar || PlacementOf(FVScrollBar) == SettledPlacement(FVScrollBar, true, bounds, false)) &&
         (!FHScrollBar || PlacementOf(FHScrollBar) == SettledPlacement(FHScrollBar, false, bounds, vEnabled));
}

// Called first with final false inside the frame's BeginUpdate and EndUpdate, then with final true
// to set the range and value.
void TvgScrollBox::SettleBar(TvgScrollBar* bar, bool vertical, const TvgRect& bounds, bool final) {
  const float contentLength = vertical ? vgRectHeight(bounds) : vgRectWidth(bounds);
  const float viewLength = vertical ? FContentLayout->Height() : FContentLayout->Width();
  const bool vEnabled = FVScrollBar && FVScrollBar->Enabled();
  const TBarPlacement placement = SettledPlacement(bar, vertical, bounds, vEnabled);
  bar->SetEnabled(placement.Enabled);
  // Set once: each change of the padding lays the frame out again.
  const bool besideVBar = FShowScrollBars && vEnabled;
  if (!vertical && (final || besideVBar)) bar->Padding()->SetRight(besideVBar ? placement.PaddingRight : 0);
  bar->SetVisible(placement.Visible);
  bar->SetOpacity(placement.Opacity);
  bar->SetAlign(placement.Align);
  if (FShowScrollBars) {
    if (final && vertical) bar->SetHitTest(true);
  } else {
    // With scroll bars off, the bars are also moved 100 past the box's edge.
    if (final && vertical) bar->Position()->SetX(Width() + 100);
    if (final && !vertical) bar->Position()->SetY(Height() + 100);
  }
  if (!final) return;
  bar->BringToFront();
  if (!bar->Visible()) {
    // A hidden bar is reset to 0.
    bar->SetValue(0);
    return;
  }
  // Max and ViewportSize are set before the value, so the value is clamped to the new range.
  // SmallChange is a fifth of the viewport: 60 for a viewport of 300.
  bar->SetMax(contentLength);
  bar->SetViewportSize(viewLength);
  bar->SetSmallChange(bar->ViewportSize() / 5);
  bar->SetValue(vertical ? FScrollDesign.Y : FContentLayout->Position()->X() - FContent->Position()->X());
}

// The frame is laid out again only when a bar shows, hides or moves: a
// status log's every line changes the content's length alone.
TvgRect TvgScrollBox::BarPass() {
  TvgRect r = GetContentBounds();
  // Content with no area gets no bar changes.
  if (vgRectWidth(r) * vgRectHeight(r) == 0) return r;
  // The bounds are moved into the frame's coordinates and back by the scroll offsets, so the
  // content sits at its scrolled position.
  vgOffsetRect(r, FContentLayout->Position()->X(), FContentLayout->Position()->Y());
  if (FHScrollBar && FHScrollBar->Enabled()) vgOffsetRect(r, -FScrollDesign.X, 0);
  if (FVScrollBar && FVScrollBar->Enabled()) vgOffsetRect(r, 0, -FScrollDesign.Y);
  RealignContent(r);
  TvgObject* frame = FContentLayout->Parent();
  TvgVisualObject* frameVisual = frame && frame->IsVisual() ? frame->Visual() : nullptr;
  // The frame update is skipped when every bar already has its target placement.
  if (!BarsSettled(r)) {
    if (frameVisual) frameVisual->BeginUpdate();
    if (FVScrollBar) SettleBar(FVScrollBar, true, r, false);
    if (FHScrollBar) SettleBar(FHScrollBar, false, r, false);
    if (frameVisual) {
      frameVisual->EndUpdate();
      frameVisual->Realign();
    }
  }
  if (FVScrollBar) SettleBar(FVScrollBar, true, r, true);
  if (FHScrollBar) SettleBar(FHScrollBar, false, r, true);
  return r;
}

TvgRect TvgVertScrollBox::GetContentBounds() {
  // The content node is given the view's width before the bounds are measured.
  if (Content() && ContentLayout()) Content()->SetWidth(ContentLayout()->Width());
  return inherited::GetContentBounds();
}

// ----- wheel, drag and fling

TvgFloatAnimation* TvgScrollBox::ScrollAnimation(TvgScrollBar* bar) {
  // One animation is kept per bar in the matching field, created on first use as a child of the
  // bar and animating its Value.
  TvgFloatAnimation*& animation = bar == FVScrollBar ? FVScrollAni : FHScrollAni;
  if (!animation) {
    animation = new TvgFloatAnimation(this);
    animation->SetParent(bar);
    animation->SetStored(false);
    animation->SetPropertyName("Value");
    animation->SetDuration(kScrollDuration);
    animation->SetInterpolation(vgInterpolationQuadratic);
    animation->SetAnimationType(vgAnimationOut);
    animation->SetStartFromCurrent(true);
  }
  return animation;
}

void TvgScrollBox::AnimateBar(TvgScrollBar* bar, float target) {
  TvgFloatAnimation* animation = ScrollAnimation(bar);
  // A running animation stops where it is, and with StartFromCurrent the new target starts from
  // there.
  if (animation->Running()) animation->StopAtCurrent();
  animation->SetStopValue(target);
  animation->Start();
}

void TvgScrollBox::StopScrollAnimations() {
  for (TvgFloatAnimation* animation : {FHScrollAni, FVScrollAni})
    if (animation && animation->Running()) animation->StopAtCurrent();
}

TvgScrollBar* TvgScrollBox::WheelBar() const {
  // The vertical bar is preferred, and the horizontal bar is used only when no vertical bar shows.
  if (Shown(FVScrollBar)) return FVScrollBar;
  return Shown(FHScrollBar) ? FHScrollBar : nullptr;
}

void TvgScrollBox::MouseWheel(TvgShiftState shift, int delta, bool& handled) {
  inherited::MouseWheel(shift, delta, handled);
  // Nothing happens if a handler has taken the wheel event or wheel scrolling is disabled.
  if (handled || FDisableMouseWheel) return;
  TvgScrollBar* bar = WheelBar();
  if (!bar) return;
  const float target = bar->Value() - float(delta) / kWheelNotch * bar->SmallChange() * kWheelSteps;
  if (FAnimated)
    AnimateBar(bar, target);
  else
    bar->SetValue(target);
  handled = true;
}

void TvgScrollBox::MouseDown(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseDown(button, shift, x, y);
  // Drag scrolling starts only with MouseTracking on and the left button. Any scroll animation is
  // stopped so the drag takes over.
  if (!FMouseTracking || button != vgMouseLeft) return;
  FLastDelta = {0, 0};
  FDownPos = FCurrentPos = {x, y};
  FDown = true;
  StopScrollAnimations();
}

void TvgScrollBox::MouseMove(TvgShiftState shift, float x, float y, float dx, float dy) {
  inherited::MouseMove(shift, x, y, dx, dy);
  if (!FDown) return;
  if (Shown(FVScrollBar)) {
    // The value moves against the pointer, so the content follows it. Moving the pointer down by
    // 10 lowers the value by 10. FLastDelta keeps only the latest step.
    FVScrollBar->SetValue(FVScrollBar->Value() - (y - FCurrentPos.Y));
    FLastDelta.Y = y - FCurrentPos.Y;
  }
  if (Shown(FHScrollBar)) {
    FHScrollBar->SetValue(FHScrollBar->Value() - (x - FCurrentPos.X));
    FLastDelta.X = x - FCurrentPos.X;
  }
  FCurrentPos = {x, y};
}

void TvgScrollBox::MouseUp(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseUp(button, shift, x, y);
  if (!FDown) return;
  FDown = false;
  // A fling needs animation on and a non-zero last step. For example, a last dy of -4 sets a
  // target 28 above the current value.
  if (!FAnimated || (FLastDelta.X == 0 && FLastDelta.Y == 0)) return;
  if (Shown(FVScrollBar)) AnimateBar(FVScrollBar, FVScrollBar->Value() - kFlingSteps * FLastDelta.Y);
  if (Shown(FHScrollBar)) AnimateBar(FHScrollBar, FHScrollBar->Value() - kFlingSteps * FLastDelta.X);
}

void RegisterScrollBoxClasses() {
  static bool registered = false;
  if (std::exchange(registered, true)) return;
  // The scroll bar classes are registered first, since the boxes' styles bind scroll bars.
  RegisterScrollBarClasses();
  RegisterVGObjects("Controls", {TvgScrollBox::StaticClass(), TvgVertScrollBox::StaticClass(),
                                 TvgFramedScrollBox::StaticClass(), TvgFramedVertScrollBox::StaticClass()});
}

}  // namespace vg
