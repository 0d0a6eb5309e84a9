// Render targets drawn with cairo.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/d2d/D2D.h"
#include "platform/d2d/DWrite.h"

namespace d2d {

namespace {

// m11 and m12 become cairo's xx and yx, m21 and m22 its xy and yy, and dx, dy the translation.
cairo_matrix_t CairoMatrix(const Matrix3x2F& m) {
  cairo_matrix_t matrix;
  cairo_matrix_init(&matrix, m.m11, m.m12, m.m21, m.m22, m.dx, m.dy);
  return matrix;
}

// A cairo surface over a bitmap's pixels (which it does not copy).
cairo_surface_t* SurfaceOf(const Bitmap& bitmap) {
  // The stride is width*4, so the bitmap's words are taken as rows with no padding. The surface
  // borrows those pixels, so the bitmap has to stay alive for as long as any surface or pattern
  // made from it is in use.
  return cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(bitmap.Data())),
      CAIRO_FORMAT_ARGB32, int(bitmap.size.width), int(bitmap.size.height),
      int(bitmap.size.width) * 4);
}

void AddStops(cairo_pattern_t* pattern, const Brush& brush) {
  // Each stop's alpha is multiplied by the brush opacity, so gradients fade without the group that
  // FillPath needs for bitmap brushes.
  for (const GradientStop& stop : brush.stops)
    cairo_pattern_add_color_stop_rgba(pattern, stop.position, stop.color.r, stop.color.g,
                                      stop.color.b, stop.color.a * brush.opacity);
}

// Clamp, and any mode not listed, map to pad, which repeats the edge pixels.
cairo_extend_t CairoExtend(ExtendMode mode) {
  switch (mode) {
    case ExtendMode::Wrap:
      return CAIRO_EXTEND_REPEAT;
    case ExtendMode::Mirror:
      return CAIRO_EXTEND_REFLECT;
    default:
      return CAIRO_EXTEND_PAD;
  }
}

// The brush as cairo's source pattern; nullptr when it paints nothing.
cairo_pattern_t* CreatePattern(const Brush& brush) {
  switch (brush.kind) {
    case Brush::Solid:
      // The brush opacity is folded into the colour's alpha.
      return cairo_pattern_create_rgba(brush.color.r, brush.color.g, brush.color.b,
                                       brush.color.a * brush.opacity);
    case Brush::LinearGradient: {
      cairo_pattern_t* pattern =
          cairo_pattern_create_linear(brush.start.x, brush.start.y, brush.end.x, brush.end.y);
      AddStops(pattern, brush);
      // Pad keeps the end colours beyond the start and end points instead of leaving them
      // transparent.
      cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
      return pattern;
    }
    case Brush::RadialGradient: {
      // A zero, negative or NaN radius returns nullptr, so the divisions below never see it and
      // the caller paints nothing.
      if (!(brush.radiusX > 0 && brush.radiusY > 0)) return nullptr;
      // The unit circle of pattern space is the brush's ellipse.
      cairo_pattern_t* pattern =
          cairo_pattern_create_radial(brush.originOffset.x / brush.radiusX,
                                      brush.originOffset.y / brush.radiusY, 0, 0, 0, 1);
      AddStops(pattern, brush);
      cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
      cairo_matrix_t m;
      // The translate applies to points first, so a user point p maps to (p - center) / radius.
      // With center (50,50) and radius (10,5), the point (60,50) lands at (1,0) on the unit circle
      // and takes the last stop's colour.
      cairo_matrix_init_scale(&m, 1 / brush.radiusX, 1 / brush.radiusY);
      cairo_matrix_translate(&m, -brush.center.x, -brush.center.y);
      cairo_pattern_set_matrix(pattern, &m);
      return pattern;
    }
    case Brush::BitmapBrush: {
      if (!brush.bitmap || brush.bitmap->Empty()) return nullptr;
      cairo_surface_t* surface = SurfaceOf(*brush.bitmap);
      cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
      cairo_surface_destroy(surface);  // the pattern holds it
      // A cairo pattern has a single extend mode, so only extendX is used.
      cairo_pattern_set_extend(pattern, CairoExtend(brush.extendX));
      cairo_pattern_set_filter(pattern, brush.interpolation == InterpolationMode::NearestNeighbor
                                            ? CAIRO_FILTER_NEAREST
                                            : CAIRO_FILTER_BILINEAR);
      // brush.transform maps bitmap space to user space, while cairo's pattern matrix maps user
      // space to pattern space, so it is inverted. A singular transform destroys the pattern and
      // paints nothing.
      cairo_matrix_t m = CairoMatrix(brush.transform);
      if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) {
        cairo_pattern_destroy(pattern);
        return nullptr;
      }
      cairo_pattern_set_matrix(pattern, &m);
      return pattern;
    }
  }
  return nullptr;
}

