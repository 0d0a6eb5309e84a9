// Bitmaps, image drawing, decoding and encoding of the cairo implementation.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "platform/gdiplus/CairoGdiPlus.h"
#include "platform/gdiplus/GifWriter.h"
#include "platform/gdiplus/PictureDecoder.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Graphics.h"

namespace gdip::cairo_impl {
namespace {

// Describes one writable container. The class id is matched by Encode, the three strings are
// published by GdipGetImageEncoders, and pixbufType names the gdk-pixbuf saver. keepsAlpha decides
// whether ToPixbuf keeps transparency or flattens it onto black.
struct Encoder {
  CLSID clsid;
  const char16_t* name;
  const char16_t* extensions;
  const char16_t* mime;
  const char* pixbufType;  // nullptr: our own writer
  bool keepsAlpha;
};

// Our encoders' class ids share one base and differ in the first word.
constexpr GUID EncoderId(std::uint32_t n) {
  // Only the first field varies with n, so ids 0 to 4 are distinct from each other; Encode
  // compares whole ids.
  return {0x8A1F5200u + n, 0x3C2E, 0x4B7A, {0x9E, 0x51, 0x0D, 0x6B, 0x2C, 0x47, 0xE3, 0x90}};
}

// GdipGetImageEncoders reports the encoders in this order, indexing this table in step with the
// caller's array.
const Encoder kEncoders[] = {
    {EncoderId(0), u"BMP", u"*.BMP;*.DIB;*.RLE", u"image/bmp", "bmp", false},
    {EncoderId(1), u"JPEG", u"*.JPG;*.JPEG;*.JPE;*.JFIF", u"image/jpeg", "jpeg", false},
    {EncoderId(2), u"GIF", u"*.GIF", u"image/gif", nullptr, true},
    {EncoderId(3), u"TIFF", u"*.TIF;*.TIFF", u"image/tiff", "tiff", true},
    {EncoderId(4), u"PNG", u"*.PNG", u"image/png", "png", true},
};

// The length includes the terminator, so u"PNG" counts 4 units.
size_t Units(const char16_t* s) {
  return std::char_traits<char16_t>::length(s) + 1;
}

size_t StringBytes(const Encoder& e) {
  // These are the bytes of one encoder's strings placed after the records; Units(u"") is the
  // single unit of the empty description. For PNG this is 4+6+10+1 = 21 units, or 42 bytes.
  return (Units(e.name) + Units(e.extensions) + Units(e.mime) + Units(u"")) * sizeof(char16_t);
}

std::uint32_t Premultiply(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  auto mul = [a](std::uint32_t c) { return std::uint32_t(rtl::PremultiplyChannel(c, a)); };
  return (std::uint32_t(a) << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

// The picture in the stream from its current position, fitted into the box,
// read in pieces (a read that fails ends the bytes there); the position is
// put back. Nothing
// when the position cannot be had or put back.
std::optional<TDecodedPicture> DecodeRest(IStream* stream, TPictureBox box) {
  std::uint64_t start = 0;
  // A stream that cannot report its position fails before anything is read.
  if (stream->Seek(0, STREAM_SEEK_CUR, &start) != S_OK) return std::nullopt;
  TDecodedPicture picture = DecodePictureFrom(
      [stream](std::uint8_t* into, std::size_t size) {
        UINT got = 0;
        // got holds what Read delivered, which may be fewer bytes than asked.
        return std::optional<std::size_t>(stream->Read(into, static_cast<UINT>(size), &got) == S_OK ? got : 0);
      },
      box);
  // The position is put back even when decoding failed. LoadBitmap turns nullopt into Win32Error
  // and a picture with no pixbuf into UnknownImageFormat.
  if (stream->Seek(std::int64_t(start), STREAM_SEEK_SET, nullptr) != S_OK) return std::nullopt;
  return picture;
}

float Resolution(GdkPixbuf* pixbuf, const char* key) {
  const char* text = gdk_pixbuf_get_option(pixbuf, key);
  // strtof gives 0 for unparsable text, so a missing, unparsable or non-positive option falls back
  // to 96.
  const float dpi = text ? std::strtof(text, nullptr) : 0.0f;
  return dpi > 0 ? dpi : 96.0f;
}

BitmapImpl* Decode(const TDecodedPicture& picture) {
  GdkPixbuf* pixbuf = picture.pixbuf.get();
  // Only 8-bit samples are converted; any other depth gives nullptr.
  if (!pixbuf || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) return nullptr;
  const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
  cairo_surface_t* surface = NewSurface(w, h);
  if (!surface) return nullptr;
  const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  // gdk-pixbuf's TIFF reader hands out colours already multiplied by alpha.
  const bool premultiplied = alpha && picture.format == "tiff";
  const guchar* src = gdk_pixbuf_read_pixels(pixbuf);
  auto* dst = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
  // Cairo's stride is in bytes and may exceed width*4, so it is converted to words.
  const int dstStride = cairo_image_surface_get_stride(surface) / 4;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const guchar* p = src + size_t(y) * stride + size_t(x) * channels;
      const std::uint32_t a = alpha ? p[3] : 255;
      // Opaque pixels and TIFF pixels that carry alpha are copied as they are; all other pixels
      // are premultiplied. R, G and B go to bits 16, 8 and 0 of a native word, which is cairo's
      // ARGB32 layout.
      dst[size_t(y) * dstStride + x] = premultiplied || a == 255 ? (a << 24) | (p[0] << 16) | (p[1] << 8) | p[2]
                                                                 : Premultiply(p[0], p[1], p[2], guchar(a));
    }
  }
  cairo_surface_mark_dirty(surface);
  auto* bitmap = new BitmapImpl(surface);
  bitmap->dpiX = Resolution(pixbuf, "x-dpi");
  bitmap->dpiY = Resolution(pixbuf, "y-dpi");
  return bitmap;
}

Status LoadBitmap(IStream* stream, TPictureBox box, GpBitmap** bitmap) {
  // Bad pointers return before *bitmap is reset; after this point every failure leaves *bitmap
  // null.
  if (!stream || !bitmap) return InvalidParameter;
  *bitmap = nullptr;
  const std::optional<TDecodedPicture> picture = DecodeRest(stream, box);
  if (!picture) return Win32Error;
  *bitmap = Decode(*picture);
  return *bitmap ? Ok : UnknownImageFormat;
}

GdkPixbuf* ToPixbuf(cairo_surface_t* surface, bool keepAlpha) {
  // The flush brings pending drawing into the data before it is read.
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, keepAlpha, 8, w, h);
  if (!pixbuf) return nullptr;
  // The pixbuf may pad its rows, so its stride is used for output, with 4 or 3 bytes per pixel.
  const int channels = keepAlpha ? 4 : 3, stride = gdk_pixbuf_get_rowstride(pixbuf);
  guchar* dst = gdk_pixbuf_get_pixels(pixbuf);
  const auto* src = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
  const int srcStride = cairo_image_surface_get_stride(surface) / 4;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = src[size_t(y) * srcStride + x], a = p >> 24;
      guchar* d = dst + size_t(y) * stride + size_t(x) * channels;
      if (keepAlpha) {
        d[0] = rtl::UnpremultiplyChannel((p >> 16) & 0xFF, a), d[1] = rtl::UnpremultiplyChannel((p >> 8) & 0xFF, a);
        d[2] = rtl::UnpremultiplyChannel(p & 0xFF, a), d[3] = guchar(a);
      } else {  // flattened onto black, as the premultiplied words already are
        d[0] = guchar(p >> 16), d[1] = guchar(p >> 8), d[2] = guchar(p);
      }
    }
  }
  return pixbuf;
}

