// TvgCanvasGdiPlus: surfaces, matrix, saved states, clipping, and the
// translation of the fill and stroke into GDI+ brushes and pens.
#include "ui/render/vg_canvas_gdip.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_font.h"
#include "ui/core/vg_pixels.h"
#include "ui/render/vg_canvas_shared.h"
#include "ui/render/vg_gdip_internal.h"

RTL_DEFINE_CLASS(vg::TvgCanvasGdiPlus)

namespace vg {

using namespace gdip;
using gdip_internal::G;

namespace {

// Colour stops of the gradient in use; they grow with the largest gradient
// seen and are reused (one user-interface thread draws).
struct StopBuffers {
  // colors and positions run in parallel: index i of each makes one gradient stop.
  std::vector<ARGB> colors;
  std::vector<REAL> positions;
  void Clear() {
    colors.clear();
    positions.clear();
  }
  void Add(ARGB color, REAL position) {
    colors.push_back(color);
    positions.push_back(position);
  }
  // The count is given as INT because the GDI+ blend calls take that type.
  INT Count() const { return INT(colors.size()); }
};
// A function-local static made on first use and shared by fill and stroke. Each caller fills it
// and passes it to GDI+ within the same call.
StopBuffers& Stops() {
  static StopBuffers stops;
  return stops;
}

// Only the six affine elements go into the GDI+ matrix; callers add m13 and m23 as a shear, and
// they must delete the matrix.
GpMatrix* NewMatrix(const TvgMatrix& m) {
  GpMatrix* matrix = nullptr;
  G().GdipCreateMatrix2(m.m11, m.m12, m.m21, m.m22, m.m31, m.m32, &matrix);
  return matrix;
}

// E.g. position (0.5, 1) in rect {10, 10, 110, 60} gives x = 0.5*110 + 10 = 65 and y = 1*60 + 10 =
// 70.
GpPointF GradientPoint(const TvgPosition& position, const TvgRect& r) {
  // The positions scale by the rectangle's Right and Bottom, not its size:
  // styles were drawn with this and look as they should at the origin.
  return {position.X() * r.Right + r.Left, position.Y() * r.Bottom + r.Top};
}

}  // namespace

// GDI+ takes origin plus width and height, not far edges.
RectF GPRectF(const TvgRect& r) { return {r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top}; }

// The three entries create a canvas over a bitmap, return a bitmap scanline through the shared
// helper, and create a buffered canvas of a given size.
const TvgCanvasClassInfo TvgCanvasGdiPlus::Class = {
    [](TvgBitmap& bitmap) -> TvgCanvas* { return new TvgCanvasGdiPlus(bitmap); },
    [](TvgBitmap& bitmap, int y) { return canvas_shared::ScanlineOf(bitmap, y); },
    [](int width, int height) -> TvgCanvas* { return new TvgCanvasGdiPlus(width, height); }};

// --- Construction and surfaces -----------------------------------------------

TvgCanvasGdiPlus::TvgCanvasGdiPlus(int width, int height) {
  // The flag must be set before ResizeBuffer, which allocates the DIB and DC only for a buffered
  // canvas.
  FBuffered = true;
  ResizeBuffer(width, height);
  // Created after ResizeBuffer, so that UpdateFontScale finds the new graphics.
  CreatePaintObjects();
}

TvgCanvasGdiPlus::TvgCanvasGdiPlus(TvgBitmap& bitmap) : TvgCanvas(bitmap) {
  FBitmap = &bitmap;
  // The handle is made or refreshed first, and a graphics context is taken over that image.
  // Without a handle FGraphics stays null, and the methods that test it do nothing.
  UpdateBitmapHandle(&bitmap);
  if (auto* image = reinterpret_cast<GpImage*>(bitmap.Handle())) {
    G().GdipGetImageGraphicsContext(image, &FGraphics);
    // A bitmap canvas sets smoothing, pixel offset and text contrast only. Buffered canvases also
    // set interpolation and compositing in SetGraphicsQuality.
    G().GdipSetSmoothingMode(FGraphics, SmoothingModeHighQuality);
    G().GdipSetPixelOffsetMode(FGraphics, PixelOffsetModeHalf);
    G().GdipSetTextContrast(FGraphics, 2);
  }
  CreatePaintObjects();
}

void TvgCanvasGdiPlus::CreatePaintObjects() {
  // A black pen of width 1 in world units, with a black pen brush and a white fill brush.
  // ApplyStroke and ApplyFill replace them.
  G().GdipCreatePen1(0xFF000000, 1, UnitWorld, &FGPPen);
  // The same pointer receives both solid fills; each result is stored before the next create.
  GpSolidFill* solid = nullptr;
  G().GdipCreateSolidFill(0xFF000000, &solid);
  FGPPenBrush = solid;
  G().GdipCreateSolidFill(0xFFFFFFFF, &solid);
  FGPBrush = solid;
  // "Tahoma" is the font's default family; where it is not installed it
  // falls back as any other name does. The hint stays GDI+'s default until
  // the font first changes.
  PickFontFamily();
  UpdateFontScale();
}

TvgCanvasGdiPlus::~TvgCanvasGdiPlus() {
  if (!GDIPApi()) {  // the back-end ended first: its objects went with it
    FGraphics = nullptr;
    FreeBuffer();
    return;
  }
  // The graphics is deleted before the family, brushes and pen it drew with.
  if (FFontCollection) G().GdipDeletePrivateFontCollection(&FFontCollection);
  if (FGraphics) G().GdipDeleteGraphics(FGraphics);
  FGraphics = nullptr;
  if (FGPFamily) G().GdipDeleteFontFamily(FGPFamily);
  if (FGPBrush) G().GdipDeleteBrush(FGPBrush);
  if (FGPPenBrush) G().GdipDeleteBrush(FGPPenBrush);
  if (FGPPen) G().GdipDeletePen(FGPPen);
  FreeBuffer();
}

void TvgCanvasGdiPlus::UpdateFontScale() {
  REAL dpi = 96;
  // Text is scaled back to 96 DPI, e.g. 144 DPI gives 96 / 144 ≈ 0.667. No graphics, a failed
  // query or a DPI of 0 or less gives 1.
  FFontScale = FGraphics && G().GdipGetDpiX(FGraphics, &dpi) == Ok && dpi > 0 ? 96 / dpi : 1;
}

void TvgCanvasGdiPlus::SetGraphicsQuality() {
  G().GdipSetSmoothingMode(FGraphics, SmoothingModeHighQuality);
  G().GdipSetInterpolationMode(FGraphics, InterpolationModeHighQuality);
  G().GdipSetPixelOffsetMode(FGraphics, PixelOffsetModeHalf);
  G().GdipSetCompositingMode(FGraphics, CompositingModeSourceOver);
  G().GdipSetTextContrast(FGraphics, 2);
}

void TvgCanvasGdiPlus::FreeBuffer() {
  // The graphics goes before the DC it draws on.
  if (FGraphics) G().GdipDeleteGraphics(FGraphics);
  FGraphics = nullptr;
  // Only a buffered canvas with a DIB owns a DC and section to free.
  if (FBuffered && FBufferHandle) {
    DeleteDC(reinterpret_cast<HDC>(FHandle));
    FHandle = 0;
    DeleteObject(FBufferHandle);
    FBufferHandle = nullptr;
    FBufferBits = nullptr;  // the pixels went with the DIB
  }
}

void TvgCanvasGdiPlus::ResizeBuffer(int width, int height) {
  // An unchanged size keeps the buffer and its contents.
  if (width == FWidth && height == FHeight) return;
  FreeBuffer();
  // Sizes are at least one pixel each, e.g. 0 x 0 becomes 1 x 1.
  FWidth = std::max(width, 1);
  FHeight = std::max(height, 1);
  FResized = true;
  if (!FBuffered) return;
  FBitmapInfo = {};
  FBitmapInfo.bmiHeader.biWidth = FWidth;
  // A negative height makes the DIB top-down, so row 0 is the top row.
  FBitmapInfo.bmiHeader.biHeight = -FHeight;
  void* bits = nullptr;
  FBufferHandle = CreateDIBSection(nullptr, &FBitmapInfo, DIB_RGB_COLORS, &bits, nullptr, 0);
  FBufferBits = static_cast<std::uint32_t*>(bits);
  // On failure the handle is cleared before throwing, so FreeBuffer later finds nothing to free.
  if (!FBufferBits) {
    FBufferHandle = nullptr;
    throw rtl::Exception("Can't allocate the DIB handle");
  }
  // The DIB is selected into a memory DC, which FlushBuffer copies from.
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) {
    DeleteObject(FBufferHandle);
    FBufferHandle = nullptr;
    FHandle = 0;
    FBufferBits = nullptr;
    throw rtl::Exception("Can't create compatible DC");
  }
  FHandle = reinterpret_cast<std::uintptr_t>(dc);
  if (!SelectObject(dc, FBufferHandle)) {
    DeleteDC(dc);
    DeleteObject(FBufferHandle);
    FHandle = 0;
    FBufferHandle = nullptr;
    FBufferBits = nullptr;
    throw rtl::Exception("Can't select an object into DC");
  }
  // Drawing through this graphics writes straight into the DIB's pixels at FBufferBits.
  G().GdipCreateFromHDC(dc, &FGraphics);
  if (FGraphics) SetGraphicsQuality();
  // The DPI is read again from the new graphics.
  UpdateFontScale();
}

