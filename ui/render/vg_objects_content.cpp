// The shapes that carry content: text, bitmap, path and the paint box.
#include "platform/rtl/Rounding.h"
#include "platform/rtl/TextConvert.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/render/vg_objects.h"

RTL_DEFINE_CLASS(vg::TvgText)
RTL_DEFINE_CLASS(vg::TvgImage)
RTL_DEFINE_CLASS(vg::TvgCustomPath)
RTL_DEFINE_CLASS(vg::TvgScrollArrowLeft)
RTL_DEFINE_CLASS(vg::TvgScrollArrowRight)
RTL_DEFINE_CLASS(vg::TvgPaintBox)

namespace vg {

namespace {

constexpr TvgColor kTextFill = 0xFF000000;

// Returns a moved copy; the argument is taken by value, so the caller's rectangle is left as it
// was.
TvgRect Offset(TvgRect r, float dx, float dy) {
  vgOffsetRect(r, dx, dy);
  return r;
}

// Repeats of a tile along a side: 0 .. Round(side / tile), both inclusive.
int LastTile(float side, float tile) { return int(rtl::Round(double(side) / tile)); }

// All points on one horizontal or one vertical line.
bool IsFlat(const TvgPathData& path) {
  // Both flags start true and each point can only clear them, so the path is flat if every point
  // shares the first point's X or every point shares its Y. For example, (0,5) then (10,5) keeps
  // sameY and counts as flat. Close points are skipped and never count against flatness.
  bool sameX = true, sameY = true;
  // front() needs a non-empty PathData; the only caller reaches this after its path's IsEmpty
  // returned false.
  const TvgPoint first = path.PathData.front().Point;
  for (const TvgPathPoint& p : path.PathData) {
    if (p.Kind == vgPathPointClose) continue;
    sameX = sameX && p.Point.X == first.X;
    sameY = sameY && p.Point.Y == first.Y;
  }
  return sameX || sameY;
}

}  // namespace

// ----- TvgText

TvgText::TvgText(rtl::TComponent* owner)
    : TvgShape(owner, vgBrushSolid, kTextFill, vgBrushNone), FFont(new TvgFont) {
  // The handler captures this and is held by the font that this object owns.
  FFont->OnChanged = [this](rtl::TObject* sender) { FontChanged(sender); };
}

TvgText::~TvgText() { FFont.reset(); }

// Each property is named with its getter and setter; Default gives the value the property is
// declared to default to.
void TvgText::Publish(rtl::TPublisher<TvgText>& p) {
  using T = TvgText;
  p.Property("AutoSize", &T::AutoSize, &T::SetAutoSize).Default(false);
  p.Property("Font", &T::Font, &T::SetFont);
  p.Property("HorzTextAlign", &T::HorzTextAlign, &T::SetHorzTextAlign).Default(vgTextAlignCenter);
  p.Property("VertTextAlign", &T::VertTextAlign, &T::SetVertTextAlign).Default(vgTextAlignCenter);
  p.Property("Text", &T::Text, &T::SetText);
  p.Property("Stretch", &T::Stretch, &T::SetStretch).Default(false);
  p.Property("WordWrap", &T::WordWrap, &T::SetWordWrap).Default(true);
}

// The first Repaint covers the area the text took before the change, and the second covers the
// area after it. UpdateEffects and RecalcUpdateRect run in between so the second repaint covers
// the new extent. When a long text is replaced by a short one, the first repaint clears the old,
// longer extent.
template <class Change>
void TvgText::Redraw(Change&& change) {
  Repaint();
  change();
  UpdateEffects();
  RecalcUpdateRect();
  Repaint();
}

void TvgText::SetText(const rtl::WideString& value) {
  // An unchanged text causes no repaint at all.
  if (value == FText) return;
  Redraw([&] {
    FText = value;
    // Autosizing runs inside the change, so the new size is already set when the second repaint
    // runs.
    if (FAutoSize) AdjustSize();
  });
}

// No Redraw here; the repaint after a font change is left to FontChanged, the font's OnChanged
// handler.
void TvgText::SetFont(const TvgFont* value) {
  FFont->Assign(value);
  if (FAutoSize) AdjustSize();
}

void TvgText::SetHorzTextAlign(TvgTextAlign value) {
  if (value != FHorzTextAlign) Redraw([&] { FHorzTextAlign = value; });
}
void TvgText::SetVertTextAlign(TvgTextAlign value) {
  if (value != FVertTextAlign) Redraw([&] { FVertTextAlign = value; });
}

void TvgText::SetWordWrap(bool value) {
  if (value != FWordWrap) Redraw([&] { FWordWrap = value; });
}

void TvgText::SetAutoSize(bool value) {
  if (value == FAutoSize) return;
  // The flag is stored before AdjustSize, so turning AutoSize off measures nothing there (measure
  // is false) and leaves the size as it was.
  FAutoSize = value;
  AdjustSize();
}

void TvgText::SetStretch(bool value) {
  if (value == FStretch) return;
  // Effects are updated before the flag changes, and there is one Repaint rather than a Redraw.
  // Stretched text fills the node, so AutoSize is switched off.
  UpdateEffects();
  FStretch = value;
  if (FStretch) SetAutoSize(false);
  Repaint();
}

// The font has changed already: the area repainted first is the one the
// text covered when it was last asked for.
void TvgText::FontChanged(rtl::TObject*) {
  Redraw([&] {
    if (FAutoSize) AdjustSize();
  });
}

void TvgText::AdjustSize() {
  // SetWidth, SetHeight and the parent's Realign can lead back here through Realign; FAdjusting
  // stops the nested call.
  if (FAdjusting) return;
  TvgCanvas* canvas = GetCanvas();
  // Measuring needs all three: AutoSize on, a canvas, and non-empty text.
  const bool measure = FAutoSize && canvas && !FText.empty();
  FAdjusting = true;
  if (measure) {
    canvas->Font()->Assign(FFont.get());
    // With wrapping, the text is measured inside the current width with a tall limit. Without
    // wrapping, it gets a 1000 by 1000 area. Both use near alignment, so r.Right and r.Bottom are
    // the extents.
    TvgRect r = FWordWrap ? TvgRect{0, 0, Width(), 1000} : TvgRect{0, 0, 1000, 1000};
    canvas->MeasureText(r, r, LaidOutText(), FWordWrap, vgTextAlignNear, vgTextAlignNear);
    // Only unwrapped text changes the width, with half the font size added. For example, a
    // measured Right of 80 with font size 12 gives a width of 86.
    if (!FWordWrap) SetWidth(r.Right + FFont->Size() / 2);
    // Centred text keeps its height; any other vertical alignment takes the measured height.
    if (FVertTextAlign != vgTextAlignCenter) SetHeight(r.Bottom);
  }
  // The flag is cleared before the parent realigns, so a Realign that comes back here can measure
  // again.
  FAdjusting = false;
  if (measure && Parent() && Parent()->IsVisual()) Parent()->Visual()->Realign();
}

void TvgText::Realign() {
  inherited::Realign();
  // Any AdjustSize reached from inherited::Realign runs here again after it; FAdjusting blocks
  // only nested calls.
  if (FAutoSize) AdjustSize();
}

rtl::Variant TvgText::GetData() { return rtl::Variant(FText); }

void TvgText::SetData(const rtl::Variant& value) { SetText(value.AsWideString()); }

namespace {

// Where a block of `size` lies between start and end, aligned as FillText aligns it.
float AlignedStart(float start, float end, float size, TvgTextAlign align) {
  // With start 0, end 100 and size 40: near gives 0, far gives 60 and centre gives 30.
  return align == vgTextAlignNear ? start : align == vgTextAlignFar ? end - size : (start + end - size) / 2;
}

}  // namespace

// The measured block placed in the node as FillText places it (a line
// measured without wrapping has no width to be aligned in).
TvgRect TvgText::GetDrawnRect() {
  const TvgRect local = GetLocalRect();
  TvgCanvas* canvas = GetCanvas();
  // Stretched text is scaled to fill the local rectangle, so that rectangle is the whole drawn
  // area.
  if (!canvas || FText.empty() || FStretch) return local;
  canvas->Font()->Assign(FFont.get());
  TvgRect text = local;
  // The measured rectangle comes back in text; only its size is used, and it is placed again below
  // with AlignedStart.
  canvas->MeasureText(text, local, LaidOutText(), FWordWrap, FHorzTextAlign, FVertTextAlign);
  const float width = vgRectWidth(text), height = vgRectHeight(text);
  const float left = AlignedStart(local.Left, local.Right, width, FHorzTextAlign);
  const float top = AlignedStart(local.Top, local.Bottom, height, FVertTextAlign);
  TvgRect drawn{left, top, left + width, top + height};
  // Glyphs may stand out of their measured boxes by a pixel or so, and are smoothed.
  vgInflateRect(drawn, 2, 2);
  // The union is never smaller than the node's own rectangle.
  return vgUnionRect(local, drawn);
}

// The text is cut to kMostLaidOutTextUnits UTF-16 units. If the last unit kept is a high surrogate
// (0xD800 to 0xDBFF), it is dropped too, so no half pair is laid out. With a limit of 4 and a high
// surrogate at index 3, three units are kept.
rtl::WideString TvgText::LaidOutText() const {
  if (FText.size() <= kMostLaidOutTextUnits) return FText;
  const bool splitsAPair = FText[kMostLaidOutTextUnits - 1] >= 0xD800 && FText[kMostLaidOutTextUnits - 1] <= 0xDBFF;
  return FText.substr(0, kMostLaidOutTextUnits - (splitsAPair ? 1 : 0));
}

void TvgText::Paint() {
  TvgCanvas* canvas = GetCanvas();
  canvas->Font()->Assign(FFont.get());
  const TvgRect local = GetLocalRect();
  const float opacity = GetAbsoluteOpacity();
  const rtl::WideString text = LaidOutText();
  // Unstretched text is filled straight into the local rectangle with the set wrapping and
  // alignment.
  if (!FStretch) {
    canvas->FillText(local, local, text, FWordWrap, opacity, FHorzTextAlign, FVertTextAlign);
    return;
  }
  // Stretched text is measured unwrapped, moved to the origin, and then scaled by a matrix so the
  // measured block maps onto the local rectangle. For example, a 200 by 20 block in a 100 by 40
  // node gives m11 0.5 and m22 2.
  TvgRect r{0, 0, 1000, 1000};
  canvas->MeasureText(r, r, text, false, FHorzTextAlign, FVertTextAlign);
  r = Offset(r, -r.Left, -r.Top);
  TvgMatrix m = IdentityMatrix;
  // A zero-size measurement keeps the identity matrix, so there is no division by zero.
  if (vgRectWidth(r) > 0 && vgRectHeight(r) > 0) {
    m.m11 = vgRectWidth(local) / vgRectWidth(r);
    m.m22 = vgRectHeight(local) / vgRectHeight(r);
  }
  canvas->MultyMatrix(m);
  // The inflation is applied in the unscaled space after the matrix is set, and grows with the
  // font size.
  vgInflateRect(r, FFont->Size() / 3, FFont->Size() / 3);
  canvas->FillText(r, r, text, false, opacity, FHorzTextAlign, FVertTextAlign);
}

// ----- TvgImage

TvgImage::TvgImage(rtl::TComponent* owner)
    : TvgVisualObject(owner), FBitmap(new TvgBitmap(0, 0)), FBitmapMargins(new TvgBounds) {
  // Bitmap changes and loads are routed to this object's handlers; a change to the margins only
  // repaints.
  FBitmap->OnChange = [this](rtl::TObject* sender) { DoBitmapChanged(sender); };
  FBitmap->OnThreadLoaded = [this](rtl::TObject* sender) { DoBitmapLoaded(sender); };
  FBitmapMargins->OnChange = [this](rtl::TObject*) { Repaint(); };
}

TvgImage::~TvgImage() {
  FBitmapMargins.reset();
  FBitmap.reset();
}

void TvgImage::Publish(rtl::TPublisher<TvgImage>& p) {
  using T = TvgImage;
  p.Property("Bitmap", &T::Bitmap, &T::SetBitmap);
  p.Property("BitmapMargins", &T::BitmapMargins, &T::SetBitmapMargins);
  p.Property("WrapMode", &T::WrapMode, &T::SetWrapMode);
  p.Property("DisableInterpolation", &T::DisableInterpolation, &T::SetDisableInterpolation)
      .Default(false);
  p.Property("OnBitmapLoaded", &T::OnBitmapLoaded);
}

void TvgImage::SetBitmap(const TvgBitmap* value) {
  FBitmap->Assign(value);
  Repaint();
}

void TvgImage::SetWrapMode(TvgImageWrap value) {
  if (value == FWrapMode) return;
  FWrapMode = value;
  Repaint();
}

void TvgImage::DoBitmapChanged(rtl::TObject*) {
  UpdateEffects();
  Repaint();
}

// The user handler runs first; the repaint is skipped if the object is being destroyed by then.
void TvgImage::DoBitmapLoaded(rtl::TObject*) {
  OnBitmapLoaded(this);
  if (!IsDestroying()) Repaint();
}

rtl::Variant TvgImage::GetData() { return ObjectToVariant(FBitmap.get()); }

// An object variant is assigned only if it is a TPersistent, and any other object is ignored.
// Every other variant is read as a wide string file name and converted to UTF-8 for LoadFromFile.
void TvgImage::SetData(const rtl::Variant& value) {
  if (VarIsObject(value)) {
    if (auto* source = dynamic_cast<rtl::TPersistent*>(VariantToObject(value)))
      FBitmap->Assign(source);
    return;
  }
  FBitmap->LoadFromFile(rtl::Utf16ToUtf8(value.AsWideString()), 0);
}

void TvgImage::Paint() {
  TvgCanvas* canvas = GetCanvas();
  // The design frame is drawn before the bitmap, so the bitmap covers it.
  if (vgPaintsDesignFrame(*this)) vgDrawDesignFrame(*this, *canvas);
  // A bitmap returned by GetBitmap takes precedence over the owned one.
  TvgBitmap* bitmap = FBitmap->GetBitmap() ? FBitmap->GetBitmap() : FBitmap.get();
  if (bitmap->IsEmpty()) return;
  // With no margins the wrap mode applies; with margins the image is drawn in nine parts and
  // WrapMode is not used.
  if (FBitmapMargins->MarginEmpty())
    PaintWrapped(*canvas, *bitmap);
  else
    PaintNineParts(*canvas, *bitmap);
}

void TvgImage::PaintWrapped(TvgCanvas& canvas, TvgBitmap& bitmap) {
  const float bw = float(bitmap.Width()), bh = float(bitmap.Height());
  const TvgRect src{0, 0, bw, bh}, local = GetLocalRect();
  const float opacity = GetAbsoluteOpacity();
  // Original draws at natural size from the top-left and is clipped, Fit uses the rectangle
  // vgFitRect gives inside local, and Stretch fills local. Original and Tile pass true as the last
  // argument, while Fit and Stretch pass FDisableInterpolation.
  switch (FWrapMode) {
    case vgImageOriginal: {
      TvgSavedCanvasState saved(canvas);
      canvas.IntersectClipRect(local);
      canvas.DrawBitmap(bitmap, src, src, opacity, true);
      break;
    }
    case vgImageFit: {
      TvgRect dest = src;
      vgFitRect(dest, local);
      canvas.DrawBitmap(bitmap, src, dest, opacity, FDisableInterpolation);
      break;
    }
    case vgImageStretch:
      canvas.DrawBitmap(bitmap, src, local, opacity, FDisableInterpolation);
      break;
    case vgImageTile: {
      TvgSavedCanvasState saved(canvas);
      canvas.IntersectClipRect(local);
      // Tiles run from 0 to LastTile inclusive, and the last one is clipped. For example, a width
      // of 230 with a 100-wide bitmap gives Round(2.3) = 2, which draws tiles at 0, 100 and 200.
      for (int i = 0; i <= LastTile(Width(), bw); ++i)
        for (int j = 0; j <= LastTile(Height(), bh); ++j)
          canvas.DrawBitmap(bitmap, src, Offset(src, bw * i, bh * j), opacity, true);
      break;
    }
  }
}

// The corners are drawn at source size, the edge strips are stretched along one axis and the
// centre along both. For a 30 by 30 bitmap with margins of 10 in a 100 by 50 node, the top-middle
// part maps source 10..20 onto destination 10..90, both 0..10 high.
void TvgImage::PaintNineParts(TvgCanvas& canvas, TvgBitmap& bitmap) {
  const float bw = float(bitmap.Width()), bh = float(bitmap.Height()), w = Width(), h = Height();
  const float ml = FBitmapMargins->Left(), mt = FBitmapMargins->Top(), mr = FBitmapMargins->Right(),
              mb = FBitmapMargins->Bottom();
  const struct {
    TvgRect dest, source;
  } parts[] = {
      {{0, 0, ml, mt}, {0, 0, ml, mt}},
      {{ml, 0, w - mr, mt}, {ml, 0, bw - mr, mt}},
      {{w - mr, 0, w, mt}, {bw - mr, 0, bw, mt}},
      {{0, mt, ml, h - mb}, {0, mt, ml, bh - mb}},
      {{ml, mt, w - mr, h - mb}, {ml, mt, bw - mr, bh - mb}},
      {{w - mr, mt, w, h - mb}, {bw - mr, mt, bw, bh - mb}},
      {{0, h - mb, ml, h}, {0, bh - mb, ml, bh}},
      {{ml, h - mb, w - mr, h}, {ml, bh - mb, bw - mr, bh}},
      {{w - mr, h - mb, w, h}, {bw - mr, bh - mb, bw, bh}},
  };
  const float opacity = GetAbsoluteOpacity();
  for (const auto& part : parts) canvas.DrawBitmap(bitmap, part.source, part.dest, opacity, true);
}

// ----- TvgCustomPath

TvgCustomPath::TvgCustomPath(rtl::TComponent* owner) : TvgShape(owner), FData(new TvgPathData) {
  FData->OnChanged = [this](rtl::TObject*) { Repaint(); };
}

TvgCustomPath::~TvgCustomPath() { FData.reset(); }

void TvgCustomPath::Publish(rtl::TPublisher<TvgCustomPath>& p) {
  using T = TvgCustomPath;
  p.Property("Data", &T::Data, &T::SetPathData);
  p.Property("WrapMode", &T::WrapMode, &T::SetWrapMode).Default(vgPathStretch);
}

void TvgCustomPath::SetWrapMode(TvgPathWrap value) { UpdatePainted(FWrapMode, value); }

void TvgCustomPath::Paint() {
  TvgCanvas* canvas = GetCanvas();
  // A path returned by GetPath takes precedence over the owned data.
  TvgPathData* path = FData->GetPath() ? FData->GetPath() : FData.get();
  if (!path->IsEmpty()) {
    const TvgRect shape = GetShapeRect(), bounds = path->GetBounds(), local = GetLocalRect();
    const float opacity = GetAbsoluteOpacity();
    // Every mode fills and then strokes the path inside the rectangle it gives.
    auto place = [&](const TvgRect& r) {
      canvas->FillPath(*path, r, opacity);
      canvas->DrawPath(*path, r, opacity);
    };
    switch (FWrapMode) {
      case vgPathOriginal: {
        TvgSavedCanvasState saved(*canvas);
        canvas->IntersectClipRect(local);
        // Original keeps the path's own bounds, moved by the shape rectangle's origin, and clips
        // to the node.
        place(Offset(bounds, shape.Left, shape.Top));
        break;
      }
      case vgPathFit: {
        TvgRect fitted = bounds;
        vgFitRect(fitted, shape);
        place(fitted);
        break;
      }
      case vgPathStretch:
        place(shape);
        break;
      case vgPathTile: {
        // A flat path has no tile size to repeat by (its bounds only get a
        // token extent): nothing to draw.
        if (IsFlat(*path)) break;
        TvgSavedCanvasState saved(*canvas);
        canvas->IntersectClipRect(local);
        PaintTiles(shape, bounds, place);
        break;
      }
    }
  }
  // Unlike TvgImage, the design frame is drawn after the content, so it lies on top.
  if (vgPaintsDesignFrame(*this)) vgDrawDesignFrame(*this, *canvas);
}

void TvgCustomPath::PaintTiles(const TvgRect& shape, const TvgRect& bounds,
                               const std::function<void(const TvgRect&)>& place) {
  const float bw = vgRectWidth(bounds), bh = vgRectHeight(bounds);
  // Zero-size bounds would give no step between tiles.
  if (bw <= 0 || bh <= 0) return;
  const TvgRect first = Offset(bounds, shape.Left, shape.Top);
  // The step between tiles is the path's bounds plus twice the shape's inset. For example, bounds
  // 20 wide with shape.Left 1 step by 22.
  for (int i = 0; i <= LastTile(Width(), bw); ++i)
    for (int j = 0; j <= LastTile(Height(), bh); ++j)
      place(Offset(first, (bw + 2 * shape.Left) * i, (bh + 2 * shape.Top) * j));
}

bool TvgCustomPath::PointInObject(float x, float y) {
  TvgCanvas* canvas = GetCanvas();
  // While the design frame is painted, or without a canvas, the base hit test is used.
  if (vgPaintsDesignFrame(*this) || !canvas) return inherited::PointInObject(x, y);
  const TvgPoint local = AbsoluteToLocal({x, y});
  TvgPathData* linked = FData->GetPath();
  // A path needs more than one point to be tested. The linked path is tried first, then the owned
  // data, and otherwise the base test is used.
  if (linked && linked->PathData.size() > 1)
    return canvas->PtInPath(local, GetShapeRect(), *linked);
  if (FData->PathData.size() > 1) return canvas->PtInPath(local, GetShapeRect(), *FData);
  return inherited::PointInObject(x, y);
}

TvgScrollArrowLeft::TvgScrollArrowLeft(rtl::TComponent* owner) : TvgCustomPath(owner) {
  // A triangle in the unit square, scaled by 100 and drawn in Fit mode.
  Data()->SetPathString("M 1,0 L 1,1 L 0,0.500 L 1,0 Z");
  Data()->Scale(100, 100);
  SetWrapMode(vgPathFit);
}

TvgScrollArrowRight::TvgScrollArrowRight(rtl::TComponent* owner) : TvgCustomPath(owner) {
  Data()->SetPathString("M 0,0 L 0,1 L 1,0.500 Z");
  Data()->Scale(100, 100);
  SetWrapMode(vgPathFit);
}

// ----- TvgPaintBox

void TvgPaintBox::Publish(rtl::TPublisher<TvgPaintBox>& p) {
  p.Property("OnPaint", &TvgPaintBox::OnPaint);
}

// The base paint runs first, then the user's OnPaint handler gets this canvas.
void TvgPaintBox::Paint() {
  inherited::Paint();
  OnPaint(this, GetCanvas());
}

}  // namespace vg