// The quality (0..100) of the last EncoderQuality entry, or -1 for none.
int QualityOf(const EncoderParameters* params) {
  // The last valid entry wins, and values above 100 are capped. For example, entries of 50 and
  // then 150 give 100.
  int quality = -1;
  for (UINT i = 0; params && i < params->Count; ++i) {
    const EncoderParameter& p = params->Parameter[i];
    // Only long-typed entries with at least one value and a value pointer count; all others are
    // skipped.
    if (p.Guid == EncoderQuality && p.Type == EncoderParameterValueTypeLong && p.NumberOfValues >= 1 && p.Value) {
      quality = int(std::min<UINT>(100, *static_cast<const UINT*>(p.Value)));
    }
  }
  return quality;
}

Status Encode(BitmapImpl& bitmap, const CLSID* clsid, const EncoderParameters* params,
              std::vector<std::uint8_t>& bytes) {
  const Encoder* encoder = nullptr;
  for (const Encoder& e : kEncoders) {
    // A null clsid matches nothing and gives InvalidParameter. The ids are distinct, so at most
    // one entry matches.
    if (clsid && e.clsid == *clsid) encoder = &e;
  }
  if (!encoder) return InvalidParameter;
  if (!encoder->pixbufType) {
    cairo_surface_flush(bitmap.surface);
    // The GIF writer reads tightly packed words, so a surface with padded rows is refused.
    if (cairo_image_surface_get_stride(bitmap.surface) != bitmap.Width() * 4) return NotImplemented;
    bytes = EncodeGif(reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(bitmap.surface)),
                      bitmap.Width(), bitmap.Height());
    // An empty result from the GIF writer is reported as ValueOverflow.
    return bytes.empty() ? ValueOverflow : Ok;
  }
  GdkPixbuf* pixbuf = ToPixbuf(bitmap.surface, encoder->keepsAlpha);
  if (!pixbuf) return OutOfMemory;
  const int quality = QualityOf(params);
  std::string qualityText = std::to_string(quality);
  // gdk_pixbuf_save_to_bufferv takes null-terminated key and value arrays. Quality is passed only
  // to the jpeg saver, and only when an entry gave one.
  char* keys[] = {const_cast<char*>("quality"), nullptr};
  char* values[] = {qualityText.data(), nullptr};
  const bool withQuality = quality >= 0 && std::strcmp(encoder->pixbufType, "jpeg") == 0;
  gchar* buffer = nullptr;
  gsize size = 0;
  const bool saved = gdk_pixbuf_save_to_bufferv(pixbuf, &buffer, &size, encoder->pixbufType,
                                                withQuality ? keys : nullptr, withQuality ? values : nullptr, nullptr);
  // The pixbuf is released before the result is checked, so both paths free it; the buffer is
  // owned only when saving succeeded.
  g_object_unref(pixbuf);
  if (!saved) return GenericError;
  bytes.assign(buffer, buffer + size);
  g_free(buffer);
  return Ok;
}