void TvgCanvasGdiPlus::FlushBuffer(int x, int y, std::uintptr_t dc) {
  if (!FBufferHandle || !dc) return;
  // The whole buffer is copied to dc with its top-left at x, y.
  BitBlt(reinterpret_cast<HDC>(dc), x, y, FWidth, FHeight, reinterpret_cast<HDC>(FHandle), 0, 0,
         SRCCOPY);
}

void TvgCanvasGdiPlus::FlushBufferRect(int x, int y, std::uintptr_t dc, const TvgRect& rect) {
  if (!FBufferHandle || !dc) return;
  // Near edges are truncated and far edges truncated plus one, so partly covered pixels are
  // copied. E.g. {2.5, 3.2, 10.7, 8.0} gives a 9 x 6 block from (2, 3).
  const int left = int(rtl::Trunc(rect.Left)), top = int(rtl::Trunc(rect.Top));
  const int right = int(rtl::Trunc(rect.Right)) + 1, bottom = int(rtl::Trunc(rect.Bottom)) + 1;
  BitBlt(reinterpret_cast<HDC>(dc), x + left, y + top, right - left, bottom - top,
         reinterpret_cast<HDC>(FHandle), left, top, SRCCOPY);
}

void TvgCanvasGdiPlus::Clear(TvgColor color) {
  if (FGraphics) G().GdipGraphicsClear(FGraphics, color);
}

