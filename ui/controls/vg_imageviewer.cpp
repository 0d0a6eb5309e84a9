/*
 * Shows one bitmap in a scroll box at a scale from 0.01 to 10, with an optional rectangle behind
 * it. The image and the rectangle are locked, unstored children that ignore hits. A bitmap change
 * or a new scale calls Realign, which gets its extent from GetContentBounds. That method sizes
 * both children to the bitmap size times the scale and centres them on each axis where they are
 * smaller than the view. Wheel notches step the scale when MouseScaling is on, and BestFit picks a
 * scale that fits the bitmap in the view.
 */
#include "ui/controls/vg_imageviewer.h"

#include <algorithm>

#include "platform/rtl/Rounding.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/controls/vg_imagecontrol.h"

RTL_DEFINE_CLASS(vg::TvgImageViewer)

namespace vg {

namespace {

constexpr float kMinScale = 0.01f;
constexpr float kMaxScale = 10;
constexpr float kScaleStep = 0.04f;  // per wheel notch of 120
constexpr std::int16_t kHandPointCursor = -21;

void MakeFixedPart(TvgVisualObject& part, TvgObject* parent) {
  part.SetLocked(true);
  part.SetStored(false);
  part.SetHitTest(false);
  part.SetParent(parent);
}

// The offset that centres size in room, rounded to a whole unit; for example, room 100 and size 60
// give 20.
float Centred(float room, float size) { return static_cast<float>(rtl::Round((room - size) / 2)); }

}  // namespace

TvgImageViewer::TvgImageViewer(rtl::TComponent* owner) : TvgScrollBox(owner) {
  SetMouseTracking(true);
  SetCursor(kHandPointCursor);
  FBack = new TvgRectangle(nullptr);
  FBack->Stroke()->SetStyle(vgBrushNone);
  FBack->SetVisible(false);
  MakeFixedPart(*FBack, this);
  FImage = new TvgImage(nullptr);
  FImage->SetWrapMode(vgImageStretch);
  MakeFixedPart(*FImage, this);
  // The bitmap's existing change handler is kept and called first, so realigning adds to it rather
  // than replacing it.
  rtl::TNotifyEvent imageChanged = std::move(FImage->Bitmap()->OnChange);
  FImage->Bitmap()->OnChange = [this, imageChanged](rtl::TObject* sender) {
    imageChanged(sender);
    Realign();
  };
  SetResource("framedscrollboxstyle");  // once the parts exist: applying it lays them out
}

void TvgImageViewer::Publish(rtl::TPublisher<TvgImageViewer>& p) {
  using T = TvgImageViewer;
  p.Property("BackgroundFill", &T::BackgroundFill, &T::SetBackgroundFill);
  p.Property("Bitmap", &T::Bitmap, &T::SetBitmap);
  p.Property("BitmapScale", &T::BitmapScale, &T::SetScale).Default(1.0f);
  p.Property("ShowBackground", &T::ShowBackground, &T::SetShowBackground).Default(false);
  p.Property("MouseScaling", &T::MouseScaling, &T::SetMouseScaling).Default(true);
}

void TvgImageViewer::SetScale(float value) {
  // The unclamped value is compared, so a request of 20 while the scale is already 10 still clamps
  // and realigns.
  if (value == FScale) return;
  FScale = std::clamp(value, kMinScale, kMaxScale);
  Realign();
  Centre();
}

void TvgImageViewer::SetShowBackground(bool value) {
  if (value == FShowBackground) return;
  FShowBackground = value;
  FBack->SetVisible(value);
}

void TvgImageViewer::BestFit() {
  if (!ContentLayout()) return;
  // Read before fitting, because the first fit can hide the bar and widen the view.
  const bool barWasShown = VScrollBar() && VScrollBar()->Enabled();
  FitOnce();
  if (barWasShown) FitOnce();  // the view grew when the bar went away
}

void TvgImageViewer::FitOnce() {
  TvgRect picture{0, 0, float(Bitmap()->Width()), float(Bitmap()->Height())};
  const float ratio = vgFitRect(picture, ContentLayout()->GetLocalRect());
  // A ratio below 1 leaves the scale at 1; otherwise the scale is its inverse, so a ratio of 2
  // gives 0.5.
  SetScale(ratio < 1 ? 1 : 1 / ratio);
}

rtl::Variant TvgImageViewer::GetData() { return ObjectToVariant(Bitmap()); }

void TvgImageViewer::SetData(const rtl::Variant& value) { vgSetBitmapData(*Bitmap(), value); }

void TvgImageViewer::MouseWheel(TvgShiftState shift, int delta, bool& handled) {
  if (FMouseScaling) {
    // One notch of 120 adds 0.04 and a delta of -240 takes off 0.08; SetScale clamps the result.
    SetScale(FScale + float(delta) / 120 * kScaleStep);
    handled = true;
  }
  // The inherited handler runs even when the wheel scaled the image.
  inherited::MouseWheel(shift, delta, handled);
}

TvgRect TvgImageViewer::GetContentBounds() {
  const float width = float(Bitmap()->Width()) * FScale;
  const float height = float(Bitmap()->Height()) * FScale;
  TvgPoint at{0, 0};
  if (TvgVisualObject* view = ContentLayout()) {
    if (width < view->Width()) at.X = Centred(view->Width(), width);
    if (height < view->Height()) at.Y = Centred(view->Height(), height);
  }
  FImage->SetBounds(at.X, at.Y, width, height);
  FBack->SetBounds(at.X, at.Y, width, height);
  // The bounds always include the origin; a 60-wide image centred at 20 in a 100-wide view spans 0
  // to 80.
  return {std::min(0.0f, at.X), std::min(0.0f, at.Y), std::max(0.0f, at.X + width), std::max(0.0f, at.Y + height)};
}

}  // namespace vg