bool Integral(REAL v) {
  return v == std::floor(v);
}

}  // namespace

Status CairoGdiPlus::DrawSurface(GraphicsImpl& g, cairo_surface_t* image, RectF dst, RectF src, double alpha) {
  // A non-positive or NaN source size, a zero destination side or alpha ≤ 0 draws nothing and
  // still returns Ok. A negative destination side mirrors the image through the negative scale.
  if (!(src.Width > 0 && src.Height > 0) || dst.Width == 0 || dst.Height == 0 || alpha <= 0) return Ok;
  cairo_t* cr = g.cr;
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, dst.X, dst.Y, dst.Width, dst.Height);
  cairo_clip(cr);
  cairo_translate(cr, dst.X, dst.Y);
  // A source point s lands at dst.X + (s - src.X) * dst.Width / src.Width.
  cairo_scale(cr, dst.Width / src.Width, dst.Height / src.Height);
  const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
  // A whole-pixel source rectangle inside the image is cut out, so that its
  // edges repeat their own pixels rather than blend in their neighbours.
  const bool cut = Integral(src.X) && Integral(src.Y) && Integral(src.Width) && Integral(src.Height) && src.X >= 0 &&
                   src.Y >= 0 && src.X + src.Width <= w && src.Y + src.Height <= h;
  // For example, src {10,10,20,20} in a 100x100 image becomes a 20x20 sub-surface placed at 0,0,
  // while src {0.5,0,20,20} instead offsets the whole image by -0.5.
  cairo_surface_t* source = cut ? cairo_surface_create_for_rectangle(image, src.X, src.Y, src.Width, src.Height)
                                : cairo_surface_reference(image);
  cairo_set_source_surface(cr, source, cut ? 0 : -src.X, cut ? 0 : -src.Y);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(cr), FilterFor(g.interpolation));
  if (alpha >= 1)
    cairo_paint(cr);
  else
    cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
  // The restore drops the context's pattern, and then the local reference to the source goes too.
  cairo_surface_destroy(source);
  return Ok;
}