void TvgCanvasGdiPlus::ClearRect(const TvgRect& rect, TvgColor color) {
  // A bitmap canvas clears its bitmap's own pixels.
  std::uint32_t* pixels = FBuffered ? FBufferBits : FBitmap ? FBitmap->Bits() : nullptr;
  if (!pixels) return;
  const int width = FBuffered ? FWidth : FBitmap->Width();
  const int height = FBuffered ? FHeight : FBitmap->Height();
  // The 64-bit results are clamped to ±2^30 before the int conversion, so huge coordinates cannot
  // overflow.
  auto toInt = [](std::int64_t v) { return int(std::clamp<std::int64_t>(v, -(1 << 30), 1 << 30)); };
  // Near edges are truncated and far edges rounded, then clipped to the surface. E.g. {-3.7, 2.2,
  // 5.6, 300} on 100 x 100 gives left 0, top 2, right 6, bottom 100.
  int left = std::max(toInt(rtl::Trunc(rect.Left)), 0);
  int top = std::max(toInt(rtl::Trunc(rect.Top)), 0);
  int right = std::min(toInt(rtl::Round(rect.Right)), width);
  int bottom = std::min(toInt(rtl::Round(rect.Bottom)), height);
  // An inverted range becomes empty rather than negative.
  bottom = std::max(bottom, top);
  right = std::max(right, left);
  if (right >= 0 && top >= 0 && left <= width && top <= height)
    vgFillLongwordRect(pixels, width, height, left, top, right, bottom, color);
}

