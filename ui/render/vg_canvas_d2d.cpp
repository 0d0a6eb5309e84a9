// TvgCanvasD2D: unit state, surfaces, frames, matrix, saved states, clipping
// and the translation of the fill and stroke into brushes and stroke styles.
#include "ui/render/vg_canvas_d2d.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_object.h"
#include "ui/render/vg_canvas_shared.h"
#include "ui/render/vg_filter_wic.h"

RTL_DEFINE_CLASS(vg::TvgCanvasD2D)

namespace vg {

namespace {

bool gLoaded = true;  // the library is linked in: its unit start has run
std::unique_ptr<d2d::Factory> gFactory;
std::unique_ptr<d2d::TextFactory> gTextFactory;
d2d::Factory* gFactoryRoute = nullptr;
// Counts InitD2DFactories calls not yet matched by FreeD2DFactories; both factories are released
// when it returns to zero.
int gCanvasCount = 0;

// Uses the routed factory when one is set, but only while the module's own factory exists. With no
// own factory it returns null, so a route alone never lets a target be created.
d2d::Factory* TargetFactory() { return gFactory ? (gFactoryRoute ? gFactoryRoute : gFactory.get()) : nullptr; }

d2d::Brush Transparent() { return d2d::SolidColorBrush({0, 0, 0, 0}); }

// Clamps each dimension to at least 1, so a 0x0 or negative size still asks for a 1x1 surface.
d2d::SizeU SizeOf(int width, int height) {
  return {std::uint32_t(std::max(width, 1)), std::uint32_t(std::max(height, 1))};
}

}  // namespace

// --- Unit state ------------------------------------------------------------------------

void LoadD2DLibraries() { gLoaded = true; }
void FreeD2DLibraries() { gLoaded = false; }

// Creates both factories on first use, but only if the libraries are marked loaded. The count
// rises on every call, even when creation was skipped, so each call must be paired with
// FreeD2DFactories.
void InitD2DFactories() {
  if (!gFactory && gLoaded) {
    gFactory = std::make_unique<d2d::Factory>();
    gTextFactory = std::make_unique<d2d::TextFactory>();
  }
  ++gCanvasCount;
}

// The count never goes below zero; an extra call when it is already zero does nothing.
void FreeD2DFactories() {
  if (gCanvasCount > 0 && --gCanvasCount == 0) {
    gTextFactory.reset();
    gFactory.reset();
  }
}

d2d::Factory* D2DFactory() { return gFactory.get(); }
d2d::TextFactory* DWriteFactory() { return gTextFactory.get(); }

void RouteD2DFactory(d2d::Factory* factory) { gFactoryRoute = factory; }

void SetD2DDefault() {
  if (!gLoaded) return;
  DefaultCanvasClass = &TvgCanvasD2D::Class;
  DefaultFilterClass = &TvgFilterWIC::Class;
}

// --- Conversions --------------------------------------------------------------------------

d2d::Matrix3x2F MakeD2DMatrix(const TvgMatrix& m) {
  return {m.m11, m.m12, m.m21, m.m22, m.m31, m.m32};
}

d2d::ColorF MakeD2DColor(TvgColor color, float opacity) {
  const TvgColorRec c = TvgColorRec::From(color);
  return {c.R / 255.0f, c.G / 255.0f, c.B / 255.0f, c.A / 255.0f * opacity};
}

d2d::RectF MakeD2DRect(const TvgRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

// The centre is the rectangle's midpoint and the radii are half its width and height: (0,0,10,4)
// gives centre (5,2) with radii 5 and 2.
d2d::Ellipse MakeD2DEllipse(const TvgRect& r) {
  return {{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2},
          vgRectWidth(r) / 2,
          vgRectHeight(r) / 2};
}

const TvgCanvasClassInfo TvgCanvasD2D::Class = {
    [](TvgBitmap& bitmap) -> TvgCanvas* { return new TvgCanvasD2D(bitmap); },
    [](TvgBitmap& bitmap, int y) { return canvas_shared::ScanlineOf(bitmap, y); },
    [](int width, int height) -> TvgCanvas* { return new TvgCanvasD2D(width, height); }};

// --- Construction and surfaces ---------------------------------------------------------------

TvgCanvasD2D::TvgCanvasD2D(int width, int height) {
  // The factory count rises before any surface is made; the destructor's FreeD2DFactories balances
  // it.
  InitD2DFactories();
  ResizeBuffer(width, height);
}

TvgCanvasD2D::TvgCanvasD2D(TvgBitmap& bitmap) : TvgCanvas(bitmap) {
  InitD2DFactories();
  FBitmap = &bitmap;
  // Drawing goes to a private copy of the bitmap's pixels; the bitmap itself changes only when
  // EndScene copies the result back.
  InitFromBitmap();
  CreateRenderTarget();
}

TvgCanvasD2D::~TvgCanvasD2D() {
  FreeBuffer();
  FreeD2DFactories();
}

void TvgCanvasD2D::InitFromBitmap() {
  FWICBitmap.assign(FBitmap->Bits(), FBitmap->Bits() + std::size_t(FBitmap->Width()) * FBitmap->Height());
  FWidth = FBitmap->Width();
  FHeight = FBitmap->Height();
}

// Picks the target kind in this order: the bitmap copy, then a window target when unbuffered, then
// a DC target over the buffer's memory DC. It returns quietly if a target already exists or no
// factory is available, so callers must check FRenderTarget afterwards.
void TvgCanvasD2D::CreateRenderTarget() {
  d2d::Factory* factory = TargetFactory();
  if (FRenderTarget || !factory) return;
  if (FBitmap) {
    if (FWICBitmap.empty()) return;
    FRenderTarget = factory->CreateBitmapRenderTarget(FWICBitmap.data(), SizeOf(FWidth, FHeight));
  } else if (!FBuffered) {
    FRenderTarget = factory->CreateHwndRenderTarget(FParent, SizeOf(FWidth, FHeight));
    // For a window target the pixel pointer belongs to the target, and FreeRenderTarget drops it
    // together with the target.
    FBufferBits = FRenderTarget->Pixels();
  } else if (FHandle) {
    FRenderTarget = factory->CreateDCRenderTarget();
    FRenderTarget->BindDC(reinterpret_cast<gdip::HDC>(FHandle),
                          {0, 0, float(FWidth), float(FHeight)});
  } else {
    return;  // a buffered canvas whose buffer was never made has nothing to draw on
  }
  // A fixed 96 DPI keeps one drawing unit per pixel. Reapplying FMatrix lets a recreated target
  // keep the matrix set earlier by SetMatrix.
  FRenderTarget->SetDpi(96, 96);
  FRenderTarget->SetTextAntialiasMode(d2d::TextAntialiasMode::Default);
  FRenderTarget->SetTransform(MakeD2DMatrix(FMatrix));
}

// The layer counts, open states and frame flag all refer to layers pushed on this target, so they
// are reset together with it.
void TvgCanvasD2D::FreeRenderTarget() {
  FRenderTarget.reset();
  FInFrame = false;
  FFrameLayers = 0;
  FOpenStates.clear();
  for (SavedState& state : FStates) state.layers = 0;
  if (!FBuffered && !FBitmap) FBufferBits = nullptr;  // they were the window target's
}

void TvgCanvasD2D::FreeBuffer() {
  // The render target is dropped first, since a DC target may be bound to the memory DC deleted
  // below.
  FreeRenderTarget();
  if (FBuffered && FBufferHandle) {
    gdip::DeleteDC(reinterpret_cast<gdip::HDC>(FHandle));
    FHandle = 0;
    gdip::DeleteObject(FBufferHandle);
    FBufferHandle = nullptr;
    FBufferBits = nullptr;
  }
}

void TvgCanvasD2D::ResizeBuffer(int width, int height) {
  // A transparent scene switches buffering on; nothing in this file switches it off again.
  if (FScene && FScene->GetTransparency() && !FBuffered) FBuffered = true;  // a layered window
  // An unchanged size returns early, before any target is dropped.
  if (width == FWidth && height == FHeight) return;
  // An unbuffered window target is resized in place and keeps its resources. FWidth and FHeight
  // are clamped to at least 1, as SizeOf does.
  if (!FBuffered && !FBitmap && FRenderTarget) {
    FWidth = std::max(width, 1);
    FHeight = std::max(height, 1);
    FRenderTarget->Resize(SizeOf(width, height));
    FBufferBits = FRenderTarget->Pixels();
    return;
  }
  FreeBuffer();
  FWidth = std::max(width, 1);
  FHeight = std::max(height, 1);
  FResized = true;
  // An unbuffered canvas only records the new size; its window target is created later by
  // CreateRenderTarget.
  if (!FBuffered) return;
  FBitmapInfo = {};
  FBitmapInfo.bmiHeader.biWidth = FWidth;
  // A negative height makes the DIB top-down, so row 0 is the top scanline.
  FBitmapInfo.bmiHeader.biHeight = -FHeight;
  void* bits = nullptr;
  FBufferHandle = gdip::CreateDIBSection(nullptr, &FBitmapInfo, gdip::DIB_RGB_COLORS, &bits, nullptr, 0);
  // On each failure below, the handles made so far are released and FBufferHandle is left null
  // before throwing, so the canvas has no half-built buffer.
  if (!bits) {
    FBufferHandle = nullptr;
    throw rtl::Exception("Can't allocate the DIB handle");
  }
  gdip::HDC dc = gdip::CreateCompatibleDC(nullptr);
  if (!dc) {
    gdip::DeleteObject(std::exchange(FBufferHandle, nullptr));
    throw rtl::Exception("Can't create compatible DC");
  }
  if (!gdip::SelectObject(dc, FBufferHandle)) {
    gdip::DeleteDC(dc);
    gdip::DeleteObject(std::exchange(FBufferHandle, nullptr));
    throw rtl::Exception("Can't select an object into DC");
  }
  // FHandle holds the memory DC, which CreateRenderTarget binds the DC target to.
  FHandle = reinterpret_cast<std::uintptr_t>(dc);
  FBufferBits = static_cast<std::uint32_t*>(bits);
}

void TvgCanvasD2D::FlushBuffer(int x, int y, std::uintptr_t dc) {
  if (!FBufferHandle || !dc) return;
  gdip::BitBlt(reinterpret_cast<gdip::HDC>(dc), x, y, FWidth, FHeight,
               reinterpret_cast<gdip::HDC>(FHandle), 0, 0, gdip::SRCCOPY);
}

void TvgCanvasD2D::FlushBufferRect(int x, int y, std::uintptr_t dc, const TvgRect& rect) {
  if (!FBufferHandle || !dc) return;
  // Left and top are truncated, while right and bottom are truncated plus one, so partly covered
  // pixels are copied: (1.5, 2.2, 10.3, 20.9) copies a 10x19 block from (1, 2).
  const int left = int(rtl::Trunc(rect.Left)), top = int(rtl::Trunc(rect.Top));
  const int right = int(rtl::Trunc(rect.Right)) + 1, bottom = int(rtl::Trunc(rect.Bottom)) + 1;
  gdip::BitBlt(reinterpret_cast<gdip::HDC>(dc), x + left, y + top, right - left, bottom - top,
               reinterpret_cast<gdip::HDC>(FHandle), left, top, gdip::SRCCOPY);
}

// --- Frames ----------------------------------------------------------------------------------

bool TvgCanvasD2D::BeginScene() {
  // When the bitmap's size has changed, it needs a new pixel copy and a target of the new size.
  if (FBitmap && (FBitmap->Width() != FWidth || FBitmap->Height() != FHeight)) {
    FreeRenderTarget();
    InitFromBitmap();
  } else if (FBitmap && FBitmap->Bits()) {
    // The bitmap may have changed since the last frame: draw on what it holds now.
    std::copy_n(FBitmap->Bits(), FWICBitmap.size(), FWICBitmap.begin());
    if (FRenderTarget) FRenderTarget->PixelsChanged();
  }
  // This can still leave no target, for example with no factory or a buffered canvas without a
  // buffer; then no frame starts.
  CreateRenderTarget();
  if (!FRenderTarget) return false;
  // Open states left from an earlier frame are forgotten, so a clip attaches only to a state saved
  // in this frame.
  FOpenStates.clear();
  // An occluded window begins no frame: the caller ends none, nothing drawn
  // so far is touched, and the first frame it shows again draws everything
  // that was missed.
  const bool window = !FBuffered && !FBitmap;
  if (window && (FRenderTarget->CheckWindowState() & d2d::WINDOW_STATE_OCCLUDED)) {
    FRepaintAll = true;
    return false;
  }
  FRenderTarget->BeginDraw();
  FInFrame = true;
  if (std::exchange(FRepaintAll, false) && FScene)
    FScene->AddUpdateRect({0, 0, float(FWidth), float(FHeight)});
  return true;
}

void TvgCanvasD2D::EndScene() {
  if (!FRenderTarget) return;
  // Layers from SetClipRects are popped before EndDraw, so every push made in the frame is
  // matched.
  for (; FFrameLayers > 0; --FFrameLayers) FRenderTarget->PopLayer();
  FInFrame = false;
  if (FRenderTarget->EndDraw() == d2d::D2DERR_RECREATE_TARGET) {
    // The device was lost with what the target held: the next frame draws
    // everything again on a new one.
    FreeRenderTarget();
    FRepaintAll = true;
    return;
  }
  // Copies back only if the bitmap still has the size the copy was made for; a bitmap resized
  // during the frame keeps its old pixels.
  if (FBitmap && FBitmap->Bits() && std::size_t(FBitmap->Width()) * FBitmap->Height() == FWICBitmap.size())
    std::copy(FWICBitmap.begin(), FWICBitmap.end(), FBitmap->Bits());
}

void TvgCanvasD2D::Clear(TvgColor color) {
  if (Drawing()) FRenderTarget->Clear(MakeD2DColor(color, 1));
}

void TvgCanvasD2D::ClearRect(const TvgRect& rect, TvgColor color) {
  if (!FRenderTarget) return;
  // Works outside a frame too, as long as a target exists. Left and top are truncated and right
  // and bottom rounded, each clamped to ±2^30 before conversion to int: (0.7, 0.7, 9.5, 9.4) gives
  // left 0, top 0, bottom 9.
  auto toInt = [](std::int64_t v) { return int(std::clamp<std::int64_t>(v, -(1 << 30), 1 << 30)); };
  FRenderTarget->ClearPixels(toInt(rtl::Trunc(rect.Left)), toInt(rtl::Trunc(rect.Top)),
                             toInt(rtl::Round(rect.Right)), toInt(rtl::Round(rect.Bottom)), color);
}

// --- Matrix, saved states, clipping ------------------------------------------------------------

void TvgCanvasD2D::SetMatrix(const TvgMatrix& m) {
  FMatrix = m;
  // Without a target the matrix is only stored; CreateRenderTarget applies it later.
  if (FRenderTarget) FRenderTarget->SetTransform(MakeD2DMatrix(m));
}

// Returns -1 when there is no target. FStates grows to reach the slot given by StoreState. The
// slot's layer count starts at zero, and the slot is recorded as open so later clips attach to it.
int TvgCanvasD2D::SaveCanvas() {
  if (!FRenderTarget) return -1;
  const int slot = StoreState(0);
  if (FStates.size() <= std::size_t(slot)) FStates.resize(std::size_t(slot) + 1);
  FStates[std::size_t(slot)] = {};
  FRenderTarget->SaveDrawingState(FStates[std::size_t(slot)].block);
  FOpenStates.push_back(slot);
  return slot;
}

// Unknown slots are ignored. Popping the layers counted by this state undoes its clips. The slot
// is removed wherever it sits in FOpenStates, not only from the end.
void TvgCanvasD2D::RestoreCanvas(int state) {
  if (!FRenderTarget || !IsSavedState(state)) return;
  SavedState& saved = FStates[std::size_t(state)];
  FRenderTarget->RestoreDrawingState(saved.block);
  for (; saved.layers > 0; --saved.layers) FRenderTarget->PopLayer();
  FOpenStates.erase(std::remove(FOpenStates.begin(), FOpenStates.end(), state), FOpenStates.end());
  LoadState(state);
}

void TvgCanvasD2D::SetClipRects(const std::vector<TvgRect>& rects) {
  if (rects.empty() || !Drawing()) return;
  // The transform is reset to identity first, so the rectangles are in pixels. Each rectangle is
  // cleared to transparent, and all of them together form one layer mask. That layer is counted in
  // FFrameLayers and popped by EndScene, not by a restore.
  FRenderTarget->SetTransform({});
  std::vector<d2d::PathGeometry> members;
  for (const TvgRect& r : rects) {
    FRenderTarget->PushAxisAlignedClip(MakeD2DRect(r), d2d::AntialiasMode::Aliased);
    FRenderTarget->Clear({0, 0, 0, 0});
    FRenderTarget->PopAxisAlignedClip();
    members.push_back(d2d::RectangleGeometry(MakeD2DRect(r)));
  }
  ClipTo(d2d::GeometryGroup(d2d::FillMode::Winding, members), {0, 0, float(FWidth), float(FHeight)});
  ++FFrameLayers;
}

// Pushes an aliased layer masked by the geometry. The caller must count it, because only those
// counts decide how many PopLayer calls follow.
void TvgCanvasD2D::ClipTo(const d2d::PathGeometry& mask, d2d::RectF bounds) {
  d2d::LayerParameters parameters;
  parameters.contentBounds = bounds;
  parameters.geometricMask = std::make_shared<const d2d::PathGeometry>(mask);
  parameters.maskAntialiasMode = d2d::AntialiasMode::Aliased;
  FRenderTarget->PushLayer(parameters, FLayer);
}

// A clip made inside a saved state belongs to the innermost state of this
// frame that is still saved, and its restore ends it.
void TvgCanvasD2D::IntersectClipRect(const TvgRect& rect) {
  // With no state saved in this frame, the clip is dropped, since no restore would pop it.
  if (!Drawing() || FOpenStates.empty()) return;
  ClipTo(d2d::RectangleGeometry(MakeD2DRect(rect)), {0, 0, 100000, 100000});
  ++FStates[std::size_t(FOpenStates.back())].layers;
}

void TvgCanvasD2D::ExcludeClipRect(const TvgRect& r) {
  if (!Drawing() || FOpenStates.empty()) return;
  const float w = float(FWidth), h = float(FHeight);
  // Four rectangles cover the canvas around r: full-height strips to its left and right, and the
  // pieces above and below it between its edges. With r=(10,10,20,20) on a 100x100 canvas,
  // everything except that square stays drawable.
  const d2d::PathGeometry around = d2d::GeometryGroup(
      d2d::FillMode::Winding,
      {d2d::RectangleGeometry({0, 0, r.Left, h}), d2d::RectangleGeometry({r.Right, 0, w, h}),
       d2d::RectangleGeometry({r.Left, 0, r.Right, r.Top}),
       d2d::RectangleGeometry({r.Left, r.Bottom, r.Right, h})});
  ClipTo(around, {0, 0, w, h});
  ++FStates[std::size_t(FOpenStates.back())].layers;
}

// --- Fill and stroke ------------------------------------------------------------------------------

d2d::Brush TvgCanvasD2D::ApplyFill(const TvgRect& rect, float opacity) {
  canvas_shared::ResolveResource(*FFill);
  switch (FFill->Style()) {
    case vgBrushSolid:
      return d2d::SolidColorBrush(MakeD2DColor(FFill->SolidColor(), opacity));
    case vgBrushGradient: {
      const TvgGradient& gradient = *FFill->Gradient();
      const TvgGradientPoints& points = *gradient.Points();
      const int count = points.Count();
      // A gradient with fewer than two points draws nothing.
      if (count < 2) return Transparent();
      const bool radial = gradient.Style() == vgRadialGradient;
      std::vector<d2d::GradientStop> stops;
      auto add = [&](TvgColor color, float position) {
        // Offset 0 lies on the rim of a radial gradient.
        stops.push_back({radial ? 1 - position : position, MakeD2DColor(vgOpacity(color, opacity), 1)});
      };
      // The stops are padded at both ends. If the first offset is above 0, its colour is repeated
      // at 0; if the last is below 1, its colour is repeated at 1. So offsets 0.2 and 0.8 give
      // stops at 0, 0.2, 0.8 and 1, before any radial flip.
      if (points.Points(0)->Offset() > 0) add(points.Points(0)->IntColor(), 0);
      for (int i = 0; i < count; ++i) add(points.Points(i)->IntColor(), points.Points(i)->Offset());
      if (points.Points(count - 1)->Offset() < 1) add(points.Points(count - 1)->IntColor(), 1);
      if (radial) {
        const float width = vgRectWidth(rect), height = vgRectHeight(rect);
        const TvgPosition& centre = *gradient.RadialTransform()->RotateCenter();
        // The centre is the rectangle's origin plus RotateCenter scaled by its size, and the radii
        // are half the width and height: centre (0.5, 0.5) on (0,0,100,50) gives (50, 25) with
        // radii 50 and 25.
        return d2d::RadialGradientBrush({rect.Left + width * centre.X(), rect.Top + height * centre.Y()},
                                        {}, width / 2, height / 2, std::move(stops));
      }
      // The positions scale by the rectangle's Right and Bottom, as the
      // other back-end draws them.
      auto at = [&rect](const TvgPosition& p) {
        // With StartPosition (0,0) and StopPosition (1,0) on (10,10,110,60), the gradient runs
        // from (10,10) to (120,10).
        return d2d::Point2F{p.X() * rect.Right + rect.Left, p.Y() * rect.Bottom + rect.Top};
      };
      return d2d::LinearGradientBrush(at(*gradient.StartPosition()), at(*gradient.StopPosition()),
                                      std::move(stops));
    }
    case vgBrushBitmap: {
      TvgBitmap* source = FFill->Bitmap()->Bitmap();
      // If the picture holds an inner bitmap, that one is drawn instead of the outer one.
      if (source && source->GetBitmap()) source = source->GetBitmap();
      if (!source || source->Width() <= 0 || source->Height() <= 0 || !source->ConstBits())
        return Transparent();
      // The brush lives only for this drawing call, within the picture's life.
      auto bitmap = std::make_shared<d2d::Bitmap>(
          d2d::BorrowedBitmap(source->ConstBits(), SizeOf(source->Width(), source->Height())));
      d2d::ExtendMode extend = d2d::ExtendMode::Wrap;
      d2d::Matrix3x2F transform;
      switch (FFill->Bitmap()->WrapMode()) {
        case vgWrapTileOriginal:
          extend = d2d::ExtendMode::Clamp;  // once, its edge pixels extended
          break;
        case vgWrapTileStretch:
          // Stretch scales the image to the rectangle plus half the stroke thickness: a
          // 50-pixel-wide image in a 100-wide rectangle with stroke 2 gets m11 = 101 / 50 = 2.02.
          transform.m11 = (vgRectWidth(rect) + FStrokeThickness / 2) / float(source->Width());
          transform.m22 = (vgRectHeight(rect) + FStrokeThickness / 2) / float(source->Height());
          break;
        case vgWrapTile:
          break;
      }
      return d2d::BitmapBrush(std::move(bitmap), extend, extend, d2d::InterpolationMode::Linear,
                              transform, opacity);
    }
    default:
      return Transparent();
  }
}

d2d::Brush TvgCanvasD2D::ApplyStroke(float opacity) {
  canvas_shared::ResolveResource(*FStroke);
  // FStrokeStyle is rebuilt on each call from the current cap, join and dash fields.
  d2d::StrokeStyleProperties& p = FStrokeStyle.properties;
  const d2d::CapStyle cap = FStrokeCap == vgCapRound ? d2d::CapStyle::Round : d2d::CapStyle::Flat;
  p.startCap = p.endCap = p.dashCap = cap;
  static constexpr d2d::LineJoin kJoins[] = {d2d::LineJoin::Miter, d2d::LineJoin::Round,
                                             d2d::LineJoin::Bevel};
  // FStrokeJoin indexes the table directly, so it must be 0, 1 or 2, in the order miter, round,
  // bevel.
  p.lineJoin = kJoins[FStrokeJoin];
  p.miterLimit = 10;
  p.dashOffset = FDashOffset;
  p.dashStyle = d2d::DashStyle(FStrokeDash);
  // Dash lengths are kept only for a custom dash; every other style clears them.
  FStrokeStyle.dashes = FStrokeDash == vgDashCustom ? FDash : std::vector<float>();
  switch (FStroke->Style()) {
    case vgBrushSolid:
    case vgBrushGradient:
    case vgBrushBitmap:
      // Gradient and bitmap strokes draw in the brush's solid colour.
      return d2d::SolidColorBrush(MakeD2DColor(FStroke->GetSolidColor(), opacity));
    default:
      return Transparent();
  }
}

}  // namespace vg