Status CairoGdiPlus::GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0,
                                               GpBitmap** bitmap) {
  // A bad pointer or size returns before *bitmap is reset.
  if (!bitmap || width <= 0 || height <= 0) return InvalidParameter;
  *bitmap = nullptr;
  cairo_surface_t* surface = nullptr;
  if (scan0) {
    // Caller memory is wrapped only as premultiplied ARGB, cairo's own layout. The bitmap borrows
    // scan0 without copying, so that memory has to outlive the bitmap.
    if (format != PixelFormat32bppPARGB) return NotImplemented;
    // The stride has to cover one row and be a multiple of 4; width 10 needs at least 40.
    if (stride < width * 4 || stride % 4 != 0) return InvalidParameter;
    surface = cairo_image_surface_create_for_data(scan0, CAIRO_FORMAT_ARGB32, width, height, stride);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      return InvalidParameter;
    }
  } else {
    // With a new buffer both 32-bit ARGB formats are accepted, and the pixels are kept
    // premultiplied.
    if (format != PixelFormat32bppPARGB && format != PixelFormat32bppARGB) return NotImplemented;
    surface = NewSurface(width, height);
    if (!surface) return OutOfMemory;
  }
  *bitmap = new BitmapImpl(surface);
  return Ok;
}

Status CairoGdiPlus::GdipLoadImageFromStreamICM(IStream* stream, GpImage** image) {
  GpBitmap* bitmap = nullptr;
  const Status s = GdipCreateBitmapFromStreamICM(stream, &bitmap);
  // On failure the local bitmap is still null, so *image receives nullptr.
  if (image) *image = bitmap;
  return s;
}

Status CairoGdiPlus::GdipCreateBitmapFromStreamICM(IStream* stream, GpBitmap** bitmap) {
  return LoadBitmap(stream, {}, bitmap);
}

Status CairoGdiPlus::GdipLoadImageFromStreamFitted(IStream* stream, UINT width, UINT height, GpImage** image) {
  // The box holds INT sides, so sides above INT_MAX are refused.
  if (!image || width == 0 || height == 0 || width > INT_MAX || height > INT_MAX) return InvalidParameter;
  GpBitmap* bitmap = nullptr;
  const Status s = LoadBitmap(stream, {INT(width), INT(height)}, &bitmap);
  *image = bitmap;
  return s;
}

Status CairoGdiPlus::GdipGetImageWidth(GpImage* image, UINT* width) {
  auto* b = As<BitmapImpl>(image);
  if (!b || !width) return InvalidParameter;
  *width = UINT(b->Width());
  return Ok;
}

Status CairoGdiPlus::GdipGetImageHeight(GpImage* image, UINT* height) {
  auto* b = As<BitmapImpl>(image);
  if (!b || !height) return InvalidParameter;
  *height = UINT(b->Height());
  return Ok;
}

Status CairoGdiPlus::GdipGetImageHorizontalResolution(GpImage* image, REAL* resolution) {
  return GetField(image, &BitmapImpl::dpiX, resolution);
}

Status CairoGdiPlus::GdipGetImageVerticalResolution(GpImage* image, REAL* resolution) {
  return GetField(image, &BitmapImpl::dpiY, resolution);
}

