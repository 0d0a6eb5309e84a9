/*
 * A bitmap button whose style's "background" shape is filled with the Background brush; the fill
 * is set again after every style apply and every brush change.
 */
#include "ui/controls/vg_iphonebutton.h"

#include "platform/rtl/TypeInfo.h"

RTL_DEFINE_CLASS(vg::TvgIPhoneButton)

namespace vg {

TvgIPhoneButton::TvgIPhoneButton(rtl::TComponent* owner)
    : TvgBitmapButton(owner), FBackground(new TvgBrush(vgBrushSolid, 0xFF808080)) {
  FBackground->OnChanged = [this](rtl::TObject*) { ShowBackground(); };
}

TvgIPhoneButton::~TvgIPhoneButton() { TearDown(); }

void TvgIPhoneButton::Publish(rtl::TPublisher<TvgIPhoneButton>& p) {
  p.Property("Background", &TvgIPhoneButton::Background, &TvgIPhoneButton::SetBackground);
}

void TvgIPhoneButton::ApplyStyle() {
  inherited::ApplyStyle();
  ShowBackground();
}

void TvgIPhoneButton::ShowBackground() {
  // Does nothing when the style has no shape named "background".
  if (auto* shape = dynamic_cast<TvgShape*>(FindResource("background"))) shape->SetFill(FBackground.get());
}

}  // namespace vg
