/*
 * A button that paints a colour string onto the "fill" shape of its style and, when
 * UseStandardDialog is on, lets a click choose a new colour in a colour dialog. SetColor stores
 * the string, shows it and raises OnChange. ApplyStyle and FreeStyle keep the fill pointer tied to
 * whichever style is applied, so ShowColor paints nothing while no style is applied.
 */
#include "ui/controls/vg_colorbutton.h"

#include "platform/rtl/TypeInfo.h"
#include "ui/controls/vg_services.h"
#include "ui/core/vg_colors.h"
#include "ui/render/vg_objects.h"

RTL_DEFINE_CLASS(vg::TvgColorButton)

namespace vg {

TvgColorButton::TvgColorButton(rtl::TComponent* owner) : TvgCustomButton(owner) { FAutoTranslate = false; }

TvgColorButton::~TvgColorButton() { TearDown(); }

void TvgColorButton::Publish(rtl::TPublisher<TvgColorButton>& p) {
  using T = TvgColorButton;
  p.Property("AutoTranslate", &T::AutoTranslate, &T::SetAutoTranslate).Default(false);
  p.Property("Color", &T::Color, &T::SetColor);
  p.Property("UseStandardDialog", &T::UseStandardDialog, &T::SetUseStandardDialog).Default(true);
  p.Property("OnChange", &T::OnChange);
}

void TvgColorButton::ShowColor() {
  if (FFill) FFill->Fill()->SetColor(FColor);
}

void TvgColorButton::SetColor(const std::string& value) {
  FColor = value;
  ShowColor();
  // OnChange is held back while the control is being loaded from a stream.
  if (!IsLoading()) OnChange(this);
}

void TvgColorButton::Click() {
  inherited::Click();
  if (!FUseStandardDialog) return;
  std::uint32_t argb = vgStrToColor(FColor);
  // The dialog edits argb in place and reports whether it was accepted; a cancelled dialog leaves
  // the colour unchanged.
  if (vgExecuteColorDialog(argb)) SetColor(vgColorToStr(argb));
}

void TvgColorButton::ApplyStyle() {
  inherited::ApplyStyle();
  // A style without a "fill" shape leaves the pointer null, and the colour is then stored but not
  // shown.
  FFill = dynamic_cast<TvgShape*>(FindResource("fill"));
  ShowColor();
}

void TvgColorButton::FreeStyle() {
  FFill = nullptr;
  inherited::FreeStyle();
}

}  // namespace vg