Status CairoGdiPlus::GdipBitmapSetResolution(GpBitmap* bitmap, REAL xdpi, REAL ydpi) {
  auto* b = As<BitmapImpl>(bitmap);
  // Writing !(x > 0) also rejects NaN.
  if (!b || !(xdpi > 0) || !(ydpi > 0)) return InvalidParameter;
  b->dpiX = xdpi;
  b->dpiY = ydpi;
  return Ok;
}

// Turns clockwise by a quarter per step, then mirrors left to right when
// asked. The bitmap then owns new pixels of the turned size.
Status CairoGdiPlus::GdipImageRotateFlip(GpImage* image, RotateFlipType type) {
  auto* b = As<BitmapImpl>(image);
  if (!b || type < RotateNoneFlipNone || type > Rotate270FlipX) return InvalidParameter;
  // The low two bits count quarter turns and bit 4 asks for the mirror, so Rotate270FlipX (7) is
  // three turns plus a flip.
  const int quarter = type & 3;
  const bool flip = (type & 4) != 0;
  const int w = b->Width(), h = b->Height();
  // An odd number of turns swaps the sides, so a 40x30 bitmap turned once becomes 30x40.
  const int nw = quarter % 2 ? h : w, nh = quarter % 2 ? w : h;
  cairo_surface_t* turned = NewSurface(nw, nh);
  if (!turned) return OutOfMemory;
  cairo_surface_flush(b->surface);
  const auto* src = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(b->surface));
  const int ss = cairo_image_surface_get_stride(b->surface) / 4;
  auto* dst = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(turned));
  const int ds = cairo_image_surface_get_stride(turned) / 4;
  for (int y = 0; y < nh; ++y) {
    for (int x0 = 0; x0 < nw; ++x0) {
      // The mirror acts on the output column: each pixel is first found in the turned picture and
      // then written to the mirrored column.
      const int x = flip ? nw - 1 - x0 : x0;
      int sx = x, sy = y;
      switch (quarter) {
        // For one quarter turn clockwise, output (x,y) takes source (y, h-1-x). With h=30, output
        // (0,0) takes source (0,29), so the bottom-left pixel moves to the top-left.
        case 1: sx = y, sy = h - 1 - x; break;
        case 2: sx = w - 1 - x, sy = h - 1 - y; break;
        case 3: sx = w - 1 - y, sy = x; break;
      }
      dst[size_t(y) * ds + x0] = src[size_t(sy) * ss + sx];
    }
  }
  cairo_surface_mark_dirty(turned);
  // The old pixels are freed here, so the bitmap must not be locked across this call.
  cairo_surface_destroy(b->surface);
  b->surface = turned;
  // The resolutions follow their axes through a quarter turn.
  if (quarter % 2) std::swap(b->dpiX, b->dpiY);
  return Ok;
}

Status CairoGdiPlus::GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, UINT flags, PixelFormat format,
                                        BitmapData* data) {
  auto* b = As<BitmapImpl>(bitmap);
  if (!b || !data) return InvalidParameter;
  // A null rectangle locks the whole bitmap.
  const Rect r = rect ? *rect : Rect{0, 0, b->Width(), b->Height()};
  if (r.X < 0 || r.Y < 0 || r.Width <= 0 || r.Height <= 0 || r.X + r.Width > b->Width() ||
      r.Y + r.Height > b->Height()) {
    return InvalidParameter;
  }
  // Only the stored premultiplied layout is handed out, so Scan0 points straight into the surface
  // and nothing is copied.
  if (format != PixelFormat32bppPARGB) return NotImplemented;
  cairo_surface_flush(b->surface);
  const int stride = cairo_image_surface_get_stride(b->surface);
  data->Width = UINT(r.Width);
  data->Height = UINT(r.Height);
  data->Stride = stride;
  data->PixelFormat = format;
  // Scan0 starts at the rectangle's corner. Stride is the whole surface's stride, so the locked
  // rows are that far apart.
  data->Scan0 = cairo_image_surface_get_data(b->surface) + size_t(r.Y) * stride + size_t(r.X) * 4;
  // The lock flags are kept so that unlocking knows whether the caller may have written.
  data->Reserved = flags;
  return Ok;
}

