/*
 * Value tracks and their thumbs, with their rtl class registrations. Every value change goes
 * through SetValue: it snaps, then clamps, then ReportChange notifies listeners and Realign
 * re-places the thumb from GetThumbRect. The thumb reaches its track through a back pointer that
 * Thumb() sets on each lookup. A drag is converted to a value with ValueAt, and on release the
 * thumb hands the final report back to the track. Arrow keys are read against the on-screen
 * direction of the track's axis, so a rotated or mirrored track still moves the way the key
 * points.
 */
#include "ui/controls/vg_track.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/Rounding.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_keys.h"

RTL_DEFINE_CLASS(vg::TvgThumb)
RTL_DEFINE_CLASS(vg::TvgCustomTrack)
RTL_DEFINE_CLASS(vg::TvgTrack)
RTL_DEFINE_CLASS(vg::TvgTrackBar)
RTL_DEFINE_CLASS(vg::TvgHudTrack)
RTL_DEFINE_CLASS(vg::TvgHudTrackBar)

namespace vg {

namespace {

// Below this share of the track's length a screen direction counts as none:
// a key whose direction runs less along the track crosses it, and an axis
// that drifts less off its own direction is not turned.
constexpr float kAcrossTrack = 0.01f;

float Snap(float value, float frequency) {
  // Frequency 0 means no snapping. Value 37 with frequency 5: 37 / 5 = 7.4 rounds to 7, giving 35.
  return frequency == 0 ? value : float(rtl::Round(double(value) / frequency)) * frequency;
}

// Keeps [start, start + length) inside [0, limit], a short span widened to
// 2 x Trunc(thickness / 2) about its start first.
void FitSpan(float& start, float& end, float thickness, float limit) {
  // Thickness 15, limit 100, span 98..99: half is 7, which widens it to 91..105. The end then
  // shifts back, giving 86..100.
  if (end - start < thickness) {
    const float half = float(rtl::Trunc(thickness / 2));
    end = start + half;
    start -= half;
  }
  if (end > limit) {
    start -= end - limit;
    end = limit;
  }
  if (start < 0) {
    end -= start;
    start = 0;
  }
}

// Whether the track's axis on screen leaves its own direction (right for a
// horizontal track, down for a vertical one): the track or a parent is
// turned or mirrored.
bool Turned(const TvgVector& axis, bool horizontal) {
  const float along = horizontal ? axis.X : axis.Y, across = horizontal ? axis.Y : axis.X;
  // A horizontal axis of (1, 0.005) is not turned, since 0.005 is below 1% of its length. Any axis
  // of (-1, 0), or one pointing more than 1% off its own direction, is turned.
  return along <= 0 || std::abs(across) >= kAcrossTrack * std::hypot(axis.X, axis.Y);
}

// +1 when an arrow key raises the track's value, -1 when it lowers it:
// Left and Up lower it, Right and Down raise it, except on a turned track,
// where a key along the track moves the thumb the way it points on screen.
float ArrowStepSign(TvgCustomTrack& track, std::uint16_t key) {
  const float keyed = key == kKeyLeft || key == kKeyUp ? -1.0f : 1.0f;
  const bool horizontal = track.Orientation() == vgHorizontal;
  // The track's own unit direction is carried through every parent transform to see where it
  // points on screen.
  const TvgVector axis = track.LocalToAbsoluteVector(horizontal ? TvgVector{1, 0, 0} : TvgVector{0, 1, 0});
  if (!Turned(axis, horizontal)) return keyed;
  // Horizontal track turned so its axis points down, (0, 1): Down gives along 1, so +1, and Up
  // gives -1. Right gives along 0, below the threshold, so it keeps its plain +1.
  const float along = key == kKeyRight ? axis.X : key == kKeyLeft ? -axis.X : key == kKeyDown ? axis.Y : -axis.Y;
  if (std::abs(along) < kAcrossTrack * std::hypot(axis.X, axis.Y)) return keyed;
  return along < 0 ? -1.0f : 1.0f;
}

}  // namespace

// ----- TvgThumb

TvgThumb::TvgThumb(rtl::TComponent* owner) : TvgControl(owner) {
  // The thumb never takes focus; a press hands focus to its track.
  FCanFocused = false;
  SetAutoCapture(true);
}

TvgThumb::~TvgThumb() { TearDown(); }

void TvgThumb::MouseDown(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseDown(button, shift, x, y);
  if (button != vgMouseLeft || !Enabled()) return;
  FPressed = true;
  // The press point, in thumb coordinates, is subtracted in MouseMove. This keeps the thumb's grip
  // point under the cursor instead of jumping its leading edge there.
  FDownOffset = {x, y};
  // FTrack is null until the track has called Thumb(); until then the thumb's drag moves nothing.
  if (FTrack) FTrack->SetFocus();
}

void TvgThumb::MouseMove(TvgShiftState shift, float x, float y, float dx, float dy) {
  inherited::MouseMove(shift, x, y, dx, dy);
  if (!FPressed || !FTrack || !Enabled() || !Parent() || !Parent()->IsVisual()) return;
  const bool horizontal = FTrack->Orientation() == vgHorizontal;
  // Only the coordinate along the track is mapped, through absolute coordinates, into the track's
  // local frame.
  const TvgPoint onTrack = FTrack->AbsoluteToLocal(LocalToAbsolute(horizontal ? TvgPoint{x, 0} : TvgPoint{0, y}));
  const float leading = FTrack->ViewportSize() != 0 ? (horizontal ? FDownOffset.X : FDownOffset.Y) : 0;
  // Width 100, range 0..100, viewport 20, pressed 5 into the thumb, cursor at 55 on the track: (55
  // - 5) / 100 * 100 gives 50. With ViewportSize 0 the offset is ignored, so the value sits under
  // the cursor.
  FTrack->SetValue(FTrack->ValueAt(onTrack, leading));
}

void TvgThumb::MouseUp(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseUp(button, shift, x, y);
  if (!FPressed) return;
  // Called while FPressed is still true, so ReportChange still sees a drag and fires OnTracking as
  // well.
  if (FTrack) FTrack->ThumbReleased();
  FPressed = false;
}

// ----- TvgCustomTrack

TvgCustomTrack::TvgCustomTrack(rtl::TComponent* owner) : TvgControl(owner) {
  SetWidth(100);
  SetHeight(15);
}

TvgCustomTrack::~TvgCustomTrack() { TearDown(); }

template <class T>
void TvgCustomTrack::PublishCommon(rtl::TPublisher<T>& p) {
  p.Property("BindingSource", &T::BindingSource, &T::SetBindingSource);
  p.Property("Min", &T::Min, &T::SetMin).Default(0.0f);
  p.Property("Max", &T::Max, &T::SetMax).Default(100.0f);
  p.Property("Frequency", &T::Frequency, &T::SetFrequency).Default(0.0f);
  p.Property("Orientation", &T::Orientation, &T::SetOrientation).Default(vgHorizontal);
  p.Property("Value", &T::Value, &T::SetValue).Default(0.0f);
  p.Property("Tracking", &T::Tracking, &T::SetTracking).Default(true);
  p.Property("OnChange", &T::OnChange);
}

void TvgCustomTrack::SetValue(float value) {
  // The compare happens before clamping. With Value at Max 100, SetValue(150) differs from 100, so
  // it clamps back to 100 and still reports.
  value = Snap(value, FFrequency);
  if (value == FValue) return;
  // Min is applied last, so it wins when Max - ViewportSize falls below Min.
  FValue = std::max(std::min(value, FMax - FViewportSize), FMin);
  ReportChange();
}

void TvgCustomTrack::ReportChange() {
  // Not dragged: OnChange always fires, plus the bindings when Tracking is on. Dragged with
  // Tracking on: OnTracking, bindings, OnChange. Dragged with Tracking off: OnTracking only.
  const bool dragged = GetIsTracking();
  if (dragged) OnTracking(this);
  if (FTracking) ToBindingObjects();
  if (!dragged || FTracking) OnChange(this);
  Realign();
}

void TvgCustomTrack::SetMax(float value) {
  if (value == FMax) return;
  // Min 10 with SetMax(5) gives Max 10.001.
  FMax = value < FMin ? FMin + 0.001f : value;
  FViewportSize = std::min(FViewportSize, FMax - FMin);
  FValue = std::min(FValue, FMax - FViewportSize);
  Realign();
}

void TvgCustomTrack::SetMin(float value) {
  if (value == FMin) return;
  FMin = value;
  Realign();
}

void TvgCustomTrack::SetViewportSize(float value) {
  if (value == FViewportSize) return;
  // Range 0..100 with SetViewportSize(150) gives 100, and the value is then pushed to 0 through
  // SetValue, which reports.
  FViewportSize = std::min(value, FMax - FMin);
  if (FMax - FViewportSize < FValue) SetValue(FMax - FViewportSize);
  Realign();
}

void TvgCustomTrack::SetFrequency(float value) {
  if (value == FFrequency) return;
  FFrequency = value;
  // Resnaps the current value. Going back to 0 leaves the value where it is.
  if (FFrequency != 0) SetValue(Snap(FValue, FFrequency));
}

void TvgCustomTrack::SetOrientation(TvgOrientation value) {
  if (value == FOrientation) return;
  FOrientation = value;
  Realign();
}

void TvgCustomTrack::FollowBar(TvgOrientation orientation, float min, float max, float value, float viewportSize) {
  // Fields are assigned directly, without the setters' clamping or reports. Only the viewport goes
  // through its setter, which may move the value and report it.
  FOrientation = orientation;
  FMax = max;
  FMin = min;
  FValue = value;
  SetViewportSize(viewportSize);
}

TvgThumb* TvgCustomTrack::Thumb() {
  // Re-links on every lookup, so the thumb's FTrack names the last track that asked.
  auto* thumb = dynamic_cast<TvgThumb*>(FindResource("thumb"));
  if (thumb) thumb->FTrack = this;
  return thumb;
}

bool TvgCustomTrack::GetIsTracking() {
  TvgThumb* thumb = Thumb();
  return thumb && thumb->FPressed;
}

TvgRect TvgCustomTrack::GetThumbRect() {
  const float range = FMax - FMin;
  const float width = Width(), height = Height();
  // An empty or inverted range makes the thumb cover the whole track.
  if (range <= 0) return GetLocalRect();
  TvgRect r;
  if (FOrientation == vgHorizontal) {
    // Width 100, height 15, range 0..100, Value 40, viewport 20: span 40..60. A slider with
    // viewport 0 gets 40..40, which FitSpan widens to 33..47.
    r.Left = float(rtl::Round(double(FValue - FMin) / range * width));
    r.Right = r.Left + FViewportSize / range * width;
    r.Top = 0;
    r.Bottom = height;
    FitSpan(r.Left, r.Right, height, width);
  } else {
    r.Top = float(rtl::Round(double(FValue - FMin) / range * height));
    r.Bottom = r.Top + FViewportSize / range * height;
    r.Left = 0;
    r.Right = width;
    FitSpan(r.Top, r.Bottom, width, height);
  }
  TvgThumb* thumb = Thumb();
  if (!thumb || !thumb->Parent() || !thumb->Parent()->IsVisual()) return r;
  const TvgBounds& margins = *thumb->Parent()->Visual()->Margins();
  const TvgBounds& padding = *thumb->Padding();
  // Left and right insets apply only when the span is longer than the inset amount tested here;
  // top and bottom insets always apply.
  if (r.Right - r.Left > padding.Left() + margins.Left() + margins.Right() - padding.Right()) {
    r.Left += margins.Left() + padding.Left();
    r.Right -= margins.Right() + padding.Right();
  }
  r.Top += margins.Top() + padding.Top();
  r.Bottom -= margins.Bottom() + padding.Bottom();
  return r;
}

float TvgCustomTrack::ValueAt(TvgPoint p, float leadingOffset) {
  const bool horizontal = FOrientation == vgHorizontal;
  const float along = (horizontal ? p.X : p.Y) - leadingOffset;
  const float length = horizontal ? Width() : Height();
  // Vertical, height 200, range 0..50, p.Y 80: 0 + 80 / 200 * 50 = 20.
  return FMin + along / length * (FMax - FMin);
}

void TvgCustomTrack::ThumbReleased() {
  // Acts only with Tracking off and a handler set. FTracking is raised just for this report, so
  // bindings and OnChange run, then it is restored.
  if (FTracking || !OnChange) return;
  FTracking = true;
  ReportChange();
  FTracking = false;
}

rtl::Variant TvgCustomTrack::GetData() { return rtl::Variant(FValue); }

void TvgCustomTrack::SetData(const rtl::Variant& value) {
  if (VarIsEvent(value))
    OnChange = VariantToEvent(value);
  else if (value.VarType() == rtl::varInteger || value.VarType() == rtl::varDouble)
    SetValue(float(value.AsFloat()));
  else
    SetValue(FMin);
}

void TvgCustomTrack::MouseDown(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseDown(button, shift, x, y);
  if (button != vgMouseLeft) return;
  const float target = ValueAt({x, y}, 0);
  // Without a viewport a press jumps the value to the point. With one, it pages: Value 30,
  // viewport 20, press at value 80 gives 50.
  if (FViewportSize == 0)
    SetValue(target);
  else
    SetValue(target > FValue ? FValue + FViewportSize : FValue - FViewportSize);
}

void TvgCustomTrack::KeyDown(std::uint16_t& key, char16_t& keyChar, TvgShiftState shift) {
  inherited::KeyDown(key, keyChar, shift);
  const float step = FFrequency != 0 ? FFrequency : 1;
  switch (key) {
    case kKeyEnd: SetValue(FMax); break;
    case kKeyHome: SetValue(FMin); break;
    case kKeyLeft:
    case kKeyUp:
    case kKeyRight:
    case kKeyDown: SetValue(FValue + step * ArrowStepSign(*this, key)); break;
    default: return;
  }
  if (!FTracking && OnChange) OnChange(this);
  // Handled keys are consumed. Other keys return earlier with their code untouched.
  key = 0;
}

void TvgCustomTrack::Realign() {
  inherited::Realign();
  TvgThumb* thumb = Thumb();
  if (!thumb) return;
  const TvgRect r = GetThumbRect();
  thumb->Position()->SetPoint({r.Left, r.Top});
  // Only positive rounded sizes are applied, so a collapsed rect keeps the thumb's previous size.
  if (rtl::Round(r.Right - r.Left) > 0) thumb->SetWidth(float(rtl::Round(r.Right - r.Left)));
  if (rtl::Round(r.Bottom - r.Top) > 0) thumb->SetHeight(float(rtl::Round(r.Bottom - r.Top)));
}

// ----- TvgTrack, TvgTrackBar

void TvgTrack::Publish(rtl::TPublisher<TvgTrack>& p) {
  PublishCommon(p);
  // Only TvgTrack publishes ViewportSize. A track bar keeps it at 0, and so behaves as a slider.
  p.Property("ViewportSize", &TvgTrack::ViewportSize, &TvgTrack::SetViewportSize).Default(0.0f);
}

TvgTrackBar::TvgTrackBar(rtl::TComponent* owner) : TvgCustomTrack(owner) {
  SetViewportSize(0);
  FCanFocused = true;
}

void TvgTrackBar::Publish(rtl::TPublisher<TvgTrackBar>& p) {
  using T = TvgTrackBar;
  PublishCommon(p);
  p.Property("CanFocused", &T::CanFocused, &T::SetCanFocused).Default(true);
  p.Property("DisableFocusEffect", &T::DisableFocusEffect, &T::SetDisableFocusEffect).Default(false);
}

}  // namespace vg
