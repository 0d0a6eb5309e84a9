// The property animations of vg_ani.h.
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/rtl/Rounding.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_ani.h"
#include "ui/core/vg_visual.h"

// Implements animations that write a value into a property of the parent object on every step,
// derived from the animation's normalized time. Each class binds FTarget from Parent() and
// PropertyName. If StartFromCurrent is set, Start reads the property's present value as the start.
// ProcessAnimation then writes an interpolated colour, float, rectangle, gradient or bitmap, or a
// value between the two keys around the current time. KeepTarget returns a closure that later puts
// back the property's present value, either through FTarget.Keep or by copying the held object;
// the path animation instead moves, and can rotate, the parent visual along a flattened spline.
RTL_DEFINE_CLASS(vg::TvgPropertyAnimation)
RTL_DEFINE_CLASS(vg::TvgColorAnimation)
RTL_DEFINE_CLASS(vg::TvgGradientAnimation)
RTL_DEFINE_CLASS(vg::TvgFloatAnimation)
RTL_DEFINE_CLASS(vg::TvgRectAnimation)
RTL_DEFINE_CLASS(vg::TvgBitmapAnimation)
RTL_DEFINE_CLASS(vg::TvgBitmapListAnimation)
RTL_DEFINE_CLASS(vg::TvgKey)
RTL_DEFINE_CLASS(vg::TvgColorKey)
RTL_DEFINE_CLASS(vg::TvgFloatKey)
RTL_DEFINE_CLASS(vg::TvgKeys)
RTL_DEFINE_CLASS(vg::TvgColorKeyAnimation)
RTL_DEFINE_CLASS(vg::TvgFloatKeyAnimation)
RTL_DEFINE_CLASS(vg::TvgPathAnimation)
RTL_DEFINE_CLASS(vg::TvgPathSwitcher)