Status CairoGdiPlus::GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* data) {
  auto* b = As<BitmapImpl>(bitmap);
  if (!b || !data) return InvalidParameter;
  // Only a write lock marks the surface dirty, so cairo rereads the pixels.
  if (data->Reserved & ImageLockModeWrite) cairo_surface_mark_dirty(b->surface);
  return Ok;
}

Status CairoGdiPlus::GdipGetImageThumbnail(GpImage* image, UINT width, UINT height, GpImage** thumbnail, void*, void*) {
  auto* b = As<BitmapImpl>(image);
  if (!b || !thumbnail || width == 0 || height == 0 || width > 32767 || height > 32767) return InvalidParameter;
  cairo_surface_t* surface = NewSurface(int(width), int(height));
  if (!surface) return OutOfMemory;
  auto* thumb = new BitmapImpl(surface);
  // The whole image is stretched into width x height with high-quality filtering, ignoring its
  // aspect ratio.
  GraphicsImpl g(surface);
  g.interpolation = InterpolationModeHighQuality;
  DrawSurface(g, b->surface, {0, 0, REAL(width), REAL(height)}, {0, 0, REAL(b->Width()), REAL(b->Height())}, 1);
  *thumbnail = thumb;
  return Ok;
}

Status CairoGdiPlus::GdipDisposeImage(GpImage* image) { return DeleteAs<BitmapImpl>(image); }

// Drawn at its physical size: its pixels times the target's resolution over its own.
Status CairoGdiPlus::GdipDrawImage(GpGraphics* graphics, GpImage* image, REAL x, REAL y) {
  auto* g = As<GraphicsImpl>(graphics);
  auto* b = As<BitmapImpl>(image);
  if (!g || !b) return InvalidParameter;
  // For example, a 300-pixel image at 300 dpi on a 96 dpi graphics is drawn 96 units wide.
  return GdipDrawImageRect(graphics, image, x, y, b->Width() * g->dpiX / b->dpiX, b->Height() * g->dpiY / b->dpiY);
}

Status CairoGdiPlus::GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width, REAL height) {
  auto* g = As<GraphicsImpl>(graphics);
  auto* b = As<BitmapImpl>(image);
  if (!g || !b) return InvalidParameter;
  return DrawSurface(*g, b->surface, {x, y, width, height}, {0, 0, REAL(b->Width()), REAL(b->Height())}, 1);
}

Status CairoGdiPlus::GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width, INT height) {
  return GdipDrawImageRect(graphics, image, REAL(x), REAL(y), REAL(width), REAL(height));
}

Status CairoGdiPlus::GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dstX, REAL dstY, REAL dstWidth,
                                           REAL dstHeight, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight,
                                           Unit srcUnit, const GpImageAttributes* attributes, void*, void*) {
  auto* g = As<GraphicsImpl>(graphics);
  auto* b = As<BitmapImpl>(image);
  auto* attrs = attributes ? As<AttributesImpl>(attributes) : nullptr;
  // Attributes that are given but are not image attributes are refused.
  if (!g || !b || (attributes && !attrs)) return InvalidParameter;
  if (srcUnit != UnitPixel) return NotImplemented;
  // Of the attributes, only the alpha is applied.
  return DrawSurface(*g, b->surface, {dstX, dstY, dstWidth, dstHeight}, {srcX, srcY, srcWidth, srcHeight},
                     attrs ? attrs->alpha : 1.0);
}

Status CairoGdiPlus::GdipCreateImageAttributes(GpImageAttributes** attributes) {
  if (!attributes) return InvalidParameter;
  *attributes = new AttributesImpl;
  return Ok;
}

