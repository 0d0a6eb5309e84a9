/*
 * Implements effects that sit as children of a visual object and work on its rendered bitmap. Each
 * setter stores its value through Update, which ignores an equal value; otherwise
 * UpdateParentEffects refreshes the parent's effects and update rect and repaints it. GetRect
 * gives the area an effect's drawing covers around a rect, and GetOffset gives a point whose
 * coordinates equal the amount GetRect grows each side. ProcessEffect hands the bitmap to a
 * drawing helper such as vgDropShadow or vgOuterGlow. A Trigger lets ApplyTrigger switch Enabled.
 */
#include "ui/core/vg_effects.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/Rounding.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_anitarget.h"
#include "ui/core/vg_visual.h"

RTL_DEFINE_CLASS(vg::TvgEffect)
RTL_DEFINE_CLASS(vg::TvgShadowEffect)
RTL_DEFINE_CLASS(vg::TvgBlurEffect)
RTL_DEFINE_CLASS(vg::TvgGlowEffect)
RTL_DEFINE_CLASS(vg::TvgInnerGlowEffect)
RTL_DEFINE_CLASS(vg::TvgBevelEffect)
RTL_DEFINE_CLASS(vg::TvgReflectionEffect)

namespace vg {

namespace {

TvgRect Inflated(TvgRect r, float by) {
  vgInflateRect(r, by, by);
  return r;
}

// Stores value in field when it differs, then refreshes the parent.
template <class T>
void Update(TvgEffect& effect, T& field, T value) {
  // An equal value returns here, so setting a property to its current value causes no refresh or
  // repaint.
  if (field == value) return;
  field = value;
  effect.UpdateParentEffects();
}

}  // namespace

// ----- the base

TvgEffect::TvgEffect(rtl::TComponent* owner) : TvgObject(owner) {}

void TvgEffect::Publish(rtl::TPublisher<TvgEffect>& p) {
  p.Property("Enabled", &TvgEffect::Enabled, &TvgEffect::SetEnabled).Default(true);
  p.Property("Trigger", &TvgEffect::Trigger, &TvgEffect::SetTrigger);
}

void TvgEffect::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  // Only enabling asks the parent to recalculate whether it has an effect. Both directions then
  // refresh.
  if (FEnabled && Parent() && Parent()->IsVisual()) Parent()->Visual()->RecalcHasEffect();
  UpdateParentEffects();
}

void TvgEffect::UpdateParentEffects() {
  // While loading, or without a visual parent, nothing is refreshed, but SetEnabled has already
  // stored the new value.
  if (IsLoading() || !Parent() || !Parent()->IsVisual()) return;
  TvgVisualObject* node = Parent()->Visual();
  node->UpdateEffects();
  node->RecalcUpdateRect();
  // Counted as enabled while repainting, so the area of a just-disabled
  // effect is repainted too.
  const bool enabled = FEnabled;
  FEnabled = true;
  node->Repaint();
  FEnabled = enabled;
}

void TvgEffect::ChangeParent() {
  if (Parent() && Parent()->IsVisual()) Parent()->Visual()->RecalcUpdateRect();
}

TvgRect TvgEffect::GetRect(const TvgRect& rect) { return rect; }

TvgPoint TvgEffect::GetOffset() { return {}; }

void TvgEffect::ProcessEffect(TvgCanvas*, TvgBitmap&, float) {}

void TvgEffect::ApplyTrigger(TvgObject* instance, const std::string& trigger) {
  // Acts only when the effect has a Trigger, an instance is given and the fired trigger is
  // mentioned in Trigger. Enabled then becomes whatever vgTriggerEnablesEffect answers for that
  // instance.
  if (FTrigger.empty() || !instance || !vgTriggerMentions(FTrigger, trigger)) return;
  SetEnabled(vgTriggerEnablesEffect(instance, FTrigger));
}

// ----- shadow

void TvgShadowEffect::Publish(rtl::TPublisher<TvgShadowEffect>& p) {
  using T = TvgShadowEffect;
  p.Property("Distance", &T::Distance, &T::SetDistance).Default(3.0f);
  p.Property("Direction", &T::Direction, &T::SetDirection).Default(45.0f);
  p.Property("Softness", &T::Softness, &T::SetSoftness).Default(0.3f);
  p.Property("Opacity", &T::Opacity, &T::SetOpacity).Default(0.6f);
  p.Property("ShadowColor", &T::ShadowColor, &T::SetShadowColor).Default(std::string("#FF000000"));
}