// --- Matrix, saved states, clipping -------------------------------------------

void TvgCanvasGdiPlus::SetMatrix(const TvgMatrix& m) {
  // The matrix is stored even with no graphics.
  FMatrix = m;
  if (!FGraphics) return;
  GpMatrix* matrix = NewMatrix(m);
  // m13 and m23 are prepended as a shear before the world transform is replaced; the temporary
  // matrix is then deleted.
  G().GdipShearMatrix(matrix, m.m13, m.m23, MatrixOrderPrepend);
  G().GdipSetWorldTransform(FGraphics, matrix);
  G().GdipDeleteMatrix(matrix);
}

void TvgCanvasGdiPlus::MultyMatrix(const TvgMatrix& m) {
  if (!FGraphics) return;
  GpMatrix* matrix = NewMatrix(m);
  G().GdipShearMatrix(matrix, m.m13, m.m23, MatrixOrderPrepend);
  // Prepending makes m act before the transform already set. FMatrix is not updated.
  G().GdipMultiplyWorldTransform(FGraphics, matrix, MatrixOrderPrepend);
  G().GdipDeleteMatrix(matrix);
}

int TvgCanvasGdiPlus::SaveCanvas() {
  // -1 means no state was saved; otherwise StoreState records the GDI+ token and returns its
  // index.
  if (!FGraphics) return -1;
  GraphicsState state = 0;
  G().GdipSaveGraphics(FGraphics, &state);
  return StoreState(state);
}

void TvgCanvasGdiPlus::RestoreCanvas(int state) {
  if (!FGraphics || !IsSavedState(state)) return;
  // The GDI+ token stored at that index is restored first; LoadState then restores the canvas's
  // own fields.
  G().GdipRestoreGraphics(FGraphics, GraphicsState(FSaveData[unsigned(state)].Index));
  LoadState(state);
}

void TvgCanvasGdiPlus::SetClipRects(const std::vector<TvgRect>& rects) {
  if (!FGraphics) return;
  GpRegion* region = nullptr;
  G().GdipCreateRegion(&region);
  // The region starts empty and gains each rectangle by union. An empty list leaves an empty clip,
  // so nothing can be drawn.
  G().GdipSetEmpty(region);
  for (const TvgRect& r : rects) {
    const RectF rect = GPRectF(r);
    G().GdipCombineRegionRect(region, &rect, CombineModeUnion);
  }
  // Replace discards the previous clip.
  G().GdipSetClipRegion(FGraphics, region, CombineModeReplace);
  G().GdipDeleteRegion(region);
}

void TvgCanvasGdiPlus::IntersectClipRect(const TvgRect& rect) {
  if (!FGraphics) return;
  const RectF r = GPRectF(rect);
  // Combined with the current clip, so repeated calls narrow it.
  G().GdipSetClipRect(FGraphics, r.X, r.Y, r.Width, r.Height, CombineModeIntersect);
}

void TvgCanvasGdiPlus::ExcludeClipRect(const TvgRect& rect) {
  if (!FGraphics) return;
  const RectF r = GPRectF(rect);
  // The rectangle is removed from the current clip.
  G().GdipSetClipRect(FGraphics, r.X, r.Y, r.Width, r.Height, CombineModeExclude);
}

void TvgCanvasGdiPlus::ResetClipRect() {
  if (FGraphics) G().GdipResetClip(FGraphics);
}

// --- Bitmap handles -------------------------------------------------------------

