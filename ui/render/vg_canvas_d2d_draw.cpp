// TvgCanvasD2D: lines, rectangles, ellipses, paths, bitmaps and text.
#include <algorithm>
#include <utility>

#include "platform/d2d/DWrite.h"
#include "ui/core/vg_font.h"
#include "ui/core/vg_pathdata.h"
#include "ui/render/vg_canvas_d2d.h"
#include "ui/render/vg_canvas_shared.h"

namespace vg {

namespace {

// Copies the two coordinates across unchanged; no transform or rounding is applied.
d2d::Point2F Pt(TvgPoint p) { return {p.X, p.Y}; }

// The rectangle outline of the other back-end: from (Left, Top + ry) round
// the four corners, each drawn by its corner type, then closed.
d2d::PathGeometry RectOutline(const TvgRect& r, float xRadius, float yRadius, TvgCorners corners,
                              TvgCornerType cornerType) {
  const float width = vgRectWidth(r), height = vgRectHeight(r);
  // Each radius is clamped on its own axis. If two radii do not fit in the side, half the side is
  // used instead, e.g. width 10 and xRadius 8 gives 10 - 16 < 0, so rx = 5 and the top corners
  // meet mid-edge.
  const float rx = width - 2 * xRadius < 0 ? width / 2 : xRadius;
  const float ry = height - 2 * yRadius < 0 ? height / 2 : yRadius;
  d2d::PathGeometry geometry;
  d2d::PathGeometry::Sink sink = geometry.Open();
  // The start (Left, Top + ry) is the entry point of the top-left corner, k + a with a = {0, ry},
  // so that corner needs no leading edge.
  sink.BeginFigure({r.Left, r.Top + ry}, d2d::FigureBegin::Filled);
  // A corner at k, entered at k + a and left at k + b; the figure starts
  // where the first corner is entered.
  bool first = true;
  auto corner = [&](TvgCorner which, d2d::Point2F k, d2d::Point2F a, d2d::Point2F b) {
    // at(fa, fb) returns k + a*fa + b*fb. at(1, 0) is the entry point, at(0, 1) the exit and at(0,
    // 0) the rectangle's own corner. Factors of kCorner give the control points part way along the
    // legs.
    auto at = [&](float fa, float fb) {
      return d2d::Point2F{k.x + a.x * fa + b.x * fb, k.y + a.y * fa + b.y * fb};
    };
    // std::exchange returns the old flag and clears it. Every corner after the first therefore
    // draws the straight edge from the previous corner's exit to its own entry.
    if (!std::exchange(first, false)) sink.AddLine(at(1, 0));
    // A corner outside the set is drawn square: to the rectangle's corner point, then out along
    // the second leg.
    if (!corners.Contains(which)) {
      sink.AddLine(k);
      sink.AddLine(at(0, 1));
      return;
    }
    switch (cornerType) {
      case vgCornerRound:
        // The controls lie between the entry and exit points and the corner point k, so the curve
        // bulges out toward the corner.
        sink.AddBezier(at(canvas_shared::kCorner, 0), at(0, canvas_shared::kCorner), at(0, 1));
        break;
      case vgCornerBevel:
        // The corner is cut by one straight line from entry to exit.
        sink.AddLine(at(0, 1));
        break;
      case vgCornerInnerRound:
        // The controls sit off the entry and exit toward k + a + b, the point inside the
        // rectangle, so the curve bows inward.
        sink.AddBezier(at(1, canvas_shared::kCorner), at(canvas_shared::kCorner, 1), at(0, 1));
        break;
      case vgCornerInnerLine:
        // Three segments cut a notch into the corner, passing the same two points the inner-round
        // controls use.
        sink.AddLine(at(1, canvas_shared::kCorner));
        sink.AddLine(at(canvas_shared::kCorner, 1));
        sink.AddLine(at(0, 1));
        break;
    }
  };
  // Corners go top-left, top-right, bottom-right, bottom-left (clockwise with y downward). Each a
  // leg points back along the edge to the previous corner and each b leg forward, so one corner's
  // exit and the next corner's entry lie on the same edge.
  corner(vgCornerTopLeft, {r.Left, r.Top}, {0, ry}, {rx, 0});
  corner(vgCornerTopRight, {r.Right, r.Top}, {-rx, 0}, {0, ry});
  corner(vgCornerBottomRight, {r.Right, r.Bottom}, {0, -ry}, {-rx, 0});
  corner(vgCornerBottomLeft, {r.Left, r.Bottom}, {rx, 0}, {0, -ry});
  // Closing adds the last edge, up the left side from (Left, Bottom - ry) to the start.
  sink.EndFigure(d2d::FigureEnd::Closed);
  sink.Close();
  return geometry;
}

using D2DPathMapping = canvas_shared::PathMapping<d2d::Point2F>;

// The path's figures mapped onto the rectangle. A move ends the figure in
// progress open; a close ends it closed; a line or curve after a close goes
// on from the closed figure's start.
d2d::PathGeometry BuildGeometry(const TvgPathData& data, const D2DPathMapping& map) {
  d2d::PathGeometry geometry;
  d2d::PathGeometry::Sink sink = geometry.Open();
  const auto& points = data.PathData;
  // Tracks a BeginFigure not yet ended. The sink needs each figure ended before another begins and
  // before Close.
  bool inFigure = false;
  // The start of the last figure begun, used to reopen after a close. Before any move it is (0, 0)
  // in mapped coordinates.
  d2d::Point2F figureStart{};
  auto begin = [&](d2d::Point2F p) {
    sink.BeginFigure(p, d2d::FigureBegin::Filled);
    figureStart = p;
    inFigure = true;
  };
  for (size_t i = 0; i < points.size(); ++i) {
    // Every point is mapped before its kind is read; a curve maps its two following points itself.
    const d2d::Point2F p = map(points[i].Point);
    switch (points[i].Kind) {
      case vgPathPointMoveTo:
        if (inFigure) sink.EndFigure(d2d::FigureEnd::Open);
        begin(p);
        break;
      case vgPathPointLineTo:
        // A line that follows a close, or that comes first, begins a new figure at the last
        // figure's start.
        if (!inFigure) begin(figureStart);
        sink.AddLine(p);
        break;
      case vgPathPointCurveTo:
        // A curve needs this point and two more. If fewer remain, i jumps to the end so the loop
        // stops and the leftover points are dropped, e.g. with 5 points a curve at i = 3 has 3 + 2
        // >= 5.
        if (i + 2 >= points.size()) {
          i = points.size();
          break;
        }
        if (!inFigure) begin(figureStart);
        sink.AddBezier(p, map(points[i + 1].Point), map(points[i + 2].Point));
        // Skips the two points the curve consumed; with the loop's ++i the next point read is i +
        // 3.
        i += 2;
        break;
      case vgPathPointClose:
        // A close with no figure open changes nothing. Nothing is begun again until a later point
        // needs it.
        if (inFigure) sink.EndFigure(d2d::FigureEnd::Closed);
        inFigure = false;
        break;
    }
  }
  // A figure still open at the end is ended open, because Close requires every figure ended.
  if (inFigure) sink.EndFigure(d2d::FigureEnd::Open);
  sink.Close();
  return geometry;
}

// Receives a simplified outline into a TvgPathData.
class TvgSink : public d2d::SimplifiedGeometrySink {
 public:
  // Holds a reference only; the path must outlive the sink.
  explicit TvgSink(TvgPathData& path) : Path(path) {}
  // The fill mode is dropped, since the path data has nowhere to keep it.
  void SetFillMode(d2d::FillMode) override {}
  void BeginFigure(d2d::Point2F start, d2d::FigureBegin) override { Path.MoveTo({start.x, start.y}); }
  void AddLines(const d2d::Point2F* points, std::uint32_t count) override {
    for (std::uint32_t i = 0; i < count; ++i) Path.LineTo({points[i].x, points[i].y});
  }
  void AddBeziers(const d2d::Point2F* points, std::uint32_t count) override {
    // Points arrive in triples of two controls and an end point. i + 2 < count stops before any
    // partial triple.
    for (std::uint32_t i = 0; i + 2 < count; i += 3)
      Path.CurveTo({points[i].x, points[i].y}, {points[i + 1].x, points[i + 1].y},
                   {points[i + 2].x, points[i + 2].y});
  }
  // Glyph figures are closed whatever their end says.
  void EndFigure(d2d::FigureEnd) override { Path.ClosePath(); }
  // Points are appended as they arrive, so there is nothing to flush.
  d2d::HRESULT Close() override { return d2d::S_OK; }