void TvgShadowEffect::SetDistance(float value) { Update(*this, FDistance, value); }
// Softness is kept within 0 to 3 and Opacity within 0 to 1, so out-of-range input is clamped
// rather than rejected.
void TvgShadowEffect::SetSoftness(float value) { Update(*this, FSoftness, std::clamp(value, 0.0f, 3.0f)); }
void TvgShadowEffect::SetShadowColor(const std::string& value) {
  Update(*this, FShadowColor, vgStrToColor(value));
}
void TvgShadowEffect::SetOpacity(float value) { Update(*this, FOpacity, std::clamp(value, 0.0f, 1.0f)); }
void TvgShadowEffect::SetDirection(float value) { Update(*this, FDirection, value); }

TvgRect TvgShadowEffect::GetRect(const TvgRect& rect) {
  // With the defaults, Softness 0.3 grows the rect by Trunc(6.0) = 6 on each side. Distance 3 at
  // Direction 45 then shifts it by about 2.12 right and 2.12 down.
  TvgRect r = Inflated(rect, float(rtl::Trunc(FSoftness * 20.0)));
  const double angle = vgDegToRad(FDirection);
  vgOffsetRect(r, float(FDistance * std::cos(angle)), float(FDistance * std::sin(angle)));
  return r;
}

TvgPoint TvgShadowEffect::GetOffset() {
  // Matches the growth in GetRect (6 for the default softness); the direction shift plays no part
  // here.
  const auto offset = float(rtl::Trunc(FSoftness * 20.0));
  return {offset, offset};
}

void TvgShadowEffect::ProcessEffect(TvgCanvas*, TvgBitmap& bitmap, float scale) {
  vgDropShadow(bitmap, FShadowColor, FOpacity, FSoftness, FDistance, FDirection, scale);
}

// ----- blur

TvgBlurEffect::TvgBlurEffect(rtl::TComponent* owner) : TvgEffect(owner) { FDisablePaint = true; }

void TvgBlurEffect::Publish(rtl::TPublisher<TvgBlurEffect>& p) {
  p.Property("Softness", &TvgBlurEffect::Softness, &TvgBlurEffect::SetSoftness).Default(0.3f);
}

// Blur softness may go up to 9, three times the shadow's limit.
void TvgBlurEffect::SetSoftness(float value) { Update(*this, FSoftness, std::clamp(value, 0.0f, 9.0f)); }

TvgRect TvgBlurEffect::GetRect(const TvgRect& rect) {
  return Inflated(rect, float(rtl::Trunc(FSoftness * 20.0)));
}

TvgPoint TvgBlurEffect::GetOffset() {
  const auto offset = float(rtl::Trunc(FSoftness * 20.0));
  return {offset, offset};
}

void TvgBlurEffect::ProcessEffect(TvgCanvas* canvas, TvgBitmap& bitmap, float) {
  // The blur radius is Trunc(Softness * 15), so 0.3 gives 4. A softness of 0 skips the blur
  // entirely.
  if (FSoftness > 0) Blur(canvas, bitmap, int(rtl::Trunc(FSoftness * 15.0)), true);
}

// ----- glows

void TvgGlowEffect::Publish(rtl::TPublisher<TvgGlowEffect>& p) {
  using T = TvgGlowEffect;
  p.Property("Softness", &T::Softness, &T::SetSoftness).Default(0.4f);
  p.Property("Opacity", &T::Opacity, &T::SetOpacity).Default(0.9f);
  p.Property("GlowColor", &T::GlowColor, &T::SetGlowColor).Default(std::string("#FFFFD700"));
}

void TvgGlowEffect::SetSoftness(float value) { Update(*this, FSoftness, std::clamp(value, 0.0f, 9.0f)); }
void TvgGlowEffect::SetGlowColor(const std::string& value) { Update(*this, FGlowColor, vgStrToColor(value)); }
void TvgGlowEffect::SetOpacity(float value) { Update(*this, FOpacity, std::clamp(value, 0.0f, 1.0f)); }

