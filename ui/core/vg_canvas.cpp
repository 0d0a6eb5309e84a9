/*
 * Base canvas that keeps the drawing state: fill and stroke brushes, font, stroke thickness, cap,
 * join, dash pattern and matrix. It builds shapes from primitive operations. Arcs, polygons and
 * partly drawn rectangles become a TvgPathData sent to FillPath or DrawPath, and text width,
 * height and caret offsets come from MeasureText. The buffer, clip, drawing and text primitives
 * only raise AbstractError here, so a backend must override them before these composite calls
 * work. StoreState copies the state into a reusable slot and returns its index; LoadState with
 * that index copies it back and frees the slot.
 */
#include "ui/core/vg_canvas.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_bitmap.h"
#include "ui/core/vg_brush.h"
#include "ui/core/vg_font.h"
#include "ui/core/vg_pathdata.h"
#include "ui/core/vg_pixels.h"

RTL_DEFINE_CLASS(vg::TvgCanvas)

namespace vg {

TvgCanvasClass DefaultPrinterCanvasClass = nullptr;

namespace {

// The copy is a separate brush with no OnChanged handler; Assign gives it the source's defaults,
// style, resolved colour and matching part.
TvgOwned<TvgBrush> CopyOf(const TvgBrush& brush, TvgColor defaultColor) {
  TvgOwned<TvgBrush> copy(new TvgBrush(vgBrushSolid, defaultColor));
  copy->Assign(&brush);
  return copy;
}

}  // namespace

TvgCanvas::TvgCanvas() { CreateDrawingState(); }

TvgCanvas::TvgCanvas(TvgBitmap& bitmap) {
  bitmap.KeepPixelsPrivate();
  CreateDrawingState();
  // The size comes from the bitmap; no buffer is attached here.
  FWidth = bitmap.Width();
  FHeight = bitmap.Height();
}

void TvgCanvas::CreateDrawingState() {
  // Defaults: opaque white fill, opaque black stroke.
  FFill.reset(new TvgBrush(vgBrushSolid, 0xFFFFFFFF));
  FStroke.reset(new TvgBrush(vgBrushSolid, 0xFF000000));
  FFont.reset(new TvgFont);
  // Font edits reach the virtual FontChanged, a no-op here, for backends to react to.
  FFont->OnChanged = [this](rtl::TObject* sender) { FontChanged(sender); };
}

TvgCanvas::~TvgCanvas() {
  // The saved copies are released first, then the live font and brushes.
  FSaveData.clear();
  FFont.reset();
  FStroke.reset();
  FFill.reset();
}

void TvgCanvas::FontChanged(rtl::TObject*) {}
// This and the following primitives raise AbstractError until a backend overrides them;
// LoadFontFromStream instead reports failure.
void TvgCanvas::FlushBuffer(int, int, std::uintptr_t) { rtl::AbstractError(); }
void TvgCanvas::FlushBufferRect(int, int, std::uintptr_t, const TvgRect&) { rtl::AbstractError(); }
void TvgCanvas::FreeBuffer() { rtl::AbstractError(); }
void TvgCanvas::ResizeBuffer(int, int) { rtl::AbstractError(); }
void TvgCanvas::Clear(TvgColor) { rtl::AbstractError(); }
void TvgCanvas::ClearRect(const TvgRect&, TvgColor) { rtl::AbstractError(); }
int TvgCanvas::SaveCanvas() { rtl::AbstractError(); }
void TvgCanvas::RestoreCanvas(int) { rtl::AbstractError(); }
void TvgCanvas::SetClipRects(const std::vector<TvgRect>&) { rtl::AbstractError(); }
void TvgCanvas::IntersectClipRect(const TvgRect&) { rtl::AbstractError(); }
void TvgCanvas::ExcludeClipRect(const TvgRect&) { rtl::AbstractError(); }
void TvgCanvas::ResetClipRect() { rtl::AbstractError(); }
void TvgCanvas::DrawLine(TvgPoint, TvgPoint, float) { rtl::AbstractError(); }
void TvgCanvas::FillRect(const TvgRect&, float, float, TvgCorners, float, TvgCornerType) {
  rtl::AbstractError();
}
void TvgCanvas::DrawRect(const TvgRect&, float, float, TvgCorners, float, TvgCornerType) {
  rtl::AbstractError();
}
void TvgCanvas::FillEllipse(const TvgRect&, float) { rtl::AbstractError(); }
void TvgCanvas::DrawEllipse(const TvgRect&, float) { rtl::AbstractError(); }
bool TvgCanvas::PtInPath(TvgPoint, const TvgRect&, TvgPathData&) { rtl::AbstractError(); }
void TvgCanvas::FillPath(TvgPathData&, const TvgRect&, float) { rtl::AbstractError(); }
void TvgCanvas::DrawPath(TvgPathData&, const TvgRect&, float) { rtl::AbstractError(); }
void TvgCanvas::DrawBitmap(TvgBitmap&, const TvgRect&, const TvgRect&, float, bool) {
  rtl::AbstractError();
}
void TvgCanvas::DrawThumbnail(TvgBitmap&, float, float) { rtl::AbstractError(); }
bool TvgCanvas::LoadFontFromStream(rtl::TStream&) { return false; }
void TvgCanvas::FillText(const TvgRect&, const TvgRect&, const rtl::WideString&, bool, float,
                         TvgTextAlign, TvgTextAlign) {
  rtl::AbstractError();
}
void TvgCanvas::MeasureText(TvgRect&, const TvgRect&, const rtl::WideString&, bool, TvgTextAlign,
                            TvgTextAlign) {
  rtl::AbstractError();
}
bool TvgCanvas::TextToPath(TvgPathData&, const TvgRect&, const rtl::WideString&, bool, TvgTextAlign,
                           TvgTextAlign) {
  rtl::AbstractError();
}

void TvgCanvas::SetStrokeDash(TvgStrokeDash style) {
  // Setting the current style again changes nothing, so any pattern or offset set since is kept.
  if (style == FStrokeDash) return;
  FStrokeDash = style;
  // Entries alternate on and off lengths: dash-dot is 3 on, 1 off, 1 on, 1 off.
  switch (style) {
    case vgDashSolid:
      FDash.clear();
      break;
    case vgDashDash:
      FDash = {3, 1};
      break;
    case vgDashDot:
      FDash = {1, 1};
      break;
    case vgDashDashDot:
      FDash = {3, 1, 1, 1};
      break;
    case vgDashDashDotDot:
      FDash = {3, 1, 1, 1, 1, 1};
      break;
    case vgDashCustom:
      // Custom keeps the current pattern and offset; SetCustomDash is where a custom pattern is
      // given.
      return;
  }
  // Built-in patterns always restart at offset 0.
  FDashOffset = 0;
}

void TvgCanvas::SetCustomDash(const std::vector<float>& pattern, float offset) {
  FStrokeDash = vgDashCustom;
  // The pattern is taken as given, an empty one included.
  FDash = pattern;
  FDashOffset = offset;
}

void TvgCanvas::FillArc(TvgPoint center, TvgPoint radius, float startAngle, float sweepAngle,
                        float opacity) {
  TvgPathData path;
  // The arc path's own bounds serve as the paint rectangle.
  path.AddArc(center, radius, startAngle, sweepAngle);
  FillPath(path, path.GetBounds(), opacity);
}

void TvgCanvas::DrawArc(TvgPoint center, TvgPoint radius, float startAngle, float sweepAngle,
                        float opacity) {
  TvgPathData path;
  path.AddArc(center, radius, startAngle, sweepAngle);
  DrawPath(path, path.GetBounds(), opacity);
}

namespace {

// ClosePolygon is a marker point: it closes the current figure, and the next point starts a new
// one. Example: A, B, C, ClosePolygon, D, E gives MoveTo A, LineTo B, LineTo C, ClosePath, MoveTo
// D, LineTo E, and the last figure stays open.
void PolygonToPath(const TvgPolygon& polygon, TvgPathData& path) {
  bool startFigure = true;
  for (const TvgPoint& p : polygon) {
    if (p == ClosePolygon) {
      path.ClosePath();
      startFigure = true;
    } else if (startFigure) {
      path.MoveTo(p);
      startFigure = false;
    } else {
      path.LineTo(p);
    }
  }
}

}  // namespace

void TvgCanvas::FillPolygon(const TvgPolygon& polygon, float opacity) {
  TvgPathData path;
  PolygonToPath(polygon, path);
  FillPath(path, path.GetBounds(), opacity);
}

void TvgCanvas::DrawPolygon(const TvgPolygon& polygon, float opacity) {
  TvgPathData path;
  PolygonToPath(polygon, path);
  DrawPath(path, path.GetBounds(), opacity);
}

void TvgCanvas::DrawRectSides(const TvgRect& r, float xRadius, float yRadius, TvgCorners corners,
                              float opacity, TvgSides sides, TvgCornerType cornerType) {
  const float width = vgRectWidth(r), height = vgRectHeight(r);
  // A radius larger than half its side is cut to half that side: width 10 with xRadius 8 gives 10
  // - 16 < 0, so xr = 5.
  const float xr = width - 2 * xRadius < 0 ? width / 2 : xRadius;
  const float yr = height - 2 * yRadius < 0 ? height / 2 : yRadius;
  TvgPathData path;
  // Sides left out of the set are passed with a move instead of a line, which leaves a gap in the
  // outline.
  auto edgeTo = [&](TvgSide side, TvgPoint p) {
    if (sides.Contains(side))
      path.LineTo(p);
    else
      path.MoveTo(p);
  };
  // A corner at k, entered at k + a along side `in` and left at k + b along side `out`.
  auto corner = [&](TvgCorner which, TvgPoint k, TvgPoint a, TvgPoint b, TvgSide in, TvgSide out) {
    // at(fa, fb) is k + a*fa + b*fb, so at(1, 0) is the entry point and at(0, 1) the exit point;
    // for the top-left corner, k = (Left, Top), the entry is (Left, Top + yr) and the exit is
    // (Left + xr, Top).
    auto at = [&](float fa, float fb) {
      return TvgPoint{k.X + a.X * fa + b.X * fb, k.Y + a.Y * fa + b.Y * fb};
    };
    // A corner not in the set is drawn square: along in to k itself, then along out to the exit,
    // each honouring whether its side is drawn.
    if (!corners.Contains(which)) {
      edgeTo(in, k);
      edgeTo(out, at(0, 1));
      return;
    }
    // A selected corner is always drawn, whatever the sides; round pulls its control points toward
    // k, while inner round and inner line pass through points a full a or b away from it.
    switch (cornerType) {
      case vgCornerRound:
        path.CurveTo(at(0.5f, 0), at(0, 0.5f), at(0, 1));
        break;
      case vgCornerBevel:
        path.LineTo(at(0, 1));
        break;
      case vgCornerInnerRound:
        path.CurveTo(at(1, 0.5f), at(0.5f, 1), at(0, 1));
        break;
      case vgCornerInnerLine:
        path.LineTo(at(1, 0.5f));
        path.LineTo(at(0.5f, 1));
        path.LineTo(at(0, 1));
        break;
    }
  };
  // The outline starts at the top-left entry point and runs top, right, bottom, left.
  path.MoveTo({r.Left, r.Top + yr});
  corner(vgCornerTopLeft, {r.Left, r.Top}, {0, yr}, {xr, 0}, vgSideLeft, vgSideTop);
  edgeTo(vgSideTop, {r.Right - xr, r.Top});
  corner(vgCornerTopRight, {r.Right, r.Top}, {-xr, 0}, {0, yr}, vgSideTop, vgSideRight);
  edgeTo(vgSideRight, {r.Right, r.Bottom - yr});
  corner(vgCornerBottomRight, {r.Right, r.Bottom}, {0, -yr}, {-xr, 0}, vgSideRight, vgSideBottom);
  edgeTo(vgSideBottom, {r.Left + xr, r.Bottom});
  corner(vgCornerBottomLeft, {r.Left, r.Bottom}, {xr, 0}, {0, -yr}, vgSideBottom, vgSideLeft);
  // The left side is finished with a line only when it is drawn; ClosePath is not used.
  if (sides.Contains(vgSideLeft)) path.LineTo({r.Left, r.Top + yr});
  // The given rectangle, not the path bounds, is passed as the paint rectangle.
  DrawPath(path, r, opacity);
}

float TvgCanvas::TextWidth(const rtl::WideString& text) {
  // MeasureText gets the rectangle by reference, and the width it holds after the call is the
  // result.
  TvgRect r{0, 0, 10000, 20};
  MeasureText(r, r, text, false, vgTextAlignNear, vgTextAlignCenter);
  return vgRectWidth(r);
}

std::vector<float> TvgCanvas::CaretOffsets(const rtl::WideString& text) {
  std::vector<float> offsets(text.size() + 1, 0);
  // One measurement per prefix: for "ab" the result is {0, width of "a", width of "ab"}, so text
  // of n code units takes n MeasureText calls.
  for (std::size_t n = 1; n <= text.size(); ++n) offsets[n] = TextWidth(text.substr(0, n));
  return offsets;
}

float TvgCanvas::TextHeight(const rtl::WideString& text) {
  // Same as TextWidth, but in a 10000 by 10000 box and reading the height.
  TvgRect r{0, 0, 10000, 10000};
  MeasureText(r, r, text, false, vgTextAlignNear, vgTextAlignCenter);
  return vgRectHeight(r);
}

void TvgCanvas::AssignTo(rtl::TPersistent* dest) const {
  auto* bitmap = dynamic_cast<TvgBitmap*>(dest);
  // Any destination but a TvgBitmap goes to AssignError.
  if (!bitmap) AssignError(dest);
  // The bitmap is resized even when no pixels are copied.
  bitmap->SetSize(FWidth, FHeight);
  if (FBuffered && FBufferBits && bitmap->Bits()) {
    // Copies FWidth * FHeight 32-bit words, one per pixel, then marks the bitmap as needing an
    // update.
    vgMoveLongword(FBufferBits, bitmap->Bits(), FWidth * FHeight);
    bitmap->SetNeedUpdate(true);
  }
}

bool TvgCanvas::SaveToStream(rtl::TStream& stream) {
  // Without a buffered canvas and its pixels, nothing is written and false is returned.
  if (!FBuffered || !FBufferBits) return false;
  TvgBitmap bitmap(FWidth, FHeight);
  if (bitmap.Bits()) vgMoveLongword(FBufferBits, bitmap.Bits(), FWidth * FHeight);
  return bitmap.SaveToStream(stream);
}

void TvgCanvas::SaveToBits(void* bits) {
  // bits must hold FWidth * FHeight 32-bit words; a null pointer or a missing buffer makes this do
  // nothing.
  if (!FBuffered || !FBufferBits || !bits) return;
  vgMoveLongword(FBufferBits, static_cast<std::uint32_t*>(bits), FWidth * FHeight);
}

int TvgCanvas::StoreState(std::uintptr_t token) {
  // The first free slot is reused, else one is appended: with slots used, free, used the result is
  // index 1, and with three used slots it is index 3.
  size_t index = 0;
  while (index < FSaveData.size() && FSaveData[index].Index != TvgSaveData::kFreeSlot) ++index;
  if (index == FSaveData.size()) FSaveData.emplace_back();
  TvgSaveData& slot = FSaveData[index];
  // The slot holds the caller's token, so a token equal to kFreeSlot would leave the slot looking
  // free.
  slot.Index = token;
  slot.Matrix = FMatrix;
  // Deep copies, so later edits to the canvas brushes do not reach the saved state.
  slot.Stroke = CopyOf(*FStroke, 0xFFFFFFFF);
  slot.Fill = CopyOf(*FFill, 0xFF000000);
  slot.StrokeThickness = FStrokeThickness;
  slot.StrokeCap = FStrokeCap;
  slot.StrokeJoin = FStrokeJoin;
  slot.StrokeDash = FStrokeDash;
  // A solid dash saves no pattern.
  if (FStrokeDash != vgDashSolid)
    slot.Dash = FDash;
  else
    slot.Dash.clear();
  slot.DashOffset = FDashOffset;
  slot.Font.reset(new TvgFont);
  slot.Font->Assign(FFont.get());
  // The slot index, not the token, is what LoadState and IsSavedState take.
  return static_cast<int>(index);
}

bool TvgCanvas::IsSavedState(int state) const {
  // The cast sends negative values past any size: -1 becomes the largest unsigned value and fails
  // the bounds test.
  return static_cast<unsigned>(state) < FSaveData.size() &&
         FSaveData[static_cast<unsigned>(state)].Index != TvgSaveData::kFreeSlot;
}

void TvgCanvas::LoadState(int index) {
  // No bounds check: index must be one StoreState returned and not yet loaded, which IsSavedState
  // tells.
  TvgSaveData& slot = FSaveData[static_cast<unsigned>(index)];
  // The slot is freed first, so the next StoreState can reuse it.
  slot.Index = TvgSaveData::kFreeSlot;
  FMatrix = slot.Matrix;
  // Assigning into the live brushes keeps their identity and handlers; the saved copies are then
  // released.
  if (slot.Stroke) FStroke->Assign(slot.Stroke.get());
  if (slot.Fill) FFill->Assign(slot.Fill.get());
  slot.Stroke.reset();
  slot.Fill.reset();
  // The restored matrix is passed on through SetMatrix as well as stored.
  SetMatrix(FMatrix);
  FStrokeThickness = slot.StrokeThickness;
  FStrokeCap = slot.StrokeCap;
  FStrokeJoin = slot.StrokeJoin;
  FStrokeDash = slot.StrokeDash;
  // A solid style must not keep a pattern from the strokes in between.
  if (FStrokeDash != vgDashSolid)
    FDash = slot.Dash;
  else
    FDash.clear();
  FDashOffset = slot.DashOffset;
  if (slot.Font) FFont->Assign(slot.Font.get());
  slot.Font.reset();
}

}  // namespace vg
