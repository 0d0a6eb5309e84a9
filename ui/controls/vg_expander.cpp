/*
 * A control with a caption and a collapsible content area. The constructor makes an inner content
 * control that is locked, not stored and not hit-tested, padded down by the caption height. Later
 * children go into it. ApplyStyle finds the style's "checkbox" and "button" parts and FreeStyle
 * forgets them. The button toggles expansion, and the check enables or disables the content. The
 * content's height is saved and loaded as the "ContentSize" string, so a collapsed expander can
 * restore it.
 */
#include "ui/controls/vg_expander.h"

#include "platform/rtl/Filer.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_textforms.h"

RTL_DEFINE_CLASS(vg::TvgExpanderButton)
RTL_DEFINE_CLASS(vg::TvgExpander)

namespace vg {

namespace {

constexpr float kCaptionHeight = 25;

}  // namespace

TvgExpanderButton::TvgExpanderButton(rtl::TComponent* owner) : TvgCustomButton(owner) { FCanFocused = false; }

TvgExpander::TvgExpander(rtl::TComponent* owner) : TvgTextControl(owner) {
  FAutoTranslate = true;
  SetWidth(130);
  SetHeight(130);
  FContent = new TvgContent(nullptr);
  FContent->SetClipChildren(false);
  FContent->SetHitTest(false);
  FContent->SetLocked(true);
  FContent->SetStored(false);
  // The top padding reserves the caption strip, and Realign and the expanded height depend on it.
  FContent->Padding()->SetTop(kCaptionHeight);
  FContent->SetBounds(0, 0, Width(), Height());
  FContent->SetParent(this);
}

TvgExpander::~TvgExpander() { TearDown(); }

void TvgExpander::Publish(rtl::TPublisher<TvgExpander>& p) {
  using T = TvgExpander;
  p.Property("Font", &T::Font, &T::SetFont);
  p.Property("TextAlign", &T::TextAlign, &T::SetTextAlign).Default(vgTextAlignCenter);
  p.Property("Text", &T::Text, &T::SetText);
  p.Property("AutoTranslate", &T::AutoTranslate, &T::SetAutoTranslate).Default(true);
  p.Property("IsExpanded", &T::IsExpanded, &T::SetIsExpanded).Default(true);
  p.Property("IsChecked", &T::IsChecked, &T::SetIsChecked).Default(true);
  p.Property("ShowCheck", &T::ShowCheck, &T::SetShowCheck).Default(false);
  p.Property("OnCheckChange", &T::OnCheckChange);
}

void TvgExpander::DefineProperties(rtl::TFiler& filer) {
  inherited::DefineProperties(filer);
  // The content is not stored itself, so its height is written here as a string.
  filer.DefineProperty(
      "ContentSize",
      [this](rtl::TReader& reader) { FContent->SetHeight(vgStrToFloat(reader.ReadString())); },
      [this](rtl::TWriter& writer) { writer.WriteString(vgFloatToStr(FContent->Height())); }, true);
}

void TvgExpander::AddObject(TvgObject* child) {
  // Every child except the content and the style link is redirected into the content.
  if (FContent && child != FContent && child != ResourceLink())
    FContent->AddObject(child);
  else
    inherited::AddObject(child);
}

void TvgExpander::Realign() {
  inherited::Realign();
  if (IsLoading() || FAligning || !FContent) return;
  FAligning = true;
  if (FIsExpanded) {
    const float top = FContent->Padding()->Top();
    // Only an expanded expander resizes the content. While collapsed it keeps its height, for the
    // next expand to add back.
    FContent->SetBounds(0, top, Width(), Height() - top);
  }
  FAligning = false;
}

void TvgExpander::RaiseExpanded() {
  StartTriggerAnimation(this, "IsExpanded");
  if (FButton) FButton->StartTriggerAnimation(this, "IsExpanded");
}

void TvgExpander::SetIsExpanded(bool value) {
  if (value == FIsExpanded) return;
  // The style is applied first so FButton exists for the height sums below.
  if (!ResourceLink()) ApplyResource();
  FIsExpanded = value;
  if (FIsExpanded) {
    FContent->SetVisible(true);
    // For example, a 25-high button and a 100-high content make the expander 125 high.
    if (FButton) SetHeight(FButton->Height() + FContent->Height());
    Repaint();
  } else {
    // On collapse, the repaint comes before the content is hidden and the control is shrunk to the
    // button height.
    Repaint();
    FContent->SetVisible(false);
    if (FButton) SetHeight(FButton->Height());
  }
  RaiseExpanded();
}

void TvgExpander::SetIsChecked(bool value) {
  if (value == FIsChecked) return;
  FIsChecked = value;
  // Unchecking disables the content without hiding it.
  FContent->SetEnabled(FIsChecked);
  if (FCheck) FCheck->SetIsChecked(FIsChecked);
}

void TvgExpander::SetShowCheck(bool value) {
  FShowCheck = value;
  if (FCheck) FCheck->SetVisible(FShowCheck);
}

void TvgExpander::CheckChanged(rtl::TObject*) {
  // The state is read from the checkbox rather than set through SetIsChecked, then reported
  // through OnCheckChange.
  FIsChecked = FCheck->IsChecked();
  FContent->SetEnabled(FIsChecked);
  OnCheckChange(this);
}

void TvgExpander::ApplyStyle() {
  inherited::ApplyStyle();
  FCheck = dynamic_cast<TvgCheckBox*>(FindResource("checkbox"));
  if (FCheck) {
    FCheck->SetVisible(FShowCheck);
    FCheck->SetIsChecked(FIsChecked);
    FCheck->OnChange = [this](rtl::TObject* sender) { CheckChanged(sender); };
  }
  FButton = dynamic_cast<TvgCustomButton*>(FindResource("button"));
  if (FButton) {
    // Clicking the caption button calls Toggle.
    FButton->OnClick = [this](rtl::TObject* sender) { Toggle(sender); };
    FButton->ApplyResource();
    FButton->StartTriggerAnimation(this, "IsExpanded");
    // The caption button never takes focus from the expander.
    FButton->SetCanFocused(false);
  }
  StartTriggerAnimation(this, "IsExpanded");
}

void TvgExpander::FreeStyle() {
  // Both pointers are cleared before the inherited FreeStyle, so nothing here refers to parts
  // after the style is freed.
  FCheck = nullptr;
  FButton = nullptr;
  inherited::FreeStyle();
}

}  // namespace vg
