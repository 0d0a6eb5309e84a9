// TvgCanvasGdiPlus: lines, rectangles, ellipses, paths, bitmaps, fonts and text.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "ui/core/vg_font.h"
#include "ui/core/vg_pathdata.h"
#include "ui/render/vg_canvas_gdip.h"
#include "ui/render/vg_canvas_shared.h"
#include "ui/render/vg_gdip_internal.h"

namespace vg {

using namespace gdip;
using gdip_internal::G;

namespace {

// Uses the style's enum value as an index into the table, so the table's order must follow
// TvgFontStyle's and style must be one of its six values.
INT GPFontStyle(TvgFontStyle style) {
  static constexpr INT kStyles[] = {FontStyleRegular,    FontStyleBold,      FontStyleItalic,
                                    FontStyleBoldItalic, FontStyleUnderline, FontStyleStrikeout};
  return kStyles[style];
}

// Only Near and Far map to their own GDI+ value; every other value, a centre one included, gives
// StringAlignmentCenter.
StringAlignment GPAlignment(TvgTextAlign align) {
  switch (align) {
    case vgTextAlignNear:
      return StringAlignmentNear;
    case vgTextAlignFar:
      return StringAlignmentFar;
    default:
      return StringAlignmentCenter;
  }
}

// Alternate (even-odd) filling makes a figure that lies inside another a hole rather than filled
// twice.
GpPath* NewPath() {
  GpPath* path = nullptr;
  G().GdipCreatePath(FillModeAlternate, &path);
  return path;
}

using GdipPathMapping = canvas_shared::PathMapping<PointF>;

// The path's figures as a GDI+ path: lines and curves run on from the
// current point; Close closes the figure.
GpPath* BuildPath(const TvgPathData& data, const GdipPathMapping& map) {
  GpPath* path = NewPath();
  const auto& points = data.PathData;
  // Starts at the origin, so a LineTo or CurveTo before any MoveTo runs from (0, 0) in target
  // coordinates.
  PointF current{};
  for (size_t i = 0; i < points.size(); ++i) {
    // Every point, control points included, is mapped from the path's bounds onto the target rect
    // before use.
    const PointF p = map(points[i].Point);
    switch (points[i].Kind) {
      case vgPathPointMoveTo:
        // Starting a new figure keeps the next segment from being joined to the previous figure.
        G().GdipStartPathFigure(path);
        current = p;
        break;
      case vgPathPointLineTo:
        G().GdipAddPathLine(path, current.X, current.Y, p.X, p.Y);
        current = p;
        break;
      case vgPathPointCurveTo: {
        // A CurveTo needs two more points (second control and end); when the data ends early, the
        // path built so far is returned and the tail is dropped.
        if (i + 2 >= points.size()) return path;
        const PointF c2 = map(points[i + 1].Point), end = map(points[i + 2].Point);
        G().GdipAddPathBezier(path, current.X, current.Y, p.X, p.Y, c2.X, c2.Y, end.X, end.Y);
        current = end;
        // Skips the second control point and the end point, which this case has already used.
        i += 2;
        break;
      }
      case vgPathPointClose:
        G().GdipClosePathFigure(path);
        break;
    }
  }
  return path;
}

}  // namespace

// --- Shapes -----------------------------------------------------------------------

void TvgCanvasGdiPlus::DrawLine(TvgPoint p1, TvgPoint p2, float opacity) {
  if (FStroke->Style() == vgBrushNone || !FGraphics) return;
  ApplyStroke({p1.X, p1.Y, p2.X, p2.Y}, opacity);
  G().GdipDrawLine(FGraphics, FGPPen, p1.X, p1.Y, p2.X, p2.Y);
}

// A radius is clamped to half the side when two of it would not fit, e.g. width 10 with xRadius 8
// gives rx 5. The corners are added clockwise from the top-left. Each added segment is joined by
// GDI+ to the end of the previous one, which draws the top, right and bottom sides. The close at
// the end draws the left side.
GpPath* TvgCanvasGdiPlus::CreateRectOutline(const TvgRect& r, float xRadius, float yRadius,
                                            TvgCorners corners, TvgCornerType cornerType) {
  const float width = vgRectWidth(r), height = vgRectHeight(r);
  const float rx = width - 2 * xRadius < 0 ? width / 2 : xRadius;
  const float ry = height - 2 * yRadius < 0 ? height / 2 : yRadius;
  GpPath* path = NewPath();
  // A corner at k, entered at k + a and left at k + b.
  auto corner = [&](TvgCorner which, PointF k, PointF a, PointF b) {
    // at(fa, fb) is k + a·fa + b·fb, so at(1, 0) is where the corner is entered and at(0, 1) where
    // it is left.
    auto at = [&](float fa, float fb) {
      return PointF{k.X + a.X * fa + b.X * fb, k.Y + a.Y * fa + b.Y * fb};
    };
    auto line = [&](PointF p, PointF q) { G().GdipAddPathLine(path, p.X, p.Y, q.X, q.Y); };
    auto bezier = [&](PointF p1, PointF p2, PointF p3, PointF p4) {
      G().GdipAddPathBezier(path, p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y, p4.X, p4.Y);
    };
    const PointF from = at(1, 0), to = at(0, 1);
    // A corner not in corners is drawn square, through k itself.
    if (!corners.Contains(which)) {
      line(from, k);
      line(k, to);
      return;
    }
    switch (cornerType) {
      case vgCornerRound:
        // Control points sit kCorner of the way from each end towards k, giving a quarter ellipse.
        // With rx 10, the first control point lies 4.48 from the corner, or 5.52 along from the
        // entry point.
        bezier(from, at(canvas_shared::kCorner, 0), at(0, canvas_shared::kCorner), to);
        break;
      case vgCornerBevel:
        line(from, to);
        break;
      case vgCornerInnerRound:
        // Control points lie near k + a + b, the point inside the rect, so the curve bows inwards
        // instead of outwards.
        bezier(from, at(1, canvas_shared::kCorner), at(canvas_shared::kCorner, 1), to);
        break;
      case vgCornerInnerLine:
        // Cuts the corner with three straight lines through the two inner points that the
        // InnerRound curve uses as controls.
        line(from, at(1, canvas_shared::kCorner));
        line(at(1, canvas_shared::kCorner), at(canvas_shared::kCorner, 1));
        line(at(canvas_shared::kCorner, 1), to);
        break;
    }
  };
  corner(vgCornerTopLeft, {r.Left, r.Top}, {0, ry}, {rx, 0});
  corner(vgCornerTopRight, {r.Right, r.Top}, {-rx, 0}, {0, ry});
  corner(vgCornerBottomRight, {r.Right, r.Bottom}, {0, -ry}, {-rx, 0});
  corner(vgCornerBottomLeft, {r.Left, r.Bottom}, {rx, 0}, {0, -ry});
  G().GdipClosePathFigure(path);
  return path;
}

void TvgCanvasGdiPlus::FillRect(const TvgRect& rect, float xRadius, float yRadius,
                                TvgCorners corners, float opacity, TvgCornerType cornerType) {
  if (FFill->Style() == vgBrushNone || !FGraphics) return;
  // With no radius, or no corner chosen, the fill skips building a path. DrawRect has no such
  // corner check, so with radii but no corners it strokes a path with square corners.
  if ((xRadius == 0 && yRadius == 0) || corners.Empty()) {
    FillRectangle(rect, opacity);
    return;
  }
  GpPath* path = CreateRectOutline(rect, xRadius, yRadius, corners, cornerType);
  FillGraphicsPath(path, rect, opacity);
  // FillGraphicsPath only uses the path, so it is deleted here in every case.
  G().GdipDeletePath(path);
}

void TvgCanvasGdiPlus::DrawRect(const TvgRect& rect, float xRadius, float yRadius,
                                TvgCorners corners, float opacity, TvgCornerType cornerType) {
  if (FStroke->Style() == vgBrushNone || !FGraphics) return;
  ApplyStroke(rect, opacity);
  // Below Epsilon counts as no radius; a negative radius also takes this branch.
  if (xRadius < Epsilon && yRadius < Epsilon) {
    const RectF r = GPRectF(rect);
    G().GdipDrawRectangle(FGraphics, FGPPen, r.X, r.Y, r.Width, r.Height);
    return;
  }
  GpPath* path = CreateRectOutline(rect, xRadius, yRadius, corners, cornerType);
  G().GdipDrawPath(FGraphics, FGPPen, path);
  G().GdipDeletePath(path);
}

void TvgCanvasGdiPlus::FillEllipse(const TvgRect& rect, float opacity) {
  if (FFill->Style() == vgBrushNone || !FGraphics) return;
  // The ellipse is built as a path so that a visual brush can be clipped to its shape in
  // PaintVisual.
  GpPath* path = NewPath();
  const RectF r = GPRectF(rect);
  G().GdipAddPathEllipse(path, r.X, r.Y, r.Width, r.Height);
  FillGraphicsPath(path, rect, opacity);
  G().GdipDeletePath(path);
}

void TvgCanvasGdiPlus::DrawEllipse(const TvgRect& rect, float opacity) {
  if (FStroke->Style() == vgBrushNone || !FGraphics) return;
  ApplyStroke(rect, opacity);
  const RectF r = GPRectF(rect);
  G().GdipDrawEllipse(FGraphics, FGPPen, r.X, r.Y, r.Width, r.Height);
}

// Does not test FGraphics itself; FillRect checks it before calling.
void TvgCanvasGdiPlus::FillRectangle(const TvgRect& rect, float opacity) {
  if (FFill->Style() == vgBrushNone) return;
  if (FFill->Style() == vgBrushVisual) {
    // With a null clip path, PaintVisual clips to the rect instead.
    PaintVisual(rect, opacity, nullptr);
    return;
  }
  ApplyFill(rect, opacity);
  const RectF r = GPRectF(rect);
  G().GdipFillRectangle(FGraphics, FGPBrush, r.X, r.Y, r.Width, r.Height);
}

void TvgCanvasGdiPlus::FillGraphicsPath(GpPath* path, const TvgRect& rect, float opacity) {
  if (FFill->Style() == vgBrushNone) return;
  if (FFill->Style() == vgBrushVisual) {
    PaintVisual(rect, opacity, path);
    return;
  }
  ApplyFill(rect, opacity);
  G().GdipFillPath(FGraphics, FGPBrush, path);
}

void TvgCanvasGdiPlus::PaintVisual(const TvgRect& rect, float opacity, GpPath* clipPath) {
  // The saved state is restored at the end, which undoes the clip set below.
  const int state = SaveCanvas();
  if (clipPath) {
    GpRegion* region = nullptr;
    G().GdipCreateRegionPath(clipPath, &region);
    // The path's region is intersected with the clip already in place, so an outer clip still
    // applies; the region is no longer needed once set.
    G().GdipSetClipRegion(FGraphics, region, CombineModeIntersect);
    G().GdipDeleteRegion(region);
  } else {
    IntersectClipRect(rect);
  }
  // Only visual objects that implement IvgVisualPaint are painted; otherwise only the clip is set
  // and then undone.
  if (auto* visual = dynamic_cast<IvgVisualPaint*>(FFill->Visual()->VisualObject())) {
    const float oldOpacity = visual->GetOpacity();
    // PaintTo draws on this same canvas, so the stroke brush and thickness are copied here and put
    // back after. The black brush is only a holder that Assign overwrites.
    TvgOwned<TvgBrush> stroke(new TvgBrush(vgBrushSolid, 0xFF000000));
    stroke->Assign(FStroke.get());
    const float thickness = FStrokeThickness;
    // The visual's own opacity is swapped for the requested one just for this paint.
    visual->SetOpacity(opacity);
    visual->PaintTo(*this, rect);
    visual->SetOpacity(oldOpacity);
    FStroke->Assign(stroke.get());
    FStrokeThickness = thickness;
  }
  RestoreCanvas(state);
}

// --- Paths -----------------------------------------------------------------------

bool TvgCanvasGdiPlus::PtInPath(TvgPoint point, const TvgRect& rect, TvgPathData& data) {
  // The mapping is built first because its Empty test is part of the guard on the next line.
  const GdipPathMapping map(data, rect);
  // A path with zero width or height maps to nothing, so even a point on a straight horizontal
  // path reports false.
  if (data.IsEmpty() || map.Empty() || !vgPtInRect(point, rect)) return false;
  GpPath* path = BuildPath(data, map);
  BOOL visible = 0;
  // With no graphics given, the test uses the path's own coordinates, which are already those of
  // rect, and the alternate fill rule.
  G().GdipIsVisiblePathPoint(path, point.X, point.Y, nullptr, &visible);
  G().GdipDeletePath(path);
  return visible != 0;
}

void TvgCanvasGdiPlus::FillPath(TvgPathData& data, const TvgRect& rect, float opacity) {
  const GdipPathMapping map(data, rect);
  if (FFill->Style() == vgBrushNone || !FGraphics || data.IsEmpty() || map.Empty()) return;
  GpPath* path = BuildPath(data, map);
  FillGraphicsPath(path, rect, opacity);
  G().GdipDeletePath(path);
}

void TvgCanvasGdiPlus::DrawPath(TvgPathData& data, const TvgRect& rect, float opacity) {
  const GdipPathMapping map(data, rect);
  if (FStroke->Style() == vgBrushNone || !FGraphics || data.IsEmpty() || map.Empty()) return;
  // The stroke brush is laid out over the path's own bounds, not over rect.
  ApplyStroke(map.bounds, opacity);
  const auto& points = data.PathData;
  // Each segment is a separate draw call, so the pen joins no segment to the next. figureStart
  // keeps the last MoveTo for Close.
  PointF current{}, figureStart{};
  for (size_t i = 0; i < points.size(); ++i) {
    const PointF p = map(points[i].Point);
    switch (points[i].Kind) {
      case vgPathPointMoveTo:
        current = figureStart = p;
        break;
      case vgPathPointLineTo:
        G().GdipDrawLine(FGraphics, FGPPen, current.X, current.Y, p.X, p.Y);
        current = p;
        break;
      case vgPathPointCurveTo: {
        // An incomplete final curve ends drawing; the segments before it have already been drawn.
        if (i + 2 >= points.size()) return;
        const PointF c2 = map(points[i + 1].Point), end = map(points[i + 2].Point);
        G().GdipDrawBezier(FGraphics, FGPPen, current.X, current.Y, p.X, p.Y, c2.X, c2.Y, end.X,
                           end.Y);
        current = end;
        i += 2;
        break;
      }
      case vgPathPointClose:
        // current is left where it was, so a LineTo after a Close with no MoveTo runs from the
        // last point before the Close.
        G().GdipDrawLine(FGraphics, FGPPen, current.X, current.Y, figureStart.X, figureStart.Y);
        break;
    }
  }
}

// --- Bitmaps -----------------------------------------------------------------------

void TvgCanvasGdiPlus::DrawBitmap(TvgBitmap& bitmap, const TvgRect& source, const TvgRect& dest,
                                  float opacity, bool highSpeed) {
  if (!FGraphics) return;
  // The interpolation mode is set even when opacity is 0, so it carries over to later drawing on
  // FGraphics.
  G().GdipSetInterpolationMode(
      FGraphics, highSpeed ? InterpolationModeNearestNeighbor : InterpolationModeHighQuality);
  if (opacity == 0) return;
  // Must run before Handle() is read, so that the handle reflects the bitmap's pixels.
  UpdateBitmapHandle(&bitmap);
  auto* image = reinterpret_cast<GpImage*>(bitmap.Handle());
  if (!image) return;
  // Opacity above 1 is treated as 1. The attributes may be null, which the dispose below allows
  // for.
  GpImageAttributes* attributes = gdip_internal::AlphaAttributes(std::min(opacity, 1.0f));
  const RectF d = GPRectF(dest), s = GPRectF(source);
  G().GdipDrawImageRectRect(FGraphics, image, d.X, d.Y, d.Width, d.Height, s.X, s.Y, s.Width,
                            s.Height, UnitPixel, attributes, nullptr, nullptr);
  if (attributes) G().GdipDisposeImageAttributes(attributes);
}

void TvgCanvasGdiPlus::DrawThumbnail(TvgBitmap& bitmap, float width, float) {
  UpdateBitmapHandle(&bitmap);
  auto* image = reinterpret_cast<GpImage*>(bitmap.Handle());
  if (!FBitmap || !FGraphics || !image) return;
  // The scale comes from the width alone and is used on both axes, keeping the aspect ratio. For
  // example, a bitmap 400 wide with width 100 gives 0.25. The transform is prepended and stays on
  // FGraphics after the draw.
  const float scale = width / float(bitmap.Width());
  G().GdipScaleWorldTransform(FGraphics, scale, scale, MatrixOrderPrepend);
  G().GdipDrawImageRectI(FGraphics, image, 0, 0, bitmap.Width(), bitmap.Height());
}

// --- Fonts --------------------------------------------------------------------------

void TvgCanvasGdiPlus::FontChanged(rtl::TObject*) {
  // The family is picked before the hint is set; CreateFont and TextToPath rely on FGPFamily.
  PickFontFamily();
  SetFontHint();
}

void TvgCanvasGdiPlus::PickFontFamily() {
  // FGPFamily is always one this canvas created or cloned, so it can be deleted here.
  if (FGPFamily) G().GdipDeleteFontFamily(FGPFamily);
  FGPFamily = nullptr;
  const WCHAR* name = FFont->Family().c_str();
  // Searches FFontCollection first; when that is null the call searches the installed fonts
  // instead.
  if (G().GdipCreateFontFamilyFromName(name, FFontCollection, &FGPFamily) != Ok)
    FGPFamily = nullptr;
  // A second search, of the installed fonts, only runs when the first searched a private
  // collection.
  if (!FGPFamily && FFontCollection &&
      G().GdipCreateFontFamilyFromName(name, nullptr, &FGPFamily) != Ok)
    FGPFamily = nullptr;
  if (!FGPFamily) {
    // The generic family is cloned rather than kept, so the delete above never frees the shared
    // one.
    if (GpFontFamily* generic = GenericSansSerifFamily())
      G().GdipCloneFontFamily(generic, &FGPFamily);
  }
}

void TvgCanvasGdiPlus::SetFontHint() {
  if (FGraphics)
    G().GdipSetTextRenderingHint(FGraphics, FFont->ClearType() ? TextRenderingHintClearTypeGridFit
                                                               : TextRenderingHintAntiAlias);
}

bool TvgCanvasGdiPlus::FractionalScale() const {
  float whole;
  // True when either scale factor has a fraction: m11 1.5 gives true, m11 2.0 with m22 1.0 gives
  // false.
  return std::modf(FMatrix.m11, &whole) != 0 || std::modf(FMatrix.m22, &whole) != 0;
}

int TvgCanvasGdiPlus::FontStyleFor(bool fallBack) {
  auto available = [this](INT style) {
    BOOL yes = 0;
    return FGPFamily && G().GdipIsStyleAvailable(FGPFamily, style, &yes) == Ok && yes;
  };
  const INT own = GPFontStyle(FFont->Style());
  // The font's own style wins whenever the family has it.
  if (available(own)) return own;
  if (!fallBack) return -1;
  // Tries the styles in this order and returns the first the family has. When there is no family
  // or none is found, the own style is returned anyway.
  for (TvgFontStyle style : {vgFontRegular, vgFontBold, vgFontItalic, vgFontBoldItalic,
                             vgFontUnderline, vgFontStrikeout})
    if (available(GPFontStyle(style))) return GPFontStyle(style);
  return own;
}

GpFont* TvgCanvasGdiPlus::CreateFont() {
  GpFont* font = nullptr;
  // Size × 0.75 turns pixels at 96 DPI into points (16 px gives 12 pt) before FFontScale is
  // applied. The style may be a fallback.
  G().GdipCreateFont(FGPFamily, FFont->Size() * 0.75f * FFontScale, FontStyleFor(true), UnitPoint,
                     &font);
  return font;
}

bool TvgCanvasGdiPlus::LoadFontFromStream(rtl::TStream& stream) {
  // The collection is made on the first load and reused, so every loaded font is added to the one
  // collection that PickFontFamily searches first.
  if (!FFontCollection) G().GdipNewPrivateFontCollection(&FFontCollection);
  // Reads from the stream's current position to its end.
  const rtl::TBytes bytes = stream.ReadRemaining();
  return FFontCollection &&
         G().GdipPrivateAddMemoryFont(FFontCollection, bytes.data(), INT(bytes.size())) == Ok;
}

// --- Text ----------------------------------------------------------------------------

void TvgCanvasGdiPlus::SetTextAlignment(GpStringFormat* format, TvgTextAlign align,
                                        TvgTextAlign vAlign) {
  G().GdipSetStringFormatAlign(format, GPAlignment(align));
  G().GdipSetStringFormatLineAlign(format, GPAlignment(vAlign));
}

namespace {

GpStringFormat* NewFormat(INT flags) {
  GpStringFormat* format = nullptr;
  // The flags are read back and ORed with the new ones, so the format's defaults are kept.
  G().GdipCreateStringFormat(0, 0, &format);
  INT current = 0;
  G().GdipGetStringFormatFlags(format, &current);
  G().GdipSetStringFormatFlags(format, current | flags);
  return format;
}

}  // namespace

void TvgCanvasGdiPlus::FillText(const TvgRect& rect, const TvgRect&, const rtl::WideString& text,
                                bool wordWrap, float opacity, TvgTextAlign align,
                                TvgTextAlign vAlign) {
  if (FFill->Style() == vgBrushNone || text.empty() || !FGraphics) return;
  // NoClip lets text run outside rect; NoWrap is added only when wrapping is off. The second rect
  // is unused.
  GpStringFormat* format =
      NewFormat(StringFormatFlagsNoClip | (wordWrap ? 0 : StringFormatFlagsNoWrap));
  GpFont* font = CreateFont();
  SetTextAlignment(format, align, vAlign);
  ApplyFill(rect, opacity == 1 ? 0.99f : opacity);
  const RectF layout = GPRectF(rect);
  const bool fractional = FractionalScale();
  // With a fractional scale, text is drawn with plain antialiasing, and the font's own hint is put
  // back after the draw.
  if (fractional) G().GdipSetTextRenderingHint(FGraphics, TextRenderingHintAntiAlias);
  G().GdipDrawString(FGraphics, text.c_str(), -1, font, &layout, format, FGPBrush);
  if (fractional) SetFontHint();
  G().GdipDeleteFont(font);
  G().GdipDeleteStringFormat(format);
}

void TvgCanvasGdiPlus::Measuring(const std::function<void()>& measure) {
  GpBitmap* scratch = nullptr;
  // Measuring needs a graphics. Without one, a 1×1 ARGB bitmap supplies a temporary one, set up
  // like a real one. If even that fails, measure is never called and its outputs keep their prior
  // values.
  if (!FGraphics) {
    G().GdipCreateBitmapFromScan0(1, 1, 4, PixelFormat32bppARGB, nullptr, &scratch);
    G().GdipGetImageGraphicsContext(scratch, &FGraphics);
    if (!FGraphics) {
      if (scratch) G().GdipDisposeImage(scratch);
      return;
    }
    SetGraphicsQuality();
    SetFontHint();
  }
  const bool fractional = FractionalScale();
  if (fractional) G().GdipSetTextRenderingHint(FGraphics, TextRenderingHintAntiAlias);
  measure();
  // The scratch graphics is destroyed and FGraphics reset to null, so the canvas is left as it was
  // found. The hint only needs restoring on a graphics that stays.
  if (scratch) {
    G().GdipDeleteGraphics(FGraphics);
    FGraphics = nullptr;
    G().GdipDisposeImage(scratch);
  } else if (fractional) {
    SetFontHint();
  }
}

void TvgCanvasGdiPlus::MeasureText(TvgRect& rect, const TvgRect&, const rtl::WideString& text,
                                   bool wordWrap, TvgTextAlign align, TvgTextAlign vAlign) {
  // Without wrapping, the layout width is collapsed to zero. For empty text, this collapsed rect
  // is what the caller gets back.
  if (!wordWrap) rect.Right = rect.Left;
  if (text.empty()) return;
  Measuring([&] {
    GpStringFormat* format =
        NewFormat(StringFormatFlagsNoClip | StringFormatFlagsMeasureTrailingSpaces |
                  (wordWrap ? 0 : StringFormatFlagsNoWrap));
    GpFont* font = CreateFont();
    SetTextAlignment(format, align, vAlign);
    // A single range covering the whole text; the count read back sizes the region list.
    const CharacterRange range{0, INT(text.size())};
    G().GdipSetStringFormatMeasurableCharacterRanges(format, 1, &range);
    INT count = 0;
    G().GdipGetStringFormatMeasurableCharacterRangeCount(format, &count);
    std::vector<GpRegion*> regions(size_t(std::max(count, 0)), nullptr);
    for (GpRegion*& region : regions) G().GdipCreateRegion(&region);
    const RectF layout = GPRectF(rect);
    if (G().GdipMeasureCharacterRanges(FGraphics, text.c_str(), -1, font, &layout, format, count,
                                       regions.data()) == Ok) {
      TvgRect united{};
      for (size_t i = 0; i < regions.size(); ++i) {
        RectF bounds;
        G().GdipGetRegionBounds(regions[i], FGraphics, &bounds);
        const TvgRect r{bounds.X, bounds.Y, bounds.X + bounds.Width, bounds.Y + bounds.Height};
        // The bounds of all ranges are united, the first one seeding the union. rect is replaced
        // only when the measurement succeeds and yields a region.
        united = i == 0 ? r : vgUnionRect(united, r);
      }
      if (!regions.empty()) rect = united;
    }
    for (GpRegion* region : regions) G().GdipDeleteRegion(region);
    G().GdipDeleteFont(font);
    G().GdipDeleteStringFormat(format);
  });
}

std::vector<float> TvgCanvasGdiPlus::CaretOffsets(const rtl::WideString& text) {
  // Sized one past the text length and filled with 0. The entries stay 0 for empty text, or when
  // no graphics can be made.
  std::vector<float> offsets(text.size() + 1, 0);
  if (text.empty()) return offsets;
  Measuring([&] {
    GpStringFormat* format = NewFormat(StringFormatFlagsNoClip | StringFormatFlagsMeasureTrailingSpaces |
                                       StringFormatFlagsNoWrap);
    GpFont* font = CreateFont();
    G().GdipMeasureCaretOffsets(FGraphics, text.c_str(), INT(text.size()), font, format, offsets.data());
    G().GdipDeleteFont(font);
    G().GdipDeleteStringFormat(format);
  });
  return offsets;
}

bool TvgCanvasGdiPlus::TextToPath(TvgPathData& data, const TvgRect& rect,
                                  const rtl::WideString& text, bool wordWrap, TvgTextAlign align,
                                  TvgTextAlign vAlign) {
  if (text.empty()) return false;
  // Without a fallback, a family that lacks the font's own style makes the call fail before data
  // is cleared, so data is left untouched.
  const int style = FontStyleFor(false);
  if (style < 0) return false;
  data.Clear();
  GpStringFormat* format =
      NewFormat(wordWrap ? 0 : StringFormatFlagsNoWrap | StringFormatFlagsMeasureTrailingSpaces);
  SetTextAlignment(format, align, vAlign);
  GpPath* path = NewPath();
  const RectF layout = GPRectF(rect);
  // The size goes in as FFont->Size() with no 0.75 point factor and no FFontScale, unlike
  // CreateFont.
  G().GdipAddPathString(path, text.c_str(), -1, FGPFamily, style, FFont->Size(), &layout, format);
  INT count = 0;
  G().GdipGetPointCount(path, &count);
  std::vector<PointF> points(size_t(std::max(count, 0)));
  std::vector<BYTE> types(points.size());
  GpPathData pathData{count, points.data(), types.data()};
  // When there are no points or the data cannot be read, data stays cleared and true is still
  // returned.
  if (count > 0 && G().GdipGetPathData(path, &pathData) == Ok) {
    auto at = [&](size_t i) { return TvgPoint{points[i].X, points[i].Y}; };
    for (size_t i = 0; i < points.size(); ++i) {
      const BYTE type = types[i];
      if (type == PathPointTypeStart) {
        data.MoveTo(at(i));
      } else if ((type & PathPointTypeBezier) == PathPointTypeBezier) {
        // A curve needs this point and the two after it; an incomplete tail stops the conversion.
        if (i + 2 >= points.size()) break;
        data.CurveTo(at(i), at(i + 1), at(i + 2));
        i += 2;
      } else if (type & PathPointTypeLine) {
        data.LineTo(at(i));
      }
      // Reads the flags at the advanced i, so for a curve the close flag comes from its end point.
      if (types[i] & PathPointTypeCloseSubpath) data.ClosePath();
    }
  }
  G().GdipDeletePath(path);
  G().GdipDeleteStringFormat(format);
  return true;
}

}  // namespace vg