// Dash lengths are in stroke widths, so a Dash at width 3 becomes {6,6}. Dots are zero-length
// dashes and show only through the line cap.
std::vector<double> DashPattern(const StrokeStyle& style, float width) {
  std::vector<float> lengths;
  switch (style.properties.dashStyle) {
    case DashStyle::Dash:
      lengths = {2, 2};
      break;
    case DashStyle::Dot:
      lengths = {0, 2};
      break;
    case DashStyle::DashDot:
      lengths = {2, 2, 0, 2};
      break;
    case DashStyle::DashDotDot:
      lengths = {2, 2, 0, 2, 0, 2};
      break;
    case DashStyle::Custom:
      lengths = style.dashes;
      break;
    case DashStyle::Solid:
      // Solid leaves the list empty, and cairo_set_dash with no dashes turns dashing off.
      break;
  }
  std::vector<double> dashes;
  for (float length : lengths) dashes.push_back(double(length) * width);
  return dashes;
}

cairo_line_cap_t CairoCap(CapStyle cap) {
  switch (cap) {
    case CapStyle::Round:
      return CAIRO_LINE_CAP_ROUND;
    case CapStyle::Square:
    // cairo has no triangle cap, so Triangle is drawn with the square cap.
    case CapStyle::Triangle:
      return CAIRO_LINE_CAP_SQUARE;
    default:
      return CAIRO_LINE_CAP_BUTT;
  }
}

cairo_line_join_t CairoJoin(LineJoin join) {
  switch (join) {
    case LineJoin::Round:
      return CAIRO_LINE_JOIN_ROUND;
    case LineJoin::Bevel:
      return CAIRO_LINE_JOIN_BEVEL;
    default:
      return CAIRO_LINE_JOIN_MITER;
  }
}

// The ellipse as a closed cairo path.
void EllipsePath(cairo_t* cr, const Ellipse& e) {
  // A degenerate ellipse adds nothing, so the path stays empty and the later stroke or fill draws
  // nothing.
  if (!(e.radiusX > 0 && e.radiusY > 0)) return;
  // Save and restore limit the translate and scale to building the arc. cairo keeps the path in
  // device space, so the path survives the restore.
  cairo_save(cr);
  cairo_translate(cr, e.point.x, e.point.y);
  cairo_scale(cr, e.radiusX, e.radiusY);
  // A new sub-path keeps the arc from being joined to the current point by a line.
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
  cairo_restore(cr);
}

void RectanglePath(cairo_t* cr, RectF r) {
  cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

}  // namespace

// --- Life -------------------------------------------------------------------------

RenderTarget::RenderTarget(Kind kind, std::uint32_t* pixels, SizeU size) : kind_(kind) {
  // Attach leaves cr_ empty for null pixels or a zero side, which is why every drawing call checks
  // cr_ first.
  Attach(pixels, size);
}

RenderTarget::RenderTarget(Kind kind, SizeU size) : kind_(kind) {
  // Only a window target makes its own buffer here. A DC target has no context until BindDC
  // succeeds.
  if (kind == WindowTarget) Resize(size);
}

// Detach flushes, so pending cairo drawing reaches borrowed pixels before they are let go.
RenderTarget::~RenderTarget() { Detach(); }

