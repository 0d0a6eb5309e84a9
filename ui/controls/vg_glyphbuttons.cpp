/*
 * Implements the glyph buttons. The bitmap and path buttons push their settings into named style
 * parts on each ApplyStyle, through Restyle setters, change callbacks and the glyph placement
 * helpers here. The state button skips style parts and paints its chosen bitmap itself.
 */
#include "ui/controls/vg_glyphbuttons.h"

#include "platform/rtl/TypeInfo.h"
#include "ui/controls/vg_styleparts.h"
#include "ui/core/vg_imagelist.h"
#include "ui/render/vg_objects.h"

RTL_DEFINE_CLASS(vg::TvgBitmapButton)
RTL_DEFINE_CLASS(vg::TvgToolButton)
RTL_DEFINE_CLASS(vg::TvgPathButton)
RTL_DEFINE_CLASS(vg::TvgToolPathButton)
RTL_DEFINE_CLASS(vg::TvgBitmapStateButton)

namespace vg {

namespace {

// Setting all four sides gives a base that PlaceGlyph then overrides on the side facing the text.
void PadAllSides(TvgVisualObject& node, float padding) { node.Padding()->SetRect({padding, padding, padding, padding}); }

// Aligns the glyph's node to the side the layout names, `size` long across
// it, `spacing` away from the text.
void PlaceGlyph(TvgVisualObject& glyph, TvgButtonLayout layout, float size, float spacing) {
  // Only the side toward the text gets spacing; the rest keep their earlier padding. For example,
  // with padding 2, spacing 4 and vgGlyphLeft, the padding is 2,2,4,2 and the width is size.
  // Centre puts spacing on all sides.
  TvgBounds& padding = *glyph.Padding();
  switch (layout) {
    case vgGlyphLeft:
      glyph.SetAlign(vaLeft);
      glyph.SetWidth(size);
      padding.SetRight(spacing);
      break;
    case vgGlyphRight:
      glyph.SetAlign(vaRight);
      glyph.SetWidth(size);
      padding.SetLeft(spacing);
      break;
    case vgGlyphTop:
      glyph.SetAlign(vaTop);
      glyph.SetHeight(size);
      padding.SetBottom(spacing);
      break;
    case vgGlyphBottom:
      glyph.SetAlign(vaBottom);
      glyph.SetHeight(size);
      padding.SetTop(spacing);
      break;
    case vgGlyphCenter:
      glyph.SetAlign(vaCenter);
      glyph.SetWidth(size);
      glyph.SetHeight(size);
      padding.SetRect({spacing, spacing, spacing, spacing});
      break;
  }
}

}  // namespace

// ----- TvgBitmapButton

TvgBitmapButton::TvgBitmapButton(rtl::TComponent* owner) : TvgCustomButton(owner), FBitmap(new TvgBitmap(1, 1)) {
  // Any change to the bitmap places the glyph again.
  FBitmap->OnChange = [this](rtl::TObject*) { UpdateGlyph(); };
  SetWidth(50);
  SetHeight(60);
}

TvgBitmapButton::~TvgBitmapButton() { TearDown(); }

void TvgBitmapButton::Publish(rtl::TPublisher<TvgBitmapButton>& p) {
  using T = TvgBitmapButton;
  p.Property("Bitmap", &T::Bitmap, &T::SetBitmap);
  p.Property("BitmapLayout", &T::BitmapLayout, &T::SetBitmapLayout).Default(vgGlyphLeft);
  p.Property("BitmapSpacing", &T::BitmapSpacing, &T::SetBitmapSpacing).Default(0.0f);
  p.Property("BitmapSize", &T::BitmapSize, &T::SetBitmapSize).Default(32.0f);
  p.Property("BitmapPadding", &T::BitmapPadding, &T::SetBitmapPadding).Default(2.0f);
}

void TvgBitmapButton::ApplyStyle() {
  inherited::ApplyStyle();
  UpdateGlyph();
  // The text part gets the same padding on all sides as the glyph.
  if (TvgVisualObject* text = VisualPart(*this, "text")) PadAllSides(*text, FBitmapPadding);
}

void TvgBitmapButton::ActionChange(rtl::TBasicAction* sender, bool checkDefaults) {
  inherited::ActionChange(sender, checkDefaults);
  auto* action = dynamic_cast<rtl::TCustomAction*>(sender);
  // An action glyph is used only while the bitmap is still the 1×1 placeholder from the
  // constructor, so an explicit bitmap wins.
  if (!action || FBitmap->Width() > 1 || !action->ActionList()) return;
  auto* images = dynamic_cast<TvgImageList*>(action->ActionList()->Images());
  TvgBitmap* glyph = images ? images->GetBitmap(action->ImageIndex()) : nullptr;
  if (!glyph) return;
  // The size is set before the bitmap, so the glyph update fired by the bitmap change already sees
  // the list's width.
  SetBitmapSize(float(images->Width()));
  SetBitmap(glyph);
}

void TvgBitmapButton::UpdateGlyph() {
  // Without an "image" part in the style there is nothing to update.
  auto* image = dynamic_cast<TvgImage*>(FindResource("image"));
  if (!image) return;
  image->Bitmap()->Assign(FBitmap.get());
  PadAllSides(*image, FBitmapPadding);
  const TvgBitmap& glyph = *image->Bitmap();
  // A glyph no more than 1 pixel wide or high counts as empty unless it names a resource.
  if ((glyph.Width() <= 1 || glyph.Height() <= 1) && glyph.GetResourceName().empty()) {
    image->SetAlign(vaNone);  // an empty glyph takes no place
    return;
  }
  // Layout, size and spacing apply only to a real glyph.
  PlaceGlyph(*image, FBitmapLayout, FBitmapSize, FBitmapSpacing);
}

TvgToolButton::TvgToolButton(rtl::TComponent* owner) : TvgBitmapButton(owner) {
  FCanFocused = false;
  // This goes through the setter, which restyles even while loading.
  SetBitmapLayout(vgGlyphTop);
}

void TvgToolButton::Publish(rtl::TPublisher<TvgToolButton>& p) {
  using T = TvgToolButton;
  p.Property("BitmapLayout", &T::BitmapLayout, &T::SetBitmapLayout).Default(vgGlyphTop);
  p.Property("CanFocused", &T::CanFocused, &T::SetCanFocused).Default(false);
}

// ----- TvgPathButton

TvgPathButton::TvgPathButton(rtl::TComponent* owner)
    : TvgCustomButton(owner),
      FPath(new TvgPathData),
      FFill(new TvgBrush(vgBrushSolid, 0xFFFFFFFF)),
      FStroke(new TvgBrush(vgBrushSolid, 0xFF000000)) {
  // Changes to the path or to either brush all end in PathChanged.
  FPath->OnChanged = [this](rtl::TObject* sender) { PathChanged(sender); };
  FFill->OnChanged = [this](rtl::TObject* sender) { PathChanged(sender); };
  FStroke->OnChanged = [this](rtl::TObject* sender) { PathChanged(sender); };
  SetWidth(50);
  SetHeight(60);
}

TvgPathButton::~TvgPathButton() { TearDown(); }

void TvgPathButton::Publish(rtl::TPublisher<TvgPathButton>& p) {
  using T = TvgPathButton;
  p.Property("Path", &T::Path, &T::SetPath);
  p.Property("PathLayout", &T::PathLayout, &T::SetPathLayout).Default(vgGlyphLeft);
  p.Property("PathSpacing", &T::PathSpacing, &T::SetPathSpacing).Default(0.0f);
  p.Property("PathSize", &T::PathSize, &T::SetPathSize).Default(32.0f);
  p.Property("PathPadding", &T::PathPadding, &T::SetPathPadding).Default(2.0f);
  p.Property("PathFill", &T::PathFill, &T::SetPathFill);
  p.Property("PathStroke", &T::PathStroke, &T::SetPathStroke);
  p.Property("PathStrokeThickness", &T::PathStrokeThickness, &T::SetPathStrokeThickness).Default(1.0f);
  p.Property("PathStrokeCap", &T::PathStrokeCap, &T::SetPathStrokeCap).Default(vgCapFlat);
  p.Property("PathStrokeDash", &T::PathStrokeDash, &T::SetPathStrokeDash).Default(vgDashSolid);
  p.Property("PathStrokeJoin", &T::PathStrokeJoin, &T::SetPathStrokeJoin).Default(vgJoinMiter);
}

void TvgPathButton::PathChanged(rtl::TObject*) {
  Repaint();
  // Each change repaints and then pushes the current settings into the style parts again.
  ApplyStyle();
}

void TvgPathButton::ApplyStyle() {
  inherited::ApplyStyle();
  if (auto* path = dynamic_cast<TvgPath*>(FindResource("path"))) {
    // The "path" part receives the path, both brushes and every stroke setting.
    path->SetPathData(FPath.get());
    path->SetFill(FFill.get());
    path->SetStroke(FStroke.get());
    path->SetStrokeThickness(FStrokeThickness);
    path->SetStrokeCap(FStrokeCap);
    path->SetStrokeJoin(FStrokeJoin);
    path->SetStrokeDash(FStrokeDash);
  }
  if (TvgVisualObject* owner = VisualPart(*this, "pathowner")) {
    PadAllSides(*owner, FPathPadding);
    // An empty path takes no place, so the text can use the whole button.
    if (FPath->IsEmpty())
      owner->SetAlign(vaNone);
    else
      PlaceGlyph(*owner, FPathLayout, FPathSize, FPathSpacing);
  }
  if (TvgVisualObject* text = VisualPart(*this, "text")) PadAllSides(*text, FPathPadding);
}

TvgToolPathButton::TvgToolPathButton(rtl::TComponent* owner) : TvgPathButton(owner) {
  // Like the tool bitmap button, this variant takes no focus and puts the path on top.
  FCanFocused = false;
  SetPathLayout(vgGlyphTop);
}

void TvgToolPathButton::Publish(rtl::TPublisher<TvgToolPathButton>& p) {
  using T = TvgToolPathButton;
  p.Property("PathLayout", &T::PathLayout, &T::SetPathLayout).Default(vgGlyphTop);
  p.Property("CanFocused", &T::CanFocused, &T::SetCanFocused).Default(false);
}

// ----- TvgBitmapStateButton

TvgBitmapStateButton::TvgBitmapStateButton(rtl::TComponent* owner)
    : TvgCustomButton(owner), FBitmap(new TvgBitmap(1, 1)), FBitmapDown(new TvgBitmap(1, 1)),
      FBitmapHot(new TvgBitmap(1, 1)) {
  FBitmap->OnChange = [this](rtl::TObject*) { Repaint(); };
  SetWidth(64);
  SetHeight(64);
}

TvgBitmapStateButton::~TvgBitmapStateButton() { TearDown(); }

void TvgBitmapStateButton::Publish(rtl::TPublisher<TvgBitmapStateButton>& p) {
  using T = TvgBitmapStateButton;
  p.Property("Bitmap", &T::Bitmap, &T::SetBitmap);
  p.Property("BitmapHot", &T::BitmapHot, &T::SetBitmapHot);
  p.Property("BitmapDown", &T::BitmapDown, &T::SetBitmapDown);
}

TvgBitmap* TvgBitmapStateButton::Showing() const {
  // Pressed wins over hover, and hover over the plain bitmap.
  if (IsPressed()) return FBitmapDown.get();
  return IsMouseOver() ? FBitmapHot.get() : FBitmap.get();
}

void TvgBitmapStateButton::StartTriggerAnimation(TvgObject* instance, const std::string& trigger) {
  inherited::StartTriggerAnimation(instance, trigger);
  // Any trigger whose name contains "IsPressed" repaints, because Showing depends on the pressed
  // state.
  if (trigger.find("IsPressed") != std::string::npos) Repaint();
}

void TvgBitmapStateButton::MouseEnter() {
  inherited::MouseEnter();
  // Entering and leaving change which bitmap Showing picks, so both repaint.
  Repaint();
}

void TvgBitmapStateButton::MouseLeave() {
  inherited::MouseLeave();
  Repaint();
}

void TvgBitmapStateButton::Paint() {
  TvgCanvas* canvas = GetCanvas();
  TvgBitmap& bitmap = *Showing();
  // Nothing is drawn without a canvas or when the chosen bitmap is empty.
  if (!canvas || bitmap.IsEmpty()) return;
  const TvgRect source{0, 0, float(bitmap.Width()), float(bitmap.Height())};
  TvgRect dest = source;
  // When vgFitRect reports at most 1, dest returns to the bitmap's own size, centred in the
  // control; otherwise the fitted rectangle is kept.
  if (vgFitRect(dest, GetLocalRect()) <= 1) {
    dest = source;
    vgRectCenter(dest, GetLocalRect());
  }
  // The bitmap is drawn with the control's inherited opacity.
  canvas->DrawBitmap(bitmap, source, dest, GetAbsoluteOpacity(), false);
}

}  // namespace vg