Status CairoGdiPlus::GdipSetImageAttributesColorMatrix(GpImageAttributes* attributes, ColorAdjustType, BOOL enable,
                                                       const ColorMatrix* matrix, const ColorMatrix*,
                                                       ColorMatrixFlags) {
  auto* a = As<AttributesImpl>(attributes);
  if (!a || (enable && !matrix)) return InvalidParameter;
  if (!enable) {
    a->alpha = 1;
    return Ok;
  }
  // Only a matrix that is the identity except for m[3][3], the alpha factor, is accepted; all
  // others give NotImplemented.
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 5; ++c) {
      if (r == 3 && c == 3) continue;
      if (matrix->m[r][c] != (r == c ? 1.0f : 0.0f)) return NotImplemented;
    }
  }
  // The alpha factor is clamped, so 1.5 draws fully opaque and 0.5 draws at half alpha.
  a->alpha = std::clamp<double>(matrix->m[3][3], 0.0, 1.0);
  return Ok;
}

Status CairoGdiPlus::GdipDisposeImageAttributes(GpImageAttributes* attributes) {
  return DeleteAs<AttributesImpl>(attributes);
}

Status CairoGdiPlus::GdipGetImageEncodersSize(UINT* count, UINT* size) {
  if (!count || !size) return InvalidParameter;
  size_t bytes = 0;
  // Each encoder takes one record plus its strings, matching the layout GdipGetImageEncoders
  // writes.
  for (const Encoder& e : kEncoders) bytes += sizeof(ImageCodecInfo) + StringBytes(e);
  *count = UINT(std::size(kEncoders));
  *size = UINT(bytes);
  return Ok;
}

Status CairoGdiPlus::GdipGetImageEncoders(UINT count, UINT size, ImageCodecInfo* encoders) {
  UINT needCount = 0, needSize = 0;
  GdipGetImageEncodersSize(&needCount, &needSize);
  // The count has to match exactly, while the size may be larger than needed.
  if (!encoders || count != needCount || size < needSize) return InvalidParameter;
  // The strings are written right after the count records inside the caller's buffer, so the
  // returned pointers point into that buffer.
  auto* text = reinterpret_cast<char16_t*>(encoders + count);
  auto place = [&text](const char16_t* s) {
    const size_t n = Units(s);
    std::copy(s, s + n, text);
    const char16_t* placed = text;
    text += n;
    return placed;
  };
  for (UINT i = 0; i < count; ++i) {
    const Encoder& e = kEncoders[i];
    ImageCodecInfo& info = encoders[i];
    info.Clsid = e.clsid;
    info.FormatID = e.clsid;
    info.CodecName = place(e.name);
    info.FilenameExtension = place(e.extensions);
    info.MimeType = place(e.mime);
    info.FormatDescription = place(u"");
    info.Flags = 0;
    info.Version = 1;
  }
  return Ok;
}

Status CairoGdiPlus::GdipSaveImageToFile(GpImage* image, const WCHAR* fileName, const CLSID* encoder,
                                         const EncoderParameters* params) {
  auto* b = As<BitmapImpl>(image);
  if (!b || !fileName) return InvalidParameter;
  std::vector<std::uint8_t> bytes;
  // Encoding finishes before the file is opened, so a failed encode leaves the file as it was.
  if (Status s = Encode(*b, encoder, params, bytes); s != Ok) return s;
  try {
    rtl::WriteFileBytes(Utf8(fileName, -1), bytes.data(), bytes.size());
  } catch (const rtl::EStreamError&) {
    return Win32Error;
  }
  return Ok;
}

Status CairoGdiPlus::GdipSaveImageToStream(GpImage* image, IStream* stream, const CLSID* encoder,
                                           const EncoderParameters* params) {
  auto* b = As<BitmapImpl>(image);
  if (!b || !stream) return InvalidParameter;
  std::vector<std::uint8_t> bytes;
  if (Status s = Encode(*b, encoder, params, bytes); s != Ok) return s;
  size_t done = 0;
  while (done < bytes.size()) {
    // Chunks of at most 1 MiB keep each count within UINT. A short write continues where it
    // stopped, and a write of zero bytes fails rather than looping forever.
    const UINT chunk = UINT(std::min<size_t>(bytes.size() - done, 1u << 20));
    UINT written = 0;
    if (stream->Write(bytes.data() + done, chunk, &written) != S_OK || written == 0) return Win32Error;
    done += written;
  }
  return Ok;
}

}  // namespace gdip::cairo_impl