void RenderTarget::Attach(std::uint32_t* pixels, SizeU size) {
  // The old context and surface are dropped before the target points at new pixels.
  Detach();
  size_ = size;
  pixels_ = pixels;
  if (!pixels || size.width == 0 || size.height == 0) return;
  surface_.reset(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels),
                                                     CAIRO_FORMAT_ARGB32, int(size.width),
                                                     int(size.height), int(size.width) * 4));
  // The new context starts with the identity matrix; UseTransform rebuilds the matrix on every
  // draw.
  cr_.reset(cairo_create(surface_.get()));
}

void RenderTarget::Detach() {
  cr_.reset();
  if (surface_) cairo_surface_flush(surface_.get());
  surface_.reset();
  pixels_ = nullptr;
  // The saved clip states belonged to the released context, so the count restarts at zero.
  pushedClips_ = 0;
}

HRESULT RenderTarget::Resize(SizeU size) {
  if (kind_ != WindowTarget) return E_FAIL;
  Detach();
  // Detach comes first because assign may reallocate the buffer the old surface points into. The
  // new pixels are zeroed, which is transparent black.
  ownPixels_.assign(std::size_t(size.width) * size.height, 0);
  Attach(ownPixels_.data(), size);
  return S_OK;
}

HRESULT RenderTarget::BindDC(gdip::HDC dc, RectF rect) {
  if (kind_ != DCTarget) return E_FAIL;
  cairo_surface_t* surface = gdip::GetDCSurface(dc);
  if (!surface) return E_FAIL;
  // Only the rectangle's size is used; drawing starts at the DC surface's top-left corner. Each
  // side is also limited to the surface's own size.
  const int width = std::min(int(rect.right - rect.left), cairo_image_surface_get_width(surface));
  const int height =
      std::min(int(rect.bottom - rect.top), cairo_image_surface_get_height(surface));
  // Attach assumes tightly packed rows, so the width must span the surface's whole stride. For
  // example, a surface 200 pixels wide (stride 800) with a rectangle 100 wide gives 400 ≠ 800,
  // which returns E_FAIL.
  if (width <= 0 || height <= 0 || cairo_image_surface_get_stride(surface) != width * 4)
    return E_FAIL;
  Attach(reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface)),
         {std::uint32_t(width), std::uint32_t(height)});
  return S_OK;
}

// --- Frames -----------------------------------------------------------------------

void RenderTarget::PixelsChanged() {
  // Call this after writing the pixels directly, so cairo drops anything it cached from them.
  if (surface_) cairo_surface_mark_dirty(surface_.get());
}

void RenderTarget::BeginDraw() {}

HRESULT RenderTarget::EndDraw() {
  while (pushedClips_ > 0) PopClip();
  if (surface_) cairo_surface_flush(surface_.get());
  return S_OK;
}

unsigned RenderTarget::CheckWindowState() { return 0; }

// Only the x DPI is used, with 96 as 1:1. For example, 144 dpi gives a scale of 1.5, and a zero or
// negative value gives 1.
void RenderTarget::SetDpi(float dpiX, float) { dpiScale_ = dpiX > 0 ? dpiX / 96 : 1; }

void RenderTarget::UseTransform() {
  // The matrix is rebuilt from identity each time. Points go through transform_ first and then the
  // DPI scale, so with scale 1.5 and a translation of 10, user x=0 lands at device x=15.
  cairo_identity_matrix(cr_.get());
  cairo_scale(cr_.get(), dpiScale_, dpiScale_);
  const cairo_matrix_t m = CairoMatrix(transform_);
  cairo_transform(cr_.get(), &m);
}

// --- Clips and states ---------------------------------------------------------------

void RenderTarget::Clear(ColorF color) {
  if (!cr_) return;
  cairo_save(cr_.get());
  cairo_identity_matrix(cr_.get());
  // SOURCE replaces pixels rather than blending, so a transparent colour really clears. Pushed
  // clips still limit the paint.
  cairo_set_operator(cr_.get(), CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr_.get(), color.r, color.g, color.b, color.a);
  cairo_paint(cr_.get());
  cairo_restore(cr_.get());
}