// The outer glow reaches Trunc(Softness * 23) + 4. The default 0.4 gives 9 + 4 = 13, so GetRect
// grows by 13 and GetOffset is (13, 13).
float TvgGlowEffect::Reach() const { return float(rtl::Trunc(FSoftness * 23.0) + 4); }

TvgRect TvgGlowEffect::GetRect(const TvgRect& rect) { return Inflated(rect, Reach()); }

TvgPoint TvgGlowEffect::GetOffset() { return {Reach(), Reach()}; }

void TvgGlowEffect::ProcessEffect(TvgCanvas*, TvgBitmap& bitmap, float) {
  vgOuterGlow(bitmap, FGlowColor, FOpacity, FSoftness);
}

TvgInnerGlowEffect::TvgInnerGlowEffect(rtl::TComponent* owner) : TvgGlowEffect(owner) { FAfterPaint = true; }

// The inner glow drops the extra 4 and uses a factor of 20, so the default 0.4 gives 8.
float TvgInnerGlowEffect::Reach() const { return float(rtl::Trunc(FSoftness * 20.0)); }

void TvgInnerGlowEffect::ProcessEffect(TvgCanvas*, TvgBitmap& bitmap, float) {
  vgInnerGlow(bitmap, FGlowColor, FOpacity, FSoftness);
}

// ----- bevel

TvgBevelEffect::TvgBevelEffect(rtl::TComponent* owner) : TvgEffect(owner) { FDisablePaint = true; }

void TvgBevelEffect::Publish(rtl::TPublisher<TvgBevelEffect>& p) {
  p.Property("Direction", &TvgBevelEffect::Direction, &TvgBevelEffect::SetDirection).Default(45.0f);
  p.Property("Size", &TvgBevelEffect::Size, &TvgBevelEffect::SetSize).Default(10);
}

void TvgBevelEffect::SetDirection(float value) { Update(*this, FDirection, value); }
void TvgBevelEffect::SetSize(std::int32_t value) { Update(*this, FSize, value); }

// The bevel grows by a fixed 5 on each side, whatever its Size or Direction.
TvgRect TvgBevelEffect::GetRect(const TvgRect& rect) { return Inflated(rect, 5); }

TvgPoint TvgBevelEffect::GetOffset() { return {5, 5}; }

void TvgBevelEffect::ProcessEffect(TvgCanvas*, TvgBitmap& bitmap, float) {
  vgBevel(bitmap, FDirection, FSize);
}

// ----- reflection

void TvgReflectionEffect::Publish(rtl::TPublisher<TvgReflectionEffect>& p) {
  using T = TvgReflectionEffect;
  p.Property("Opacity", &T::Opacity, &T::SetOpacity).Default(0.5f);
  p.Property("Offset", &T::Offset, &T::SetOffset).Default(0);
  p.Property("Length", &T::Length, &T::SetLength).Default(0.5f);
}

void TvgReflectionEffect::SetOffset(std::int32_t value) { Update(*this, FOffset, value); }
void TvgReflectionEffect::SetOpacity(float value) { Update(*this, FOpacity, value); }
// Length is clamped to 0.1 through 1.
void TvgReflectionEffect::SetLength(float value) { Update(*this, FLength, std::clamp(value, 0.1f, 1.0f)); }

TvgRect TvgReflectionEffect::GetRect(const TvgRect& rect) {
  // The area is grown by 2, then moved down by the rect's height plus Offset. For a rect spanning
  // 0 to 40 vertically with Offset 0, it grows to -2 to 42 and then moves to 38 to 82, below the
  // object.
  TvgRect r = Inflated(rect, 2);
  vgOffsetRect(r, 0, vgRectHeight(rect) + float(FOffset));
  return r;
}

TvgPoint TvgReflectionEffect::GetOffset() { return {2, 2}; }

void TvgReflectionEffect::ProcessEffect(TvgCanvas*, TvgBitmap& bitmap, float) {
  vgReflection(bitmap, FOpacity, FLength);
}

// Registers the six concrete effects under "Effects"; the base TvgEffect is not among them.
void RegisterEffectClasses() {
  RegisterVGObjects("Effects", {TvgShadowEffect::StaticClass(), TvgBlurEffect::StaticClass(),
                                TvgGlowEffect::StaticClass(), TvgInnerGlowEffect::StaticClass(),
                                TvgBevelEffect::StaticClass(), TvgReflectionEffect::StaticClass()});
}

}  // namespace vg
