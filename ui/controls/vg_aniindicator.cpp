/*
 * A busy indicator painted as twelve spokes or eight dots around the centre. A looping float
 * animation turns the rotation angle of an internal layout from 0 to 360, and Paint reads that
 * angle only as a clock. The marks themselves stay in place and are drawn grey. While Enabled,
 * each mark also gets a black copy whose opacity falls off as the phase moves past the mark's
 * offset. SetEnabled starts and stops the animation, and SetStyle repaints.
 */
#include "ui/controls/vg_aniindicator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/rtl/Rounding.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_canvas.h"

RTL_DEFINE_CLASS(vg::TvgAniIndicator)

namespace vg {

namespace {

constexpr TvgColor kMarkColor = 0xFFBABABA;
constexpr TvgColor kHighlightColor = 0xFF000000;

TvgPoint OnCircle(TvgPoint centre, float radius, int degrees) {
  const double a = degrees * std::numbers::pi / 180;
  return {float(centre.X + radius * std::cos(a)), float(centre.Y + radius * std::sin(a))};
}

}  // namespace

TvgAniIndicator::TvgAniIndicator(rtl::TComponent* owner) : TvgControl(owner) {
  FLayout = new TvgVisualObject(nullptr);
  FLayout->SetParent(this);
  FLayout->SetAlign(vaContents);
  FLayout->SetLocked(true);
  // Not stored, because every constructor builds the layout and its animation anew.
  FLayout->SetStored(false);
  FAni = new TvgFloatAnimation(nullptr);
  FAni->SetParent(FLayout);
  FAni->SetPropertyName("RotateAngle");
  FAni->SetStartValue(0);
  FAni->SetStopValue(360);
  FAni->SetDuration(10);
  FAni->SetLoop(true);
  FAni->SetStored(false);
}

TvgAniIndicator::~TvgAniIndicator() { TearDown(); }

void TvgAniIndicator::Publish(rtl::TPublisher<TvgAniIndicator>& p) {
  using T = TvgAniIndicator;
  p.Property("Enabled", &T::Enabled, &T::SetEnabled).Default(false);
  p.Property("Style", &T::Style, &T::SetStyle).Default(vgAniIndicatorLine);
}

void TvgAniIndicator::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  if (FEnabled)
    FAni->Start();
  else
    FAni->Stop();
}

void TvgAniIndicator::SetStyle(TvgAniIndicatorStyle value) {
  if (value == FStyle) return;
  FStyle = value;
  Repaint();
}

int TvgAniIndicator::Phase() const { return int(rtl::Trunc(FLayout->RotateAngle())); }

float TvgAniIndicator::Highlight(int offset) const {
  // The phase counts modulo 30, so the pattern repeats every 30 degrees of rotation. For example,
  // phase 45 and offset 10 give (45 − 10 + 30) % 30 = 5, so t = 0.167 and the highlight is 0.833;
  // at phase 40 the same mark is at full strength.
  const float t = float((Phase() - offset + 30) % 30) / 30;
  const float s = t > 1 ? std::fabs(t - 2) : t;
  return 1 - s;
}

void TvgAniIndicator::Paint() {
  inherited::Paint();
  TvgCanvas* canvas = GetCanvas();
  if (!canvas) return;
  // Example: a 37 × 40 control gives r = 18.5, d = 5 and inner = 13.5. Spokes run from radius 13.5
  // to 6.75 with thickness 2.5, and dots of radius 5 centred at 13.5 reach exactly r.
  const float r = std::min(Width(), Height()) / 2;
  const float d = r / 3.7f;
  const float inner = r - d;
  const TvgPoint centre{Width() / 2, Height() / 2};
  const float o = Opacity();
  if (FStyle == vgAniIndicatorLine) {
    canvas->Fill()->SetStyle(vgBrushSolid);
    canvas->Stroke()->SetStyle(vgBrushSolid);
    canvas->SetStrokeDash(vgDashSolid);
    canvas->SetStrokeThickness(d / 2);
    for (int i = 0; i < 12; ++i) {
      const TvgPoint p1 = OnCircle(centre, inner, 30 * i), p2 = OnCircle(centre, inner / 2, 30 * i);
      canvas->Fill()->SetSolidColor(kMarkColor);
      canvas->Stroke()->SetSolidColor(kMarkColor);
      canvas->DrawLine(p1, p2, o);
      if (!FEnabled) continue;
      canvas->Stroke()->SetSolidColor(kHighlightColor);
      // Spoke i gets offset trunc(i × 2.5), so spoke 1 has offset 2 and spoke 4 has offset 10.
      canvas->DrawLine(p1, p2, Highlight(int(rtl::Trunc(i / 12.0 * 30))) * o);
    }
    return;
  }
  canvas->Fill()->SetStyle(vgBrushSolid);
  canvas->Stroke()->SetStyle(vgBrushNone);
  for (int i = 0; i < 8; ++i) {
    const TvgPoint p = OnCircle(centre, inner, 45 * i);
    const TvgRect dot{p.X - d, p.Y - d, p.X + d, p.Y + d};
    canvas->Fill()->SetSolidColor(kMarkColor);
    canvas->FillEllipse(dot, o);
    if (!FEnabled) continue;
    canvas->Fill()->SetSolidColor(kHighlightColor);
    // Dot i gets offset trunc(i × 30 / 7), so dot 2 has offset 8.
    canvas->FillEllipse(dot, Highlight(int(rtl::Trunc(i / 7.0 * 30))) * o);
  }
}

}  // namespace vg