void TvgCanvasGdiPlus::UpdateBitmapHandle(TvgBitmap* bitmap) {
  // Nothing happens for a null or empty bitmap, or once the GDI+ API is gone.
  if (!bitmap || bitmap->IsEmpty() || !GDIPApi()) return;
  // Over the pixels as they are, shared or not: a texture only reads them,
  // and a bitmap with a canvas keeps its pixels to itself.
  auto create = [bitmap] {
    GpBitmap* image = nullptr;
    // The stride is width × 4 bytes for 32-bit premultiplied ARGB, over the bitmap's own pixels.
    G().GdipCreateBitmapFromScan0(
        bitmap->Width(), bitmap->Height(), bitmap->Width() * 4, PixelFormat32bppPARGB,
        reinterpret_cast<BYTE*>(const_cast<std::uint32_t*>(bitmap->ConstBits())), &image);
    bitmap->SetHandle(reinterpret_cast<std::uintptr_t>(image));
  };
  // Only a newly created handle installs the destroy callback.
  if (!bitmap->Handle()) {
    create();
    // A free function, not a method of this canvas: the bitmap may outlive it.
    bitmap->OnDestroyHandle = &TvgCanvasGdiPlus::DoDestroyBitmapHandle;
  }
  if (auto* image = reinterpret_cast<GpImage*>(bitmap->Handle())) {
    UINT width = 0, height = 0;
    G().GdipGetImageWidth(image, &width);
    G().GdipGetImageHeight(image, &height);
    // If the bitmap's size changed since its image was made, the image is disposed and recreated
    // over the current pixels.
    if (int(width) != bitmap->Width() || int(height) != bitmap->Height()) {
      G().GdipDisposeImage(image);
      create();
    }
  }
  bitmap->SetNeedUpdate(false);
}

void TvgCanvasGdiPlus::DoDestroyBitmapHandle(rtl::TObject* sender) {
  auto* bitmap = dynamic_cast<TvgBitmap*>(sender);
  // The image is disposed only while the GDI+ API exists; the handle is zeroed either way.
  if (!bitmap || !bitmap->Handle()) return;
  if (GDIPApi()) G().GdipDisposeImage(reinterpret_cast<GpImage*>(bitmap->Handle()));
  bitmap->SetHandle(0);
}

// --- Fill and stroke ----------------------------------------------------------------

GpBrush* TvgCanvasGdiPlus::CreateSolidBrush(TvgColor color) {
  GpSolidFill* brush = nullptr;
  G().GdipCreateSolidFill(color, &brush);
  return brush;
}

namespace {

}  // namespace

// The points are read without a count check; ApplyFill calls this only with two or more.
GpBrush* TvgCanvasGdiPlus::CreateFillGradient(const TvgGradient& gradient, const TvgRect& rect,
                                              float opacity) {
  TvgGradientPoints& points = *gradient.Points();
  const int count = points.Count();
  StopBuffers& stops = Stops();
  stops.Clear();
  // Stops are padded to span 0 to 1. E.g. offsets 0.2 and 0.8 become positions 0, 0.2, 0.8 and 1
  // with colours c0, c0, c1, c1.
  if (points.Points(0)->Offset() > 0)
    stops.Add(vgOpacity(points.Points(0)->IntColor(), opacity), 0);
  for (int i = 0; i < count; ++i)
    stops.Add(vgOpacity(points.Points(i)->IntColor(), opacity), points.Points(i)->Offset());
  if (points.Points(count - 1)->Offset() < 1)
    stops.Add(vgOpacity(points.Points(count - 1)->IntColor(), opacity), 1);

  // The solid colour fills both end colours of the brush, and the preset blend then replaces them.
  const TvgColor solid = FFill->GetSolidColor();
  if (gradient.Style() == vgLinearGradient) {
    const GpPointF p1 = GradientPoint(*gradient.StartPosition(), rect);
    const GpPointF p2 = GradientPoint(*gradient.StopPosition(), rect);
    GpLineGradient* brush = nullptr;
    G().GdipCreateLineBrush(&p1, &p2, solid, solid, WrapModeTile, &brush);
    // Beyond its end points the gradient repeats, mirrored.
    G().GdipSetLineWrapMode(brush, WrapModeTileFlipX);
    G().GdipSetLinePresetBlend(brush, stops.colors.data(), stops.positions.data(), stops.Count());
    return brush;
  }
  // The radial case fills the ellipse inscribed in rect, transformed by the gradient's radial
  // matrix and clamped at its edge. The path is deleted once the brush exists.
  GpPath* ellipse = nullptr;
  G().GdipCreatePath(FillModeAlternate, &ellipse);
  const RectF r = GPRectF(rect);
  G().GdipAddPathEllipse(ellipse, r.X, r.Y, r.Width, r.Height);
  GpPathGradient* brush = nullptr;
  G().GdipCreatePathGradientFromPath(ellipse, &brush);
  GpMatrix* transform = NewMatrix(gradient.RadialTransform()->Matrix());
  G().GdipSetPathGradientTransform(brush, transform);
  G().GdipDeleteMatrix(transform);
  G().GdipSetPathGradientWrapMode(brush, WrapModeClamp);
  G().GdipSetPathGradientPresetBlend(brush, stops.colors.data(), stops.positions.data(),
                                     stops.Count());
  G().GdipDeletePath(ellipse);
  return brush;
}