void RenderTarget::ClearPixels(int left, int top, int right, int bottom, std::uint32_t color) {
  // The rectangle is half-open and clamped to the target; the words are written directly, ignoring
  // transform and clips.
  if (!surface_) return;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, int(size_.width));
  bottom = std::min(bottom, int(size_.height));
  if (left >= right || top >= bottom) return;
  // Flushing first keeps pending cairo drawing from landing over the new words afterwards; marking
  // the area dirty lets cairo see the change.
  cairo_surface_flush(surface_.get());
  for (int y = top; y < bottom; ++y)
    std::fill_n(pixels_ + std::size_t(y) * size_.width + left, right - left, color);
  cairo_surface_mark_dirty_rectangle(surface_.get(), left, top, right - left, bottom - top);
}

// Each clip or layer is one cairo_save. The count lets PopClip ignore extra pops and lets EndDraw
// unwind the rest.
void RenderTarget::PushClip() {
  cairo_save(cr_.get());
  ++pushedClips_;
}

void RenderTarget::PopClip() {
  if (pushedClips_ == 0) return;
  cairo_restore(cr_.get());
  --pushedClips_;
}

void RenderTarget::PushAxisAlignedClip(RectF rect, AntialiasMode mode) {
  if (!cr_) return;
  PushClip();
  // The rectangle goes through the current transform, so under a rotation the clip is not
  // axis-aligned on the device.
  UseTransform();
  cairo_new_path(cr_.get());
  RectanglePath(cr_.get(), rect);
  // The antialias mode matters only while the clip is built. It is reset to default so the drawing
  // that follows is not aliased.
  cairo_set_antialias(cr_.get(), mode == AntialiasMode::Aliased ? CAIRO_ANTIALIAS_NONE
                                                          : CAIRO_ANTIALIAS_DEFAULT);
  cairo_clip(cr_.get());
  cairo_set_antialias(cr_.get(), CAIRO_ANTIALIAS_DEFAULT);
}

void RenderTarget::PopAxisAlignedClip() {
  if (cr_) PopClip();
}

void RenderTarget::PushLayer(const LayerParameters& parameters, Layer&) {
  if (!cr_) return;
  // A layer is realised only as a clip: the content bounds, narrowed by the geometric mask when
  // there is one.
  PushClip();
  UseTransform();
  cairo_set_antialias(cr_.get(), parameters.maskAntialiasMode == AntialiasMode::Aliased
                               ? CAIRO_ANTIALIAS_NONE
                               : CAIRO_ANTIALIAS_DEFAULT);
  cairo_new_path(cr_.get());
  RectanglePath(cr_.get(), parameters.contentBounds);
  cairo_clip(cr_.get());
  if (parameters.geometricMask) {
    // The mask transform is added on top of the target transform for the mask path only;
    // PopLayer's restore undoes it.
    const cairo_matrix_t m = CairoMatrix(parameters.maskTransform);
    cairo_transform(cr_.get(), &m);
    cairo_set_fill_rule(cr_.get(), parameters.geometricMask->GetFillMode() == FillMode::Winding
                                 ? CAIRO_FILL_RULE_WINDING
                                 : CAIRO_FILL_RULE_EVEN_ODD);
    parameters.geometricMask->AppendTo(cr_.get());
    cairo_clip(cr_.get());
  }
  cairo_set_antialias(cr_.get(), CAIRO_ANTIALIAS_DEFAULT);
}

void RenderTarget::PopLayer() {
  if (cr_) PopClip();
}

void RenderTarget::SaveDrawingState(DrawingStateBlock& block) const {
  // Only the transform and the text antialias mode are captured; clips are not.
  block.transform = transform_;
  block.textAntialiasMode = textAntialias_;
}

void RenderTarget::RestoreDrawingState(const DrawingStateBlock& block) {
  transform_ = block.transform;
  textAntialias_ = block.textAntialiasMode;
}

// --- Painting ------------------------------------------------------------------------