namespace vg {

namespace {

// Yields the property's held object only when its runtime class inherits from T, and null
// otherwise, so an unbound target and a property of another type both mean nothing to animate.
template <class T>
T* HeldAs(const TvgAnimatedProperty& target) {
  rtl::TObject* held = target.HeldObject();
  return held && held->InheritsFrom(T::StaticClass()) ? static_cast<T*>(held) : nullptr;
}

}  // namespace

void TvgPropertyAnimation::ResolveTarget() {
  // Binds once: it does nothing without a parent or a name, or when an instance is already bound.
  if (Parent() && !FPropertyName.empty() && !FTarget.Instance()) FTarget.Resolve(Parent(), FPropertyName);
}

std::function<void()> TvgPropertyAnimation::KeepTarget() {
  // Resolving first gives Keep a bound property to capture.
  ResolveTarget();
  return FTarget.Keep();
}

// Snapshots an object-valued property by assigning it into a new T. The returned closure assigns
// the snapshot back into the same object, so it relies on that object outliving the closure.
// Without a held T it returns an empty function, which callers must check before calling.
template <class T>
std::function<void()> TvgPropertyAnimation::KeepHeld() {
  T* held = HeldAs<T>(FTarget);
  if (!held) return {};
  // The shared pointer keeps the snapshot alive through every copy of the closure.
  auto kept = std::make_shared<TvgOwned<T>>(new T);
  (*kept)->Assign(held);
  return [held, kept] { held->Assign(kept->get()); };
}

// ----- colour

void TvgColorAnimation::Publish(rtl::TPublisher<TvgColorAnimation>& p) {
  using T = TvgColorAnimation;
  p.Property("StartValue", &T::StartValue, &T::SetStartValue);
  p.Property("StopValue", &T::StopValue, &T::SetStopValue);
  p.Property("StartFromCurrent", &T::StartFromCurrent, &T::SetStartFromCurrent).Default(false);
  p.Property("PropertyName", &T::PropertyName, &T::SetPropertyName);
}

void TvgColorAnimation::Start() {
  ResolveTarget();
  // The start colour is captured before inherited::Start, so it is in place before any step runs.
  if (FStartFromCurrent) FTarget.ReadColor(FStartColor);
  inherited::Start();
}

void TvgColorAnimation::ProcessAnimation() {
  FTarget.WriteColor(vgInterpolateColor(FStartColor, FStopColor, NormalizedTime()));
}

// ----- gradient

void TvgGradientAnimation::Publish(rtl::TPublisher<TvgGradientAnimation>& p) {
  using T = TvgGradientAnimation;
  p.Property("StartValue", &T::StartValue, &T::SetStartValue);
  p.Property("StopValue", &T::StopValue, &T::SetStopValue);
  p.Property("StartFromCurrent", &T::StartFromCurrent, &T::SetStartFromCurrent).Default(false);
  p.Property("PropertyName", &T::PropertyName, &T::SetPropertyName);
}

// Null when the bound property does not hold a gradient; each step then does nothing.
TvgGradient* TvgGradientAnimation::TargetGradient() const { return HeldAs<TvgGradient>(FTarget); }

std::function<void()> TvgGradientAnimation::KeepTarget() {
  ResolveTarget();
  // A gradient is an object, so it is restored by copying rather than through FTarget.Keep.
  return KeepHeld<TvgGradient>();
}

void TvgGradientAnimation::Start() {
  ResolveTarget();
  if (FStartFromCurrent)
    if (TvgGradient* gradient = TargetGradient()) FStartGradient->Assign(gradient);
  inherited::Start();
}

void TvgGradientAnimation::ProcessAnimation() {
  TvgGradient* gradient = TargetGradient();
  if (!gradient) return;
  const float p = NormalizedTime();
  TvgGradientPoints* from = FStartGradient->Points();
  TvgGradientPoints* to = FStopGradient->Points();
  // Only colours are blended, never point positions. An index is recoloured only if both start and
  // stop have it, so a target with 4 points and start and stop gradients with 3 keeps its fourth
  // colour.
  for (int i = 0; i < gradient->Points()->Count(); ++i)
    if (i < from->Count() && i < to->Count())
      gradient->Points()->Points(i)->SetIntColor(
          vgInterpolateColor(from->Points(i)->IntColor(), to->Points(i)->IntColor(), p));
  // Called once after the loop, so the changed gradient is signalled after all its points are set.
  gradient->Change();
}

// ----- float

void TvgFloatAnimation::Publish(rtl::TPublisher<TvgFloatAnimation>& p) {
  using T = TvgFloatAnimation;
  p.Property("StartValue", &T::StartValue, &T::SetStartValue);
  p.Property("StopValue", &T::StopValue, &T::SetStopValue);
  p.Property("StartFromCurrent", &T::StartFromCurrent, &T::SetStartFromCurrent).Default(false);
  p.Property("PropertyName", &T::PropertyName, &T::SetPropertyName);
}

void TvgFloatAnimation::Start() {
  ResolveTarget();
  if (FStartFromCurrent) FTarget.ReadFloat(FStartFloat);
  inherited::Start();
}

void TvgFloatAnimation::Stop() {
  // inherited::Stop may destroy this object, so the alive flag is checked before FTarget is
  // touched again.
  TBusy busy(this);
  const auto alive = AliveFlag();
  inherited::Stop();
  // Clearing the binding lets the next ResolveTarget look the property up again.
  if (*alive) FTarget.Clear();
}

void TvgFloatAnimation::ProcessAnimation() {
  FTarget.WriteFloat(vgInterpolateSingle(FStartFloat, FStopFloat, NormalizedTime()));
}

// ----- rectangle

void TvgRectAnimation::Publish(rtl::TPublisher<TvgRectAnimation>& p) {
  using T = TvgRectAnimation;
  p.Property("StartValue", &T::StartValue, &T::SetStartValue);
  p.Property("StopValue", &T::StopValue, &T::SetStopValue);
  p.Property("StartFromCurrent", &T::StartFromCurrent, &T::SetStartFromCurrent).Default(false);
  p.Property("PropertyName", &T::PropertyName, &T::SetPropertyName);
}

void TvgRectAnimation::Start() {
  ResolveTarget();
  if (FStartFromCurrent)
    if (auto* held = HeldAs<rtl::TPersistent>(FTarget)) FStartRect->Assign(held);
  inherited::Start();
}

std::function<void()> TvgRectAnimation::KeepTarget() {
  ResolveTarget();
  // The snapshot is taken as a TvgBounds.
  return KeepHeld<TvgBounds>();
}

void TvgRectAnimation::ProcessAnimation() {
  const float p = NormalizedTime();
  // Each edge is blended on its own into FCurrent, which is then assigned whole to the held
  // object.
  const TvgRect from = FStartRect->GetRect(), to = FStopRect->GetRect();
  FCurrent->SetLeft(vgInterpolateSingle(from.Left, to.Left, p));
  FCurrent->SetTop(vgInterpolateSingle(from.Top, to.Top, p));
  FCurrent->SetRight(vgInterpolateSingle(from.Right, to.Right, p));
  FCurrent->SetBottom(vgInterpolateSingle(from.Bottom, to.Bottom, p));
  if (auto* held = HeldAs<rtl::TPersistent>(FTarget)) held->Assign(FCurrent.get());
}

// ----- bitmaps

void TvgBitmapAnimation::Publish(rtl::TPublisher<TvgBitmapAnimation>& p) {
  using T = TvgBitmapAnimation;
  p.Property("StartValue", &T::StartValue, &T::SetStartValue);
  p.Property("StopValue", &T::StopValue, &T::SetStopValue);
  p.Property("PropertyName", &T::PropertyName, &T::SetPropertyName);
}

namespace {

// The bitmaps resolve on their first step and keep only the last part of
// the path as their property name.
void ResolveBitmapTarget(TvgAnimatedProperty& target, TvgObject* parent, std::string& propertyName) {
  // Does nothing once bound. After binding, the stored name keeps only the text after its last
  // dot, so "Fill.Bitmap" becomes "Bitmap". With no dot, rfind gives npos, and npos + 1 wraps to
  // 0, so the whole name is kept.
  if (target.Instance() || !parent || propertyName.empty()) return;
  target.Resolve(parent, propertyName);
  propertyName = propertyName.substr(propertyName.rfind('.') + 1);
}

}  // namespace

std::function<void()> TvgBitmapAnimation::KeepTarget() {
  ResolveBitmapTarget(FTarget, Parent(), FPropertyName);
  return KeepHeld<TvgBitmap>();
}

// A true cross-fade: each pixel moves from the start picture to the stop
// picture (premultiplied channels mix linearly), so the start picture shows
// at first and the stop picture alone at the end.
void TvgBitmapAnimation::ProcessAnimation() {
  // Bitmap targets bind lazily, on the first step.
  ResolveBitmapTarget(FTarget, Parent(), FPropertyName);
  auto* held = HeldAs<rtl::TPersistent>(FTarget);
  if (!held) return;
  const float p = NormalizedTime();
  // Inverse swaps which picture is the base and which is blended over it, and uses 1 - p as the
  // weight.
  TvgBitmap& base = Inverse() ? *FStopBitmap : *FStartBitmap;
  TvgBitmap& over = Inverse() ? *FStartBitmap : *FStopBitmap;
  FCurrent->Assign(&base);
  // An empty base leaves nothing to blend, so the target is not written this step.
  if (FCurrent->IsEmpty()) return;
  TvgBitmap fitted;  // `over` at the size of `base`
  const TvgBitmap* top = &over;
  // An overlay of another size is first drawn scaled into a base-sized bitmap, so pixel i is the
  // same spot in both. It is cleared to 0 first, so if the scene cannot begin, the overlay is all
  // zero pixels.
  if (over.Width() != base.Width() || over.Height() != base.Height()) {
    fitted.SetSize(base.Width(), base.Height());
    fitted.Clear(0);
    TvgCanvas* canvas = fitted.GetCanvas();
    if (canvas && canvas->BeginScene()) {
      canvas->DrawBitmap(over, {0, 0, float(over.Width()), float(over.Height())},
                         {0, 0, float(base.Width()), float(base.Height())}, 1, false);
      canvas->EndScene();
    }
    top = &fitted;
  }
  const float weight = Inverse() ? 1 - p : p;
  std::uint32_t* pixels = FCurrent->Bits();
  const std::uint32_t* overPixels = top->ConstBits();
  if (!overPixels) return;
  // The pixel count is computed in size_t, so width times height cannot overflow int.
  for (std::size_t i = 0, n = std::size_t(base.Width()) * base.Height(); i < n; ++i)
    pixels[i] = vgInterpolateColor(pixels[i], overPixels[i], weight);
  // Signals the edit made through the raw bits before the result is copied into the target.
  FCurrent->BitmapChanged();
  held->Assign(FCurrent.get());
}

void TvgBitmapListAnimation::Publish(rtl::TPublisher<TvgBitmapListAnimation>& p) {
  using T = TvgBitmapListAnimation;
  p.Property("PropertyName", &T::PropertyName, &T::SetPropertyName);
  p.Property("AnimationBitmap", &T::AnimationBitmap, &T::SetAnimationBitmap);
  p.Property("AnimationCount", &T::AnimationCount, &T::SetAnimationCount).Default(1);
}

std::function<void()> TvgBitmapListAnimation::KeepTarget() {
  ResolveBitmapTarget(FTarget, Parent(), FPropertyName);
  return KeepHeld<TvgBitmap>();
}

void TvgBitmapListAnimation::ProcessAnimation() {
  ResolveBitmapTarget(FTarget, Parent(), FPropertyName);
  TvgBitmap* target = HeldAs<TvgBitmap>(FTarget);
  // A count of zero or less would divide by zero below.
  if (!target || FAnimationCount <= 0) return;
  // Picks a whole frame index: with 4 frames, p 0.6 gives Trunc(1.8) = 1. The last frame is
  // reached only at the end of the range.
  const auto frame = float(rtl::Trunc(vgInterpolateSingle(0, float(FAnimationCount - 1), NormalizedTime())));
  // The strip's width is split evenly into frames; integer division drops any remainder, so a
  // 403-pixel strip of 4 frames gives 100.
  const float width = float(FAnimationBitmap->Width() / FAnimationCount);
  FCurrent->SetSize(target->Width(), target->Height());
  TvgCanvas* canvas = FCurrent->GetCanvas();
  if (canvas->BeginScene()) {
    canvas->Clear(0);
    // Frame 2 of 100-pixel frames starts at 2 * 101 = 202.
    const float left = frame * (width + 1);
    canvas->DrawBitmap(*FAnimationBitmap,
                       {left, 0, left + float(FCurrent->Width()), float(FCurrent->Height())},
                       {0, 0, width, float(FAnimationBitmap->Height())}, 1, false);
    canvas->EndScene();
  }
  target->Assign(FCurrent.get());
}

// ----- key frames

void TvgKey::Publish(rtl::TPublisher<TvgKey>& p) {
  p.Property("Key", &TvgKey::Key, &TvgKey::SetKey);
}

void TvgColorKey::Publish(rtl::TPublisher<TvgColorKey>& p) {
  p.Property("Value", &TvgColorKey::Value);
}

void TvgFloatKey::Publish(rtl::TPublisher<TvgFloatKey>& p) {
  p.Property("Value", &TvgFloatKey::Value);
}

// Keys stay in 0..1; 1.5 becomes 1 and -0.2 becomes 0.
void TvgKey::SetKey(float value) { FKey = std::clamp(value, 0.0f, 1.0f); }

// Scans adjacent pairs in list order, with both ends inclusive. The first matching pair wins, so a
// time equal to a shared key picks the earlier pair. With fewer than two keys, or keys out of
// order, no pair may match.
bool TvgKeys::FindKeys(float time, TvgKey*& key1, TvgKey*& key2) const {
  for (int i = 0; i + 1 < Count(); ++i)
    if (Keys(i)->Key() <= time && time <= Keys(i + 1)->Key()) {
      key1 = Keys(i);
      key2 = Keys(i + 1);
      return true;
    }
  return false;
}

namespace {

// The position of p between the keys of the pair it falls in; false
// outside every pair.
template <class Key>
bool LocalTime(const TvgKeys& keys, float p, Key*& key1, Key*& key2, float& local) {
  TvgKey *first = nullptr, *second = nullptr;
  // A zero-width pair is rejected so the division below cannot be by zero. The search does not go
  // on, so keys 0.5, 0.5, 1 at p 0.5 write nothing.
  if (!keys.FindKeys(p, first, second) || second->Key() - first->Key() == 0) return false;
  key1 = static_cast<Key*>(first);
  key2 = static_cast<Key*>(second);
  // Keys 0.2 and 0.6 at p 0.5 give (0.5 - 0.2) / 0.4 = 0.75.
  local = (p - first->Key()) / (second->Key() - first->Key());
  return true;
}

}  // namespace

void TvgColorKeyAnimation::Publish(rtl::TPublisher<TvgColorKeyAnimation>& p) {
  using T = TvgColorKeyAnimation;
  p.Property("PropertyName", &T::PropertyName, &T::SetPropertyName);
  p.Property("Keys", &T::Keys);
  p.Property("StartFromCurrent", &T::StartFromCurrent, &T::SetStartFromCurrent).Default(false);
}

TvgColorKey* TvgColorKeyAnimation::AddKey(float key, const std::string& value) {
  auto* item = static_cast<TvgColorKey*>(FKeys->Add());
  item->SetKey(key);
  item->Value = value;
  return item;
}

void TvgColorKeyAnimation::Start() {
  ResolveTarget();
  TvgColor current = 0;
  // Overwrites the first key's stored string with the live colour, so the key keeps that value
  // after the run. This happens only when ReadColor succeeds.
  if (FStartFromCurrent && FKeys->Count() > 0 && FTarget.ReadColor(current))
    static_cast<TvgColorKey*>(FKeys->Keys(0))->Value = vgColorToStr(current);
  inherited::Start();
}

void TvgColorKeyAnimation::ProcessAnimation() {
  TvgColorKey *key1 = nullptr, *key2 = nullptr;
  float local = 0;
  // Outside every key pair the property is left as it is.
  if (LocalTime(*FKeys, NormalizedTime(), key1, key2, local))
    FTarget.WriteColor(vgInterpolateColor(vgStrToColor(key1->Value), vgStrToColor(key2->Value), local));
}

void TvgFloatKeyAnimation::Publish(rtl::TPublisher<TvgFloatKeyAnimation>& p) {
  using T = TvgFloatKeyAnimation;
  p.Property("PropertyName", &T::PropertyName, &T::SetPropertyName);
  p.Property("Keys", &T::Keys);
  p.Property("StartFromCurrent", &T::StartFromCurrent, &T::SetStartFromCurrent).Default(false);
}

TvgFloatKey* TvgFloatKeyAnimation::AddKey(float key, float value) {
  auto* item = static_cast<TvgFloatKey*>(FKeys->Add());
  item->SetKey(key);
  item->Value = value;
  return item;
}

void TvgFloatKeyAnimation::Start() {
  ResolveTarget();
  // Reads the live value straight into the first key, changing that key for good.
  if (FStartFromCurrent && FKeys->Count() > 0)
    FTarget.ReadFloat(static_cast<TvgFloatKey*>(FKeys->Keys(0))->Value);
  inherited::Start();
}

void TvgFloatKeyAnimation::ProcessAnimation() {
  TvgFloatKey *key1 = nullptr, *key2 = nullptr;
  float local = 0;
  if (LocalTime(*FKeys, NormalizedTime(), key1, key2, local))
    FTarget.WriteFloat(vgInterpolateSingle(key1->Value, key2->Value, local));
}

// ----- path

TvgPathAnimation::TvgPathAnimation(rtl::TComponent* owner) : TvgAnimation(owner) {}

void TvgPathAnimation::Publish(rtl::TPublisher<TvgPathAnimation>& p) {
  p.Property("Path", &TvgPathAnimation::Path, &TvgPathAnimation::SetPath);
  p.Property("Rotate", &TvgPathAnimation::Rotate, &TvgPathAnimation::SetRotate).Default(false);
}

void TvgPathAnimation::Start() {
  // inherited::Start may destroy this object; the alive flag is checked before members are
  // touched.
  TBusy busy(this);
  const auto alive = AliveFlag();
  inherited::Start();
  if (!*alive) return;
  // Resetting first means a start without a scene leaves fewer than two points, so every step does
  // nothing.
  FSpline.reset();
  FPolygon.clear();
  if (!GetScene()) return;
  FPath->FlattenToPolygon(FPolygon, 0.25f);
  // Replaces each close marker after index 0 with the point before it. Replacement is in place, so
  // a run of markers all become that point.
  if (FPolygon.size() > 1)
    for (std::size_t i = 1; i < FPolygon.size(); ++i)
      if (FPolygon[i] == ClosePolygon && FPolygon[i - 1] != ClosePolygon) FPolygon[i] = FPolygon[i - 1];
  FSpline = std::make_unique<TvgSpline>(FPolygon);
  // Path coordinates are offsets from the parent's position at start, stored in FStart.
  FObj = Parent() && Parent()->IsVisual() ? Parent()->Visual() : nullptr;
  if (FObj) FStart = {FObj->Position()->X(), FObj->Position()->Y()};
}

std::function<void()> TvgPathAnimation::KeepTarget() {
  TvgVisualObject* node = Parent() && Parent()->IsVisual() ? Parent()->Visual() : nullptr;
  if (!node) return {};
  // Position and angle are captured by value when KeepTarget runs and written back when the
  // closure is called.
  return [node, x = node->Position()->X(), y = node->Position()->Y(), angle = node->RotateAngle()] {
    node->Position()->SetX(x);
    node->Position()->SetY(y);
    node->SetRotateAngle(angle);
  };
}

void TvgPathAnimation::ProcessAnimation() {
  // Only the node it belongs to now: an earlier parent may be gone.
  if (FPolygon.size() < 2 || !FObj || !FSpline || FObj != Parent()) return;
  const float p = NormalizedTime();
  float x = 0, y = 0;
  // The spline parameter runs over point indices: with 11 points, p 0.5 evaluates at 5.
  FSpline->SplineXY(p * float(FPolygon.size() - 1), x, y);
  const TvgPoint old{FObj->Position()->X(), FObj->Position()->Y()};
  FObj->Position()->SetX(FStart.X + x);
  FObj->Position()->SetY(FStart.Y + y);
  const TvgPoint now{FObj->Position()->X(), FObj->Position()->Y()};
  // Rotation is skipped at both ends of the run, and whenever either coordinate did not change in
  // this step.
  if (!FRotate || p == 0 || p == 1 || now.X == old.X || now.Y == old.Y) return;
  const TvgVector v = vgVector(now.X - old.X, now.Y - old.Y);
  const TvgVector down = vgVector(0, 1);
  // The angle between the step's motion and straight down, in degrees; the cross product's sign
  // picks the side. Under Inverse the path is walked backwards, so 180 is added to turn the node
  // around.
  const float a = vgRadToDeg(std::acos(vgVectorAngleCosine(v, down)));
  const bool negative = vgVectorCrossProductZ(v, down) < 0;
  if (!Inverse())
    FObj->SetRotateAngle(negative ? a : -a);
  else
    FObj->SetRotateAngle(negative ? a + 180 : 180 - a);
}

// ----- path switcher

TvgPathSwitcher::TvgPathSwitcher(rtl::TComponent* owner) : TvgAnimation(owner) { SetDuration(0.001f); }

void TvgPathSwitcher::Publish(rtl::TPublisher<TvgPathSwitcher>& p) {
  // All three properties are published with getters only.
  p.Property("PathTrue", &TvgPathSwitcher::PathTrue);
  p.Property("PathFalse", &TvgPathSwitcher::PathFalse);
  p.Property("PropertyName", &TvgPathSwitcher::PropertyName);
}

void RegisterAnimationClasses() {
  // Registers the ten concrete animation classes under the "Animations" category; the base
  // property animation and the key classes are not in the list.
  RegisterVGObjects("Animations",
                    {TvgColorAnimation::StaticClass(), TvgGradientAnimation::StaticClass(),
                     TvgFloatAnimation::StaticClass(), TvgRectAnimation::StaticClass(),
                     TvgBitmapAnimation::StaticClass(), TvgBitmapListAnimation::StaticClass(),
                     TvgColorKeyAnimation::StaticClass(), TvgFloatKeyAnimation::StaticClass(),
                     TvgPathAnimation::StaticClass(), TvgPathSwitcher::StaticClass()});
}

}  // namespace vg