GpBrush* TvgCanvasGdiPlus::CreateTexture(TvgBitmap* bitmap, TvgWrapMode wrap, const TvgRect& rect,
                                         float opacity, bool stroke) {
  // A missing or empty bitmap yields null; callers then fall back to a solid brush.
  if (!bitmap || bitmap->Width() <= 0 || bitmap->Height() <= 0) return nullptr;
  UpdateBitmapHandle(bitmap);
  auto* image = reinterpret_cast<GpImage*>(bitmap->Handle());
  if (!image) return nullptr;
  const float width = float(bitmap->Width()), height = float(bitmap->Height());
  GpTexture* brush = nullptr;
  // A stroke texture ignores opacity. Stretch becomes clamp scaled by rect over bitmap size, e.g.
  // 200 x 100 over 50 x 50 gives 4 x 2.
  if (stroke) {
    G().GdipCreateTexture(image, wrap == vgWrapTileStretch ? WrapModeClamp : WrapMode(wrap),
                          &brush);
    if (wrap == vgWrapTileStretch)
      G().GdipScaleTextureTransform(brush, vgRectWidth(rect) / width, vgRectHeight(rect) / height,
                                    MatrixOrderPrepend);
    return brush;
  }
  // A fill texture takes its opacity from image attributes covering the whole image.
  GpImageAttributes* attributes = gdip_internal::AlphaAttributes(opacity);
  G().GdipCreateTextureIA(image, attributes, 0, 0, width, height, &brush);
  if (wrap == vgWrapTileStretch) {
    G().GdipSetTextureWrapMode(brush, WrapModeClamp);
    // The stretch size includes half the stroke thickness, e.g. width 100, thickness 4 and a
    // 50-pixel bitmap give (100 + 2) / 50 = 2.04.
    G().GdipScaleTextureTransform(brush, (vgRectWidth(rect) + FStrokeThickness / 2) / width,
                                  (vgRectHeight(rect) + FStrokeThickness / 2) / height,
                                  MatrixOrderPrepend);
  } else {
    // Other wrap values are cast to the GDI+ mode by value.
    G().GdipSetTextureWrapMode(brush, WrapMode(wrap));
  }
  if (attributes) G().GdipDisposeImageAttributes(attributes);
  return brush;
}

void TvgCanvasGdiPlus::ApplyFill(const TvgRect& rect, float opacity) {
  // The old brush is deleted before a new one is made; FGPBrush always holds exactly one.
  if (FGPBrush) G().GdipDeleteBrush(FGPBrush);
  FGPBrush = nullptr;
  canvas_shared::ResolveResource(*FFill);
  switch (FFill->Style()) {
    case vgBrushSolid:
      FGPBrush = CreateSolidBrush(vgOpacity(FFill->SolidColor(), opacity));
      break;
    case vgBrushGradient:
      // A gradient with fewer than two points becomes a solid brush.
      if (FFill->Gradient()->Points()->Count() >= 2)
        FGPBrush = CreateFillGradient(*FFill->Gradient(), rect, opacity);
      else
        FGPBrush = CreateSolidBrush(vgOpacity(FFill->GetSolidColor(), opacity));
      break;
    case vgBrushBitmap: {
      TvgBitmap* source = FFill->Bitmap()->Bitmap();
      // A bitmap that has its own GetBitmap is replaced by that bitmap.
      if (source && source->GetBitmap()) source = source->GetBitmap();
      FGPBrush = CreateTexture(source, FFill->Bitmap()->WrapMode(), rect, opacity, false);
      break;
    }
    default:
      break;
  }
  // Any case that made no brush gets colour 0, which has alpha 0, so FGPBrush is never null
  // afterwards.
  if (!FGPBrush) FGPBrush = CreateSolidBrush(0);
}