void RenderTarget::FillPath(const Brush& brush, cairo_fill_rule_t rule) {
  cairo_pattern_t* pattern = CreatePattern(brush);
  if (!pattern) {
    // The path is discarded so it does not carry over into the next drawing's path.
    cairo_new_path(cr_.get());
    return;
  }
  cairo_set_fill_rule(cr_.get(), rule);
  // Bitmap patterns carry no opacity, unlike solid and gradient patterns, so the fill goes into a
  // group that is then painted at the brush opacity.
  const bool fade = brush.kind == Brush::BitmapBrush && brush.opacity < 1;
  if (fade) cairo_push_group(cr_.get());
  cairo_set_source(cr_.get(), pattern);
  cairo_fill(cr_.get());
  if (fade) {
    cairo_pop_group_to_source(cr_.get());
    cairo_paint_with_alpha(cr_.get(), brush.opacity);
  }
  cairo_pattern_destroy(pattern);
}

void RenderTarget::StrokePath(const Brush& brush, float width, const StrokeStyle* style) {
  cairo_set_line_width(cr_.get(), width);
  // A null style strokes with a default StrokeStyle.
  const StrokeStyle plain;
  const StrokeStyle& s = style ? *style : plain;
  cairo_set_line_cap(cr_.get(), CairoCap(s.properties.startCap));
  cairo_set_line_join(cr_.get(), CairoJoin(s.properties.lineJoin));
  // The drawing API limits the miter to half the stroke's width, cairo to its width.
  cairo_set_miter_limit(cr_.get(), std::max(1.0f, s.properties.miterLimit / 2));
  const std::vector<double> dashes = DashPattern(s, width);
  // The dash offset is also scaled by the stroke width.
  cairo_set_dash(cr_.get(), dashes.data(), int(dashes.size()),
                 double(s.properties.dashOffset) * width);
  cairo_pattern_t* pattern = CreatePattern(brush);
  if (!pattern) {
    cairo_new_path(cr_.get());
    return;
  }
  // cairo_stroke consumes the path. The width, cap, join and dash stay set on the context, so each
  // stroke sets all of them again.
  cairo_set_source(cr_.get(), pattern);
  cairo_stroke(cr_.get());
  cairo_pattern_destroy(pattern);
}

void RenderTarget::DrawLine(Point2F p0, Point2F p1, const Brush& brush, float width,
                            const StrokeStyle* style) {
  if (!cr_) return;
  UseTransform();
  cairo_new_path(cr_.get());
  cairo_move_to(cr_.get(), p0.x, p0.y);
  cairo_line_to(cr_.get(), p1.x, p1.y);
  StrokePath(brush, width, style);
}

void RenderTarget::DrawRectangle(RectF rect, const Brush& brush, float width,
                                 const StrokeStyle* style) {
  if (!cr_) return;
  UseTransform();
  cairo_new_path(cr_.get());
  RectanglePath(cr_.get(), rect);
  StrokePath(brush, width, style);
}

void RenderTarget::FillRectangle(RectF rect, const Brush& brush) {
  if (!cr_) return;
  UseTransform();
  cairo_new_path(cr_.get());
  RectanglePath(cr_.get(), rect);
  FillPath(brush, CAIRO_FILL_RULE_WINDING);
}

void RenderTarget::DrawEllipse(Ellipse ellipse, const Brush& brush, float width,
                               const StrokeStyle* style) {
  if (!cr_) return;
  UseTransform();
  cairo_new_path(cr_.get());
  EllipsePath(cr_.get(), ellipse);
  StrokePath(brush, width, style);
}

void RenderTarget::FillEllipse(Ellipse ellipse, const Brush& brush) {
  if (!cr_) return;
  UseTransform();
  cairo_new_path(cr_.get());
  EllipsePath(cr_.get(), ellipse);
  FillPath(brush, CAIRO_FILL_RULE_WINDING);
}

void RenderTarget::DrawGeometry(const PathGeometry& geometry, const Brush& brush, float width,
                                const StrokeStyle* style) {
  if (!cr_) return;
  UseTransform();
  cairo_new_path(cr_.get());
  geometry.AppendTo(cr_.get());
  StrokePath(brush, width, style);
}

