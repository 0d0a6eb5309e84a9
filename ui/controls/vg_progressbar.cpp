/*
 * A bar that sizes an indicator part of the applied style to show where Value lies between Min and
 * Max, across or upward depending on Orientation. Value and orientation changes call Realign,
 * which runs SizeIndicator before the inherited layout. ApplyStyle starts the indicator's
 * "IsVisible" trigger and then realigns. SetData takes numbers and resets to Min for anything
 * else.
 */
#include "ui/controls/vg_progressbar.h"

#include "platform/rtl/TypeInfo.h"

#include <algorithm>

RTL_DEFINE_CLASS(vg::TvgProgressBar)

namespace vg {

TvgProgressBar::TvgProgressBar(rtl::TComponent* owner) : TvgControl(owner) {
  FCanFocused = false;
  SetWidth(100);
  SetHeight(20);
}

TvgProgressBar::~TvgProgressBar() { TearDown(); }

void TvgProgressBar::Publish(rtl::TPublisher<TvgProgressBar>& p) {
  using T = TvgProgressBar;
  p.Property("BindingSource", &T::BindingSource, &T::SetBindingSource);
  p.Property("Min", &T::Min, &T::SetMin).Default(0.0f);
  p.Property("Max", &T::Max, &T::SetMax).Default(100.0f);
  p.Property("Orientation", &T::Orientation, &T::SetOrientation).Default(vgHorizontal);
  p.Property("Value", &T::Value, &T::SetValue).Default(0.0f);
}

void TvgProgressBar::SetValue(float value) {
  if (value == FValue) return;
  FValue = value;
  Realign();
}

void TvgProgressBar::SetOrientation(TvgOrientation value) {
  if (value == FOrientation) return;
  FOrientation = value;
  Realign();
}

rtl::Variant TvgProgressBar::GetData() { return rtl::Variant(FValue); }

void TvgProgressBar::SetData(const rtl::Variant& value) {
  if (value.VarType() == rtl::varInteger || value.VarType() == rtl::varDouble)
    SetValue(float(value.AsFloat()));
  else
    SetValue(FMin);
}

void TvgProgressBar::ApplyStyle() {
  inherited::ApplyStyle();
  // Only the indicator of the current orientation gets the trigger, before Realign sizes it.
  if (TvgVisualObject* indicator = Part(FOrientation == vgVertical ? "vindicator" : "hindicator")) {
    indicator->StartTriggerAnimation(indicator, "IsVisible");
    indicator->ApplyTriggerEffect(indicator, "IsVisible");
  }
  Realign();
}

TvgVisualObject* TvgProgressBar::Part(const char* name) {
  TvgObject* part = FindResource(name);
  return part && part->IsVisual() ? part->Visual() : nullptr;
}

void TvgProgressBar::SizeIndicator() {
  const bool vertical = FOrientation == vgVertical;
  // The track of the other orientation is hidden first; a part named "track" serves when the
  // oriented one is absent.
  if (TvgVisualObject* other = Part(vertical ? "htrack" : "vtrack")) other->SetVisible(false);
  TvgVisualObject* track = Part(vertical ? "vtrack" : "htrack");
  if (!track) track = Part("track");
  // A zero or inverted range sizes nothing, so there is no division by zero and the indicator
  // keeps its last size.
  if (!track || FMax <= FMin) return;
  TvgVisualObject* horizontal = Part("hindicator");
  TvgVisualObject* verticalPart = Part("vindicator");
  // The stored value may lie outside the range; the indicator stays in the track.
  const float f = std::clamp((FValue - FMin) / (FMax - FMin), 0.0f, 1.0f);
  TvgVisualObject* shown = vertical ? verticalPart : horizontal;
  TvgVisualObject* hidden = vertical ? horizontal : verticalPart;
  if (shown) {
    const TvgBounds& margins = *track->Margins();
    const TvgBounds& padding = *shown->Padding();
    if (vertical) {
      shown->SetHeight(f * (track->Height() - margins.Top() - margins.Bottom() - padding.Top() - padding.Bottom()));
      // An indicator no more than 2 long is hidden; the horizontal case below does the same.
      shown->SetVisible(shown->Height() > 2);
    } else {
      // Example: Min 0, Max 100, Value 25, track 200 wide with no margins and padding 2 on each
      // side gives 0.25 × 196 = 49.
      shown->SetWidth(f * (track->Width() - margins.Left() - margins.Right() - padding.Left() - padding.Right()));
      shown->SetVisible(shown->Width() > 2);
    }
  }
  if (hidden) hidden->SetVisible(false);
}

void TvgProgressBar::Realign() {
  // FSizing keeps SizeIndicator from running again if resizing parts leads back here; the
  // inherited layout still runs.
  if (!FSizing) {
    FSizing = true;
    SizeIndicator();
    FSizing = false;
  }
  inherited::Realign();
}

}  // namespace vg
