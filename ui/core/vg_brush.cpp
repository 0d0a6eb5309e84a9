/*
 * Implements the brush model: gradient stops and colour interpolation, the gradient, bitmap,
 * resource and visual parts, and the brush that owns one of each. Each part reports edits through
 * its own OnChanged. The owning gradient or brush wires that event in its constructor to its own
 * change event, so an edit anywhere in a brush surfaces as the brush's OnChanged. Assign copies
 * only the part that matches the current style, and the multi-step Assign methods hold the change
 * event back with HeldBack so a whole copy fires once. Resource brushes resolve their colour
 * through linked brushes, with a depth cap that stops cycles.
 */
#include "ui/core/vg_brush.h"

#include "platform/rtl/TypeInfo.h"

#include <algorithm>
#include <optional>

RTL_DEFINE_CLASS(vg::TvgGradientPoint)
RTL_DEFINE_CLASS(vg::TvgGradientPoints)
RTL_DEFINE_CLASS(vg::TvgGradient)
RTL_DEFINE_CLASS(vg::TvgBrushBitmap)
RTL_DEFINE_CLASS(vg::TvgBrushResource)
RTL_DEFINE_CLASS(vg::TvgVisual)
RTL_DEFINE_CLASS(vg::TvgBrush)

namespace vg {

namespace {

// Holds an object's change event back while it is assigned piece by piece,
// and gives it back (also when the copy fails).
class HeldBack {
 public:
  // The event is moved out and then explicitly emptied, so it is certainly empty during the copy
  // whatever the move leaves behind.
  explicit HeldBack(TNotifyEvent& event) : event_(event), saved_(std::move(event)) {
    event_ = nullptr;
  }
  ~HeldBack() { event_ = std::move(saved_); }
  HeldBack(const HeldBack&) = delete;
  HeldBack& operator=(const HeldBack&) = delete;