  TvgPathData& Path;
};

// Turns each glyph run of a layout into outlines appended to the TvgPathData
// given as drawing context, moved to the run's baseline origin.
class TvgTextRendering : public d2d::TextRenderer {
 public:
  d2d::HRESULT DrawGlyphRun(void* context, float x, float y, const d2d::GlyphRun& run) override {
    // The context is the TvgPathData that TextToPath hands to the layout's Draw.
    auto& path = *static_cast<TvgPathData*>(context);
    d2d::PathGeometry outline;
    d2d::PathGeometry::Sink sink = outline.Open();
    run.GetGlyphRunOutline(sink);
    sink.Close();
    // Marks where this run's points begin, so the offset below moves only them and not earlier
    // runs.
    const size_t first = path.PathData.size();
    TvgSink into(path);
    outline.Simplify(into);
    // The outline is relative to the baseline origin; adding the run's x and y places it in the
    // layout.
    for (size_t i = first; i < path.PathData.size(); ++i) {
      path.PathData[i].Point.X += x;
      path.PathData[i].Point.Y += y;
    }
    return d2d::S_OK;
  }
};

// Vertical placement; any value other than Center or Far gives Near.
d2d::ParagraphAlignment ParagraphOf(TvgTextAlign align) {
  return align == vgTextAlignCenter ? d2d::ParagraphAlignment::Center
         : align == vgTextAlignFar  ? d2d::ParagraphAlignment::Far
                                    : d2d::ParagraphAlignment::Near;
}

// Horizontal placement; Far maps to Trailing, and anything other than Center or Far to Leading.
d2d::TextAlignment AlignmentOf(TvgTextAlign align) {
  return align == vgTextAlignCenter ? d2d::TextAlignment::Center
         : align == vgTextAlignFar  ? d2d::TextAlignment::Trailing
                                    : d2d::TextAlignment::Leading;
}

// The text laid out in rect with the font (its size in pixels).
std::unique_ptr<d2d::TextLayout> LayoutText(const TvgFont& font, const TvgRect& rect,
                                            const rtl::WideString& text, bool wordWrap,
                                            TvgTextAlign align, TvgTextAlign vAlign) {
  d2d::TextFormat format;
  format.family = font.Family();
  const TvgFontStyle style = font.Style();
  // Bold and BoldItalic both set the bold weight; Italic and BoldItalic both give an oblique
  // style.
  format.weight = style == vgFontBold || style == vgFontBoldItalic ? d2d::FontWeight::Bold
                                                                   : d2d::FontWeight::Normal;
  format.style = style == vgFontItalic || style == vgFontBoldItalic ? d2d::FontStyle::Oblique
                                                                    : d2d::FontStyle::Normal;
  format.size = font.Size();
  // The layout box takes only the rectangle's width and height; callers add its Left and Top
  // themselves.
  auto layout = std::make_unique<d2d::TextLayout>(*DWriteFactory(), text, format, vgRectWidth(rect),
                                                  vgRectHeight(rect));
  layout->SetWordWrapping(wordWrap ? d2d::WordWrapping::Wrap : d2d::WordWrapping::NoWrap);
  // Strikeout and underline hold only when the style is exactly that value, never combined with
  // bold or italic.
  layout->SetStrikethrough(style == vgFontStrikeout);
  layout->SetUnderline(style == vgFontUnderline);
  layout->SetParagraphAlignment(ParagraphOf(vAlign));
  layout->SetTextAlignment(AlignmentOf(align));
  return layout;
}

}  // namespace

// --- Shapes --------------------------------------------------------------------------------

void TvgCanvasD2D::DrawLine(TvgPoint p1, TvgPoint p2, float opacity) {
  // Nothing is drawn without a stroke brush or while Drawing() is false.
  if (FStroke->Style() == vgBrushNone || !Drawing()) return;
  const d2d::Brush brush = ApplyStroke(opacity);
  FRenderTarget->DrawLine(Pt(p1), Pt(p2), brush, FStrokeThickness, &FStrokeStyle);
}

void TvgCanvasD2D::FillRect(const TvgRect& rect, float xRadius, float yRadius, TvgCorners corners,
                            float opacity, TvgCornerType cornerType) {
  if (FFill->Style() == vgBrushNone || !Drawing()) return;
  // With zero radii or no chosen corners, the plain rectangle fill is used and no geometry is
  // built.
  if ((xRadius == 0 && yRadius == 0) || corners.Empty()) {
    FillPlainRect(rect, opacity);
    return;
  }
  // FillGeometry makes the brush-style checks; rect gives the fill brush its bounds.
  FillGeometry(RectOutline(rect, xRadius, yRadius, corners, cornerType), rect, opacity);
}

void TvgCanvasD2D::DrawRect(const TvgRect& rect, float xRadius, float yRadius, TvgCorners corners,
                            float opacity, TvgCornerType cornerType) {
  if (FStroke->Style() == vgBrushNone || !Drawing()) return;
  const d2d::Brush brush = ApplyStroke(opacity);
  // Radii below Epsilon draw a plain rectangle. Otherwise the outline is used, and an empty corner
  // set then draws every corner square.
  if (xRadius < Epsilon && yRadius < Epsilon)
    FRenderTarget->DrawRectangle(MakeD2DRect(rect), brush, FStrokeThickness, &FStrokeStyle);
  else
    FRenderTarget->DrawGeometry(RectOutline(rect, xRadius, yRadius, corners, cornerType), brush,
                                FStrokeThickness, &FStrokeStyle);
}

void TvgCanvasD2D::FillEllipse(const TvgRect& rect, float opacity) {
  const TvgBrushStyle style = FFill->Style();
  // A visual brush is never filled by this method.
  if (style == vgBrushNone || style == vgBrushVisual || !Drawing()) return;
  const d2d::Brush brush = ApplyFill(rect, opacity);
  FRenderTarget->FillEllipse(MakeD2DEllipse(rect), brush);
}

void TvgCanvasD2D::DrawEllipse(const TvgRect& rect, float opacity) {
  if (FStroke->Style() == vgBrushNone || !Drawing()) return;
  const d2d::Brush brush = ApplyStroke(opacity);
  FRenderTarget->DrawEllipse(MakeD2DEllipse(rect), brush, FStrokeThickness, &FStrokeStyle);
}

void TvgCanvasD2D::FillPlainRect(const TvgRect& rect, float opacity) {
  const TvgBrushStyle style = FFill->Style();
  // Drawing() is not checked here; FillRect checks it before calling.
  if (style == vgBrushNone || style == vgBrushVisual) return;
  const d2d::Brush brush = ApplyFill(rect, opacity);
  FRenderTarget->FillRectangle(MakeD2DRect(rect), brush);
}

void TvgCanvasD2D::FillGeometry(const d2d::PathGeometry& geometry, const TvgRect& rect,
                                float opacity) {
  const TvgBrushStyle style = FFill->Style();
  // The rect passed to ApplyFill sets the bounds of gradient and bitmap brushes, which may differ
  // from the geometry's own.
  if (style == vgBrushNone || style == vgBrushVisual) return;
  const d2d::Brush brush = ApplyFill(rect, opacity);
  FRenderTarget->FillGeometry(geometry, brush);
}

// --- Paths ------------------------------------------------------------------------------------

bool TvgCanvasD2D::PtInPath(TvgPoint point, const TvgRect& rect, TvgPathData& path) {
  const D2DPathMapping map(path, rect);
  // The mapping is built before the checks. A point outside rect returns false without building
  // any geometry.
  if (path.IsEmpty() || map.Empty() || !vgPtInRect(point, rect)) return false;
  // The hit test runs on the mapped geometry with no transform and a flattening tolerance of 1.
  return BuildGeometry(path, map).FillContainsPoint(Pt(point), nullptr, 1.0f);
}

void TvgCanvasD2D::FillPath(TvgPathData& path, const TvgRect& rect, float opacity) {
  const D2DPathMapping map(path, rect);
  // An empty path or an empty mapping draws nothing.
  if (FFill->Style() == vgBrushNone || !Drawing() || path.IsEmpty() || map.Empty()) return;
  FillGeometry(BuildGeometry(path, map), rect, opacity);
}

void TvgCanvasD2D::DrawPath(TvgPathData& path, const TvgRect& rect, float opacity) {
  const D2DPathMapping map(path, rect);
  // The checks match FillPath, but test the stroke brush.
  if (FStroke->Style() == vgBrushNone || !Drawing() || path.IsEmpty() || map.Empty()) return;
  const d2d::Brush brush = ApplyStroke(opacity);
  FRenderTarget->DrawGeometry(BuildGeometry(path, map), brush, FStrokeThickness, &FStrokeStyle);
}

// --- Bitmaps -------------------------------------------------------------------------------------

void TvgCanvasD2D::DrawBitmap(TvgBitmap& bitmap, const TvgRect& source, const TvgRect& dest,
                              float opacity, bool highSpeed) {
  // A bitmap without pixels is skipped.
  if (!Drawing() || !bitmap.ConstBits()) return;
  // The picture is made over the bitmap's current pixels and size on every call.
  const d2d::Bitmap picture = d2d::BorrowedBitmap(
      bitmap.ConstBits(), {std::uint32_t(bitmap.Width()), std::uint32_t(bitmap.Height())});
  // highSpeed selects nearest-neighbour sampling instead of linear. The source rectangle picks the
  // part of the bitmap that is scaled into dest.
  FRenderTarget->DrawBitmap(picture, MakeD2DRect(dest), opacity,
                            highSpeed ? d2d::InterpolationMode::NearestNeighbor
                                      : d2d::InterpolationMode::Linear,
                            MakeD2DRect(source));
}

// --- Text ----------------------------------------------------------------------------------------

void TvgCanvasD2D::FillText(const TvgRect& rect, const TvgRect&, const rtl::WideString& text,
                            bool wordWrap, float opacity, TvgTextAlign align, TvgTextAlign vAlign) {
  if (FFill->Style() == vgBrushNone || text.empty() || !Drawing() || !DWriteFactory()) return;
  const auto layout = LayoutText(*FFont, rect, text, wordWrap, align, vAlign);
  const d2d::Brush brush = ApplyFill(rect, opacity);
  // The layout is placed at rect's top-left; the Clip option keeps glyphs inside the layout box.
  FRenderTarget->DrawTextLayout({rect.Left, rect.Top}, *layout, brush, d2d::DrawTextOptions::Clip);
}

void TvgCanvasD2D::MeasureText(TvgRect& rect, const TvgRect&, const rtl::WideString& text,
                               bool wordWrap, TvgTextAlign align, TvgTextAlign vAlign) {
  // Without wrapping the width is collapsed to zero first, so empty text returns a zero-width
  // rectangle at Left.
  if (!wordWrap) rect.Right = rect.Left;
  if (text.empty() || !DWriteFactory()) return;
  const d2d::TextMetrics m = LayoutText(*FFont, rect, text, wordWrap, align, vAlign)->GetMetrics();
  // Gives the text's bounds from the layout metrics, counting trailing whitespace. E.g. rect Left
  // 10 and Top 20 with metrics left 0, top 0, width 35, height 14 give {10, 20, 45, 34}.
  rect = {rect.Left + m.left, rect.Top + m.top,
          rect.Left + m.left + m.widthIncludingTrailingWhitespace, rect.Top + m.top + m.height};
}

std::vector<float> TvgCanvasD2D::CaretOffsets(const rtl::WideString& text) {
  // One offset per character plus one after the last; empty text gets the single offset 0.
  std::vector<float> offsets(text.size() + 1, 0);
  if (text.empty() || !DWriteFactory()) return offsets;
  // An empty box with no wrapping and near alignment lays the text on one line starting at x = 0.
  const auto layout = LayoutText(*FFont, {}, text, false, vgTextAlignNear, vgTextAlignNear);
  std::size_t unit = 0;
  float x = 0;
  for (const d2d::ClusterMetrics& cluster : layout->GetClusterMetrics()) {
    // Every code unit of a cluster gets the cluster's starting x, so units inside one cluster
    // share an offset. The unit bound keeps writes inside the vector.
    for (std::uint32_t k = 0; k < cluster.length && unit < text.size(); ++k) offsets[unit++] = x;
    x += cluster.width;
  }
  // The remaining entries, always including the last, get the total width. E.g. "ab" with widths 7
  // and 6 gives {0, 7, 13}.
  std::fill(offsets.begin() + std::ptrdiff_t(unit), offsets.end(), x);
  return offsets;
}

bool TvgCanvasD2D::TextToPath(TvgPathData& path, const TvgRect& rect, const rtl::WideString& text,
                              bool wordWrap, TvgTextAlign align, TvgTextAlign vAlign) {
  if (text.empty() || !DWriteFactory()) return false;
  // The path is cleared only when there is text to render; on a false return it is left as it was.
  path.Clear();
  const auto layout = LayoutText(*FFont, rect, text, wordWrap, align, vAlign);
  TvgTextRendering renderer;
  // Draw calls DrawGlyphRun with &path as context for each run. The origin is 0, 0, so the
  // outlines are relative to the layout box, not to rect's Left and Top.
  layout->Draw(&path, renderer, 0, 0);
  return true;
}

}  // namespace vg