void TvgCanvasGdiPlus::ApplyStroke(const TvgRect& rect, float opacity) {
  // The pen and its brush are both rebuilt on each call.
  if (FGPPen) G().GdipDeletePen(FGPPen);
  if (FGPPenBrush) G().GdipDeleteBrush(FGPPenBrush);
  FGPPen = nullptr;
  FGPPenBrush = nullptr;
  canvas_shared::ResolveResource(*FStroke);
  const TvgGradient& gradient = *FStroke->Gradient();
  const int points = gradient.Points()->Count();
  switch (FStroke->Style()) {
    case vgBrushSolid:
      FGPPenBrush = CreateSolidBrush(vgOpacity(FStroke->SolidColor(), opacity));
      break;
    case vgBrushGradient:
      // Unlike the fill, stroke stops get no 0 or 1 padding and no mirrored wrap, and the gradient
      // is always linear.
      if (points >= 2) {
        StopBuffers& stops = Stops();
        stops.Clear();
        for (int i = 0; i < points; ++i)
          stops.Add(vgOpacity(gradient.Points()->Points(i)->IntColor(), opacity),
                    gradient.Points()->Points(i)->Offset());
        const GpPointF p1 = GradientPoint(*gradient.StartPosition(), rect);
        const GpPointF p2 = GradientPoint(*gradient.StopPosition(), rect);
        const TvgColor solid = FStroke->GetSolidColor();
        GpLineGradient* brush = nullptr;
        G().GdipCreateLineBrush(&p1, &p2, solid, solid, WrapModeTile, &brush);
        G().GdipSetLinePresetBlend(brush, stops.colors.data(), stops.positions.data(),
                                   stops.Count());
        FGPPenBrush = brush;
      } else {
        FGPPenBrush = CreateSolidBrush(vgOpacity(FStroke->SolidColor(), opacity));
      }
      break;
    case vgBrushBitmap:
      // A bitmap stroke uses opacity 1 and the stroke sizing in CreateTexture.
      FGPPenBrush =
          CreateTexture(FStroke->Bitmap()->Bitmap(), FStroke->Bitmap()->WrapMode(), rect, 1, true);
      break;
    default:
      break;
  }
  if (!FGPPenBrush) FGPPenBrush = CreateSolidBrush(0);
  // The pen starts at width 1; its real width is set last.
  G().GdipCreatePen2(FGPPenBrush, 1, UnitWorld, &FGPPen);
  // Round caps apply to line ends and dashes alike; any other cap is flat.
  if (FStrokeCap == vgCapRound)
    G().GdipSetPenLineCap197819(FGPPen, LineCapRound, LineCapRound, DashCapRound);
  else
    G().GdipSetPenLineCap197819(FGPPen, LineCapFlat, LineCapFlat, DashCapFlat);
  // An empty dash list draws solid; otherwise the offset is set before the array.
  if (FDash.empty()) {
    G().GdipSetPenDashStyle(FGPPen, DashStyleSolid);
  } else {
    G().GdipSetPenDashOffset(FGPPen, FDashOffset);
    G().GdipSetPenDashArray(FGPPen, FDash.data(), INT(FDash.size()));
  }
  // FStrokeJoin indexes this table: 0 is miter, 1 round, 2 bevel.
  static constexpr LineJoin kJoins[] = {LineJoinMiter, LineJoinRound, LineJoinBevel};
  G().GdipSetPenLineJoin(FGPPen, kJoins[FStrokeJoin]);
  G().GdipSetPenWidth(FGPPen, FStrokeThickness);
}

}  // namespace vg