 private:
  TNotifyEvent& event_;
  TNotifyEvent saved_;
};

}  // namespace

TvgGradientPoint::TvgGradientPoint(rtl::TCollection* collection)
    : rtl::TCollectionItem(collection) {}

void TvgGradientPoint::Publish(rtl::TPublisher<TvgGradientPoint>& p) {
  p.Property("Color", &TvgGradientPoint::GetColor, &TvgGradientPoint::SetColor);
  p.Property("Offset", &TvgGradientPoint::Offset, &TvgGradientPoint::SetOffset);
}

// Copies colour and offset directly, not through the setters, so nothing is signalled; sources of
// any other class go to the inherited Assign.
void TvgGradientPoint::Assign(const rtl::TPersistent* source) {
  const auto* other = dynamic_cast<const TvgGradientPoint*>(source);
  if (!other) return inherited::Assign(source);
  FColor = other->FColor;
  FOffset = other->FOffset;
}

// Add creates an item of the collection's item class, which TvgGradientPoints sets to
// TvgGradientPoint, so the static_cast holds; the new stop is appended after the existing ones,
// not sorted in.
TvgGradientPoint* TvgGradientPoints::AddPoint(TvgColor color, float offset) {
  auto* point = static_cast<TvgGradientPoint*>(Add());
  point->SetIntColor(color);
  point->SetOffset(offset);
  return point;
}

TvgGradient::TvgGradient()
    : FPoints(new TvgGradientPoints(this)),
      FStartPosition(new TvgPosition({0, 0})),
      FStopPosition(new TvgPosition({0, 1})),
      FRadialTransform(new TvgTransform) {
  FPoints->AddPoint(0xFF000000, 0);
  FPoints->AddPoint(0xFFFFFFFF, 1);
  // Edits to the start and stop positions and the radial transform all surface as this gradient's
  // OnChanged; the points collection gets no such wiring here.
  auto positionChanged = [this](rtl::TObject*) { Change(); };
  FStartPosition->OnChange = positionChanged;
  FStopPosition->OnChange = positionChanged;
  FRadialTransform->OnChanged = positionChanged;
}

void TvgGradient::Publish(rtl::TPublisher<TvgGradient>& p) {
  p.Property("Points", &TvgGradient::Points);
  p.Property("Style", &TvgGradient::Style, &TvgGradient::SetStyle);
  // The Stored predicates stream only the geometry of the current style: start and stop positions
  // for linear, the transform for radial.
  p.Property("StartPosition", &TvgGradient::StartPosition, &TvgGradient::SetStartPosition)
      .Stored(&TvgGradient::LinearStored);
  p.Property("StopPosition", &TvgGradient::StopPosition, &TvgGradient::SetStopPosition)
      .Stored(&TvgGradient::LinearStored);
  p.Property("RadialTransform", &TvgGradient::RadialTransform, &TvgGradient::SetRadialTransform)
      .Stored(&TvgGradient::RadialStored);
}

void TvgGradient::SetStyle(TvgGradientStyle style) {
  if (style == FStyle) return;
  FStyle = style;
  Change();
}

void TvgGradient::SetColor(const std::string& text) {
  if (FPoints->Count() > 0) FPoints->Points(0)->SetColor(text);
}

void TvgGradient::SetColor1(const std::string& text) {
  if (FPoints->Count() > 1) FPoints->Points(1)->SetColor(text);
}

// Example with stops black at 0 and white at 1 and offset 0.25: neither end test returns, and the
// loop's only pair gives t = (0.25 - 0) / (1 - 0) = 0.25, a quarter of the way from black to
// white.
TvgColor TvgGradient::InterpolateColor(float offset) const {
  const int count = FPoints->Count();
  if (count < 2) return 0;
  const float a = std::clamp(offset, 0.0f, 1.0f);
  const TvgGradientPoint* first = FPoints->Points(0);
  const TvgGradientPoint* last = FPoints->Points(count - 1);
  // Offsets before the first stop or past the last take that stop's colour unchanged.
  if (first->Offset() > a) return first->IntColor();
  if (last->Offset() < a) return last->IntColor();
  // Stops are expected in ascending order; the last bracketing pair wins.
  TvgColor color = 0;
  for (int i = 0; i < count - 1; ++i) {
    const TvgGradientPoint* p = FPoints->Points(i);
    const TvgGradientPoint* next = FPoints->Points(i + 1);
    // Every pair whose start is at or before a overwrites color, so the last such pair decides;
    // with stops at 0, 0.5 and 1 and a = 0.75, the pair (0.5, 1) runs last and gives t = 0.25 /
    // 0.5 = 0.5.
    if (p->Offset() > a) continue;
    // Two stops at the same offset would make the divisor zero, so the lower stop's colour is
    // taken instead.
    color = p->Offset() == next->Offset()
                ? p->IntColor()
                : vgInterpolateColor(p->IntColor(), next->IntColor(),
                                     (a - p->Offset()) / (next->Offset() - p->Offset()));
  }
  return color;
}

void TvgGradient::Assign(const rtl::TPersistent* source) {
  const auto* other = dynamic_cast<const TvgGradient*>(source);
  if (!other) return inherited::Assign(source);
  {
    // The sub-objects' handlers call Change, which fires OnChanged; with it held back, the clear
    // and the piecewise copy fire nothing, and the one Change after the block reports the whole
    // copy.
    HeldBack held(OnChanged);
    FPoints->Clear();
    FPoints->Assign(other->FPoints.get());
    FStyle = other->FStyle;
    // Only the geometry of the copied style is taken, matching the Stored rules; the other style's
    // geometry keeps its old values.
    if (FStyle == vgRadialGradient) {
      FRadialTransform->Assign(other->FRadialTransform.get());
    } else {
      FStopPosition->Assign(other->FStopPosition.get());
      FStartPosition->Assign(other->FStartPosition.get());
    }
  }
  Change();
}

// Starts with an empty 0 by 0 bitmap.
TvgBrushBitmap::TvgBrushBitmap() : FBitmap(new TvgBitmap(0, 0)) {}

void TvgBrushBitmap::Publish(rtl::TPublisher<TvgBrushBitmap>& p) {
  p.Property("Bitmap", &TvgBrushBitmap::Bitmap, &TvgBrushBitmap::SetBitmap);
  p.Property("WrapMode", &TvgBrushBitmap::WrapMode, &TvgBrushBitmap::SetWrapMode);
}

void TvgBrushBitmap::SetBitmap(const TvgBitmap* bitmap) {
  // A null bitmap is ignored.
  if (bitmap) FBitmap->Assign(bitmap);
}

void TvgBrushBitmap::SetWrapMode(TvgWrapMode mode) {
  if (mode == FWrapMode) return;
  FWrapMode = mode;
  // Fires only when the mode really changes.
  Fire(OnChanged, this);
}

void TvgBrushBitmap::Assign(const rtl::TPersistent* source) {
  const auto* other = dynamic_cast<const TvgBrushBitmap*>(source);
  if (!other) return inherited::Assign(source);
  FWrapMode = other->FWrapMode;
  FBitmap->Assign(other->FBitmap.get());
  // Fires once after both fields are copied, even when nothing differed.
  Fire(OnChanged, this);
}

void TvgBrushResource::Publish(rtl::TPublisher<TvgBrushResource>& p) {
  p.Property("ResourceName", &TvgBrushResource::GetResourceName, &TvgBrushResource::SetResourceName);
}

void TvgBrushResource::SetResource(IvgResourceNode* node) {
  // Relinks only when the node differs.
  if (node != link_.Node()) link_.Link(node);
}

void TvgBrushResource::SetResourceName(const std::string& name) { link_.SetName(name); }

TvgBrush* TvgBrushResource::GetBrush() const {
  // Resolve is handed a predicate that accepts a node only if it carries a brush; when it yields
  // null, so does this.
  IvgResourceNode* node =
      link_.Resolve([](IvgResourceNode* n) { return n->ResourceBrush() != nullptr; });
  return node ? node->ResourceBrush() : nullptr;
}

void TvgBrushResource::Assign(const rtl::TPersistent* source) {
  const auto* other = dynamic_cast<const TvgBrushResource*>(source);
  if (!other) return inherited::Assign(source);
  // Linking first and naming second leaves the source's name in place; no OnChanged is fired.
  link_.Link(other->link_.Node());
  link_.SetName(other->link_.Name());
}

TvgVisual::~TvgVisual() {
  // Unregisters so the watched node cannot call back into this destroyed object.
  if (IvgFreeNotifier* notifier = Notifier()) notifier->RemoveFreeNotify(this);
}

void TvgVisual::Publish(rtl::TPublisher<TvgVisual>& p) {
  p.Property("VisualObject", &TvgVisual::VisualObject, &TvgVisual::SetVisualObject);
}

void TvgVisual::SetVisualObject(rtl::TComponent* node) {
  if (node == FVisualObject) return;
  // The old node's registration is dropped before the pointer changes and the new node is
  // registered after, so only the current node holds this link.
  if (IvgFreeNotifier* notifier = Notifier()) notifier->RemoveFreeNotify(this);
  FVisualObject = node;
  Fire(OnChanged, this);
  if (IvgFreeNotifier* notifier = Notifier()) notifier->AddFreeNotify(this);
}

void TvgVisual::FreeNotification(IvgFreeNotifier* node) {
  // Runs as the watched node goes away: the pointer is cleared without unregistering and without
  // OnChanged.
  if (node == Notifier()) FVisualObject = nullptr;
}

void TvgVisual::Assign(const rtl::TPersistent* source) {
  const auto* other = dynamic_cast<const TvgVisual*>(source);
  if (!other) return inherited::Assign(source);
  // Goes through the setter so the free-notification registration moves to the source's node.
  SetVisualObject(other->FVisualObject);
}

TvgBrush::TvgBrush(TvgBrushStyle defaultStyle, TvgColor defaultColor)
    : FColor(defaultColor),
      FStyle(defaultStyle),
      FGradient(new TvgGradient),
      FVisual(new TvgVisual),
      FDefaultStyle(defaultStyle),
      FDefaultColor(defaultColor),
      FResource(new TvgBrushResource),
      FBitmap(new TvgBrushBitmap) {
  // Edits to any of the four parts surface as this brush's OnChanged.
  auto partChanged = [this](rtl::TObject*) { Changed(); };
  FGradient->OnChanged = partChanged;
  FVisual->OnChanged = partChanged;
  FResource->OnChanged = partChanged;
  FBitmap->OnChanged = partChanged;
}

void TvgBrush::Publish(rtl::TPublisher<TvgBrush>& p) {
  // Only the part of the current style is streamed, and the colour only for a solid brush whose
  // colour differs from the default.
  p.Property("Style", &TvgBrush::Style, &TvgBrush::SetStyle).Stored(&TvgBrush::StyleStored);
  p.Property("Color", &TvgBrush::GetColor, &TvgBrush::SetColor).Stored(&TvgBrush::ColorStored);
  p.Property("Gradient", &TvgBrush::Gradient, &TvgBrush::SetGradient).Stored(&TvgBrush::GradientStored);
  p.Property("Bitmap", &TvgBrush::Bitmap, &TvgBrush::SetBitmap).Stored(&TvgBrush::BitmapStored);
  p.Property("Resource", &TvgBrush::Resource, &TvgBrush::SetResource).Stored(&TvgBrush::ResourceStored);
  p.Property("Visual", &TvgBrush::Visual, &TvgBrush::SetVisual).Stored(&TvgBrush::VisualStored);
}

void TvgBrush::SetStyle(TvgBrushStyle style) {
  if (style == FStyle) return;
  FStyle = style;
  Changed();
}

void TvgBrush::SetSolidColor(TvgColor color) {
  if (color == FColor) return;
  FColor = color;
  Changed();
}

namespace {

// The resolved colour, or nothing when a chain of resource brushes is deeper
// than the limit (a brush that refers to itself, directly or in a cycle).
std::optional<TvgColor> ResolvedColor(const TvgBrush& brush, int depth) {
  // Any style but resource answers with its own colour, as does a resource brush whose link finds
  // no brush.
  if (brush.Style() != vgBrushResource) return brush.SolidColor();
  const TvgBrush* target = brush.Resource()->GetBrush();
  if (!target) return brush.SolidColor();
  // Example: a brush linked to itself recurses at depths 0, 1 and on up to 16, then yields
  // nothing, which each level passes back up; a chain from A to a solid brush B returns B's colour
  // at depth 1.
  if (depth >= TvgBrush::kMaxResourceDepth) return std::nullopt;
  return ResolvedColor(*target, depth + 1);
}

}  // namespace

// An over-deep chain falls back to this brush's own colour.
TvgColor TvgBrush::GetSolidColor() const { return ResolvedColor(*this, 0).value_or(FColor); }

void TvgBrush::SetColor(const std::string& text) {
  // SetSolidColor fires Changed only if the parsed colour differs; stop 0 of the gradient is then
  // set without any notification.
  SetSolidColor(vgStrToColor(text));
  if (FStyle == vgBrushGradient) FGradient->SetColor(text);
}

void TvgBrush::Assign(const rtl::TPersistent* source) {
  const auto* other = dynamic_cast<const TvgBrush*>(source);
  if (!other) return inherited::Assign(source);
  {
    HeldBack held(OnChanged);
    FDefaultStyle = other->FDefaultStyle;
    FDefaultColor = other->FDefaultColor;
    // The resolved colour is copied, so the copy of a resource brush holds the colour of the
    // target brush at copy time.
    FColor = other->GetSolidColor();
    FStyle = other->FStyle;
    // Only the part of the copied style is taken; the other parts keep their old contents.
    switch (FStyle) {
      case vgBrushGradient: FGradient->Assign(other->FGradient.get()); break;
      case vgBrushBitmap: FBitmap->Assign(other->FBitmap.get()); break;
      case vgBrushResource: FResource->Assign(other->FResource.get()); break;
      case vgBrushVisual: FVisual->Assign(other->FVisual.get()); break;
      case vgBrushNone:
      case vgBrushSolid: break;
    }
  }
  // Fires once, after HeldBack has put the handler back.
  Changed();
}

}  // namespace vg
