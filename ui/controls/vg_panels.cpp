/*
 * Registers the panel, status bar and toolbar classes with the runtime type system and gives each
 * its starting size, alignment and published properties. The callout panel and status bar copy
 * their own property values onto parts of the applied style inside ApplyStyle. They do this only
 * after the inherited ApplyStyle has built those parts. A selection item paints no children while
 * its component is being designed.
 */
#include "ui/controls/vg_panels.h"

#include "platform/rtl/TypeInfo.h"

RTL_DEFINE_CLASS(vg::TvgSelectionItem)
RTL_DEFINE_CLASS(vg::TvgPanel)
RTL_DEFINE_CLASS(vg::TvgHudPanel)
RTL_DEFINE_CLASS(vg::TvgCalloutPanel)
RTL_DEFINE_CLASS(vg::TvgStatusBar)
RTL_DEFINE_CLASS(vg::TvgHudStatusBar)
RTL_DEFINE_CLASS(vg::TvgToolBar)

namespace vg {

// ----- TvgSelectionItem

TvgSelectionItem::TvgSelectionItem(rtl::TComponent* owner) : TvgControl(owner) { SetHitTest(false); }

void TvgSelectionItem::PaintChildren() {
  // At design time the children stay unpainted; otherwise painting goes on as inherited.
  if (ComponentState().Contains(rtl::csDesigning)) return;
  inherited::PaintChildren();
}

// ----- TvgPanel

TvgPanel::TvgPanel(rtl::TComponent* owner) : TvgControl(owner) {
  SetWidth(120);
  SetHeight(100);
}

// ----- TvgCalloutPanel

void TvgCalloutPanel::Publish(rtl::TPublisher<TvgCalloutPanel>& p) {
  using T = TvgCalloutPanel;
  p.Property("CalloutWidth", &T::CalloutWidth, &T::SetCalloutWidth).Default(23.0f);
  p.Property("CalloutLength", &T::CalloutLength, &T::SetCalloutLength).Default(11.0f);
  p.Property("CalloutPosition", &T::CalloutPosition, &T::SetCalloutPosition).Default(vgCalloutTop);
  p.Property("CalloutOffset", &T::CalloutOffset, &T::SetCalloutOffset);
}

// Prefers a callout rectangle named "Backgound" inside the style, then the style root itself;
// returns null when neither is a callout rectangle.
TvgCalloutRectangle* TvgCalloutPanel::Outline() {
  // The part's name is spelled so by the styles that have one.
  if (auto* part = dynamic_cast<TvgCalloutRectangle*>(FindResource("Backgound"))) return part;
  return dynamic_cast<TvgCalloutRectangle*>(ResourceLink());
}

void TvgCalloutPanel::ApplyStyle() {
  // Runs first so the style parts exist before Outline looks for them.
  inherited::ApplyStyle();
  TvgCalloutRectangle* outline = Outline();
  // Without a callout outline the four callout values stay stored but draw nothing.
  if (!outline) return;
  outline->SetCalloutWidth(FCalloutWidth);
  outline->SetCalloutLength(FCalloutLength);
  outline->SetCalloutPosition(FCalloutPosition);
  outline->SetCalloutOffset(FCalloutOffset);
}

// ----- TvgStatusBar

TvgStatusBar::TvgStatusBar(rtl::TComponent* owner) : TvgControl(owner) {
  SetHeight(22);
  SetAlign(vaBottom);
}

void TvgStatusBar::Publish(rtl::TPublisher<TvgStatusBar>& p) {
  using T = TvgStatusBar;
  p.Property("Align", &T::Align, &T::SetAlign).Default(vaBottom);
  p.Property("ShowSizeGrip", &T::ShowSizeGrip, &T::SetShowSizeGrip).Default(true);
}

void TvgStatusBar::SetShowSizeGrip(bool value) {
  if (value == FShowSizeGrip) return;
  FShowSizeGrip = value;
  // Only the flag and a re-set of the current resource happen here; the grip's visibility itself
  // is set in ApplyStyle.
  SetResource(Resource());
}

void TvgStatusBar::ApplyStyle() {
  inherited::ApplyStyle();
  TvgObject* grip = FindResource("sizegrip");
  if (!grip || !grip->IsVisual()) return;
  TvgVisualObject* visual = grip->Visual();
  visual->SetVisible(FShowSizeGrip);
  IvgScene* scene = GetScene();
  // In a design-time scene the grip keeps its locked and hit-test state; at run time it is
  // unlocked and takes mouse hits.
  if (scene && scene->GetDesignTime()) return;
  visual->SetLocked(false);
  visual->SetHitTest(true);
}

// ----- TvgToolBar

TvgToolBar::TvgToolBar(rtl::TComponent* owner) : TvgControl(owner) {
  SetHeight(40);
  SetAlign(vaTop);
}

void TvgToolBar::Publish(rtl::TPublisher<TvgToolBar>& p) {
  p.Property("Align", &TvgToolBar::Align, &TvgToolBar::SetAlign).Default(vaTop);
}

}  // namespace vg