void RenderTarget::FillGeometry(const PathGeometry& geometry, const Brush& brush) {
  if (!cr_) return;
  UseTransform();
  cairo_new_path(cr_.get());
  geometry.AppendTo(cr_.get());
  FillPath(brush, geometry.GetFillMode() == FillMode::Winding ? CAIRO_FILL_RULE_WINDING
                                                              : CAIRO_FILL_RULE_EVEN_ODD);
}

void RenderTarget::DrawBitmap(const Bitmap& bitmap, RectF destination, float opacity,
                              InterpolationMode interpolation, RectF source) {
  const float sw = source.right - source.left, sh = source.bottom - source.top;
  // An empty or inverted source rectangle draws nothing.
  if (!cr_ || bitmap.Empty() || sw <= 0 || sh <= 0) return;
  // Save and restore scope the clip, matrix and source to this one bitmap.
  cairo_save(cr_.get());
  UseTransform();
  cairo_new_path(cr_.get());
  RectanglePath(cr_.get(), destination);
  cairo_clip(cr_.get());
  // The source rectangle is mapped onto the destination: a source x lands at left + (x -
  // source.left) * scale. For example, a source 0..100 drawn into 10..60 has scale 0.5, so source
  // x 40 lands at 30.
  cairo_translate(cr_.get(), destination.left, destination.top);
  cairo_scale(cr_.get(), (destination.right - destination.left) / sw,
              (destination.bottom - destination.top) / sh);
  cairo_translate(cr_.get(), -source.left, -source.top);
  cairo_surface_t* surface = SurfaceOf(bitmap);
  cairo_set_source_surface(cr_.get(), surface, 0, 0);
  // Pad repeats the edge pixels, so filtering at the destination edges does not fade toward
  // transparent.
  cairo_pattern_set_extend(cairo_get_source(cr_.get()), CAIRO_EXTEND_PAD);
  const bool nearest = interpolation == InterpolationMode::NearestNeighbor;
  cairo_pattern_set_filter(cairo_get_source(cr_.get()),
                           nearest ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
  cairo_paint_with_alpha(cr_.get(), opacity);
  // The source pattern holds its own reference until the restore, so this only drops the local
  // one.
  cairo_surface_destroy(surface);
  cairo_restore(cr_.get());
}

void RenderTarget::DrawTextLayout(Point2F origin, const TextLayout& layout, const Brush& brush,
                                  DrawTextOptions options) {
  if (!cr_) return;
  // The pattern is made before the save, so a brush that paints nothing returns without touching
  // the state.
  cairo_pattern_t* pattern = CreatePattern(brush);
  if (!pattern) return;
  cairo_save(cr_.get());
  UseTransform();
  if (options == DrawTextOptions::Clip) {
    cairo_new_path(cr_.get());
    // The Clip option limits the text to the layout's maximum box at the origin.
    cairo_rectangle(cr_.get(), origin.x, origin.y, layout.MaxWidth(), layout.MaxHeight());
    cairo_clip(cr_.get());
  }
  cairo_set_source(cr_.get(), pattern);
  layout.Show(cr_.get(), origin);
  cairo_pattern_destroy(pattern);
  cairo_restore(cr_.get());
}

// --- Factory -----------------------------------------------------------------------------

std::unique_ptr<RenderTarget> Factory::CreateBitmapRenderTarget(std::uint32_t* pixels,
                                                                SizeU size) {
  return std::make_unique<RenderTarget>(RenderTarget::BitmapTarget, pixels, size);
}

std::unique_ptr<RenderTarget> Factory::CreateHwndRenderTarget(std::uintptr_t, SizeU size) {
  // The window handle is not used; a window target draws into its own buffer.
  return std::make_unique<RenderTarget>(RenderTarget::WindowTarget, size);
}

std::unique_ptr<RenderTarget> Factory::CreateDCRenderTarget() {
  // A DC target has no pixels and no context until BindDC.
  return std::make_unique<RenderTarget>(RenderTarget::DCTarget, SizeU{});
}

}  // namespace d2d
