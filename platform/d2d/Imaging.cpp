// Decoding, scaling, conversion and encoding over gdk-pixbuf.
#include "platform/d2d/Imaging.h"

#include <algorithm>

#include "platform/gdiplus/GifWriter.h"
#include "platform/gdiplus/PictureDecoder.h"

namespace d2d {

namespace {

// Packs one pixbuf pixel (bytes R, G, B and, with alpha, A) into a premultiplied ARGB word,
// rounding each colour times a/255 to nearest. For example, R=200 with A=128 gives
// (200*128+127)/255 = 100. Without alpha the pixel is opaque and its colours pass unchanged.
std::uint32_t Premultiply(const guchar* p, bool alpha) {
  const std::uint32_t a = alpha ? p[3] : 255;
  auto scale = [a](guchar c) { return (std::uint32_t(c) * a + 127) / 255; };
  return a << 24 | scale(p[0]) << 16 | scale(p[1]) << 8 | scale(p[2]);
}

// Reverses the premultiply as c*255/a rounded to nearest, for example c=100, a=128 gives
// (25500+64)/128 = 199. The result is capped at 255 so a colour above its alpha still fits a byte,
// and a fully transparent pixel yields 0.
guchar Unpremultiply(std::uint32_t c, std::uint32_t a) {
  return a == 0 ? 0 : guchar(std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
}

// A pixbuf of the pixels: straight RGBA, or RGB as drawn over black.
GdkPixbuf* ToPixbuf(const std::uint32_t* pixels, SizeU size, bool keepAlpha) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, keepAlpha, 8, int(size.width),
                                     int(size.height));
  if (!pixbuf) return nullptr;
  // The pixbuf may pad its rows, so output rows are addressed by its stride, while the source
  // words are read tightly packed at width words per row.
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  guchar* rows = gdk_pixbuf_get_pixels(pixbuf);
  for (std::uint32_t y = 0; y < size.height; ++y) {
    guchar* out = rows + std::size_t(y) * stride;
    for (std::uint32_t x = 0; x < size.width; ++x) {
      const std::uint32_t c = pixels[std::size_t(y) * size.width + x], a = c >> 24;
      const std::uint32_t channels[3] = {(c >> 16) & 255, (c >> 8) & 255, c & 255};
      for (std::uint32_t channel : channels)
        *out++ = keepAlpha ? Unpremultiply(channel, a) : guchar(channel);
      if (keepAlpha) *out++ = guchar(a);
    }
  }
  return pixbuf;
}

std::unique_ptr<BitmapFrame> FrameOf(gdip::TDecodedPicture picture) {
  // The decoded pixbuf's reference passes to the frame, which releases it; a picture no loader
  // read gives nullptr.
  return picture.pixbuf ? std::make_unique<BitmapFrame>(picture.pixbuf.release()) : nullptr;
}

}  // namespace

SizeU BitmapFrame::GetSize() const {
  return {std::uint32_t(gdk_pixbuf_get_width(pixbuf_.get())),
          std::uint32_t(gdk_pixbuf_get_height(pixbuf_.get()))};
}

std::unique_ptr<BitmapFrame> BitmapFrame::Scale(SizeU size) const {
  if (size.width == 0 || size.height == 0) return nullptr;
  GdkPixbuf* scaled = gdk_pixbuf_scale_simple(pixbuf_.get(), int(size.width), int(size.height),
                                              GDK_INTERP_BILINEAR);
  return scaled ? std::make_unique<BitmapFrame>(scaled) : nullptr;
}

bool BitmapFrame::ConvertToPBGRA(Bitmap& out) const {
  // Only 8-bit RGB pixbufs are read; for any other layout out is left untouched and false is
  // returned.
  if (gdk_pixbuf_get_colorspace(pixbuf_.get()) != GDK_COLORSPACE_RGB ||
      gdk_pixbuf_get_bits_per_sample(pixbuf_.get()) != 8)
    return false;
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf_.get());
  // The channel count is the byte step between pixels; Premultiply reads the fourth byte only when
  // the pixbuf has alpha.
  const int channels = gdk_pixbuf_get_n_channels(pixbuf_.get());
  const int stride = gdk_pixbuf_get_rowstride(pixbuf_.get());
  const guchar* rows = gdk_pixbuf_read_pixels(pixbuf_.get());
  out.size = GetSize();
  out.pixels.resize(std::size_t(out.size.width) * out.size.height);
  for (std::uint32_t y = 0; y < out.size.height; ++y)
    for (std::uint32_t x = 0; x < out.size.width; ++x)
      out.pixels[std::size_t(y) * out.size.width + x] =
          Premultiply(rows + std::size_t(y) * stride + std::size_t(x) * channels, alpha);
  return true;
}

std::unique_ptr<BitmapFrame> DecodeFile(const std::string& fileName) {
  return FrameOf(gdip::DecodePictureFile(fileName));
}

std::unique_ptr<BitmapFrame> DecodeMemory(const std::uint8_t* data, std::size_t size) {
  return FrameOf(gdip::DecodePicture(data, size));
}

// Every container except WMP has a writer.
bool HasEncoder(ContainerFormat format) { return format != ContainerFormat::Wmp; }

std::vector<std::uint8_t> Encode(ContainerFormat format, const std::uint32_t* pixels, SizeU size) {
  if (!HasEncoder(format) || !pixels || size.width == 0 || size.height == 0) return {};
  // GIF goes to the own writer with the premultiplied words as given.
  if (format == ContainerFormat::Gif)
    return gdip::EncodeGif(pixels, int(size.width), int(size.height));
  // Gif and Wmp have already returned, so only Png reaches the final "png" branch.
  const char* type = format == ContainerFormat::Bmp    ? "bmp"
                     : format == ContainerFormat::Jpeg ? "jpeg"
                     : format == ContainerFormat::Tiff ? "tiff"
                                                       : "png";
  // Only png and tiff keep transparency; bmp and jpeg receive the colours flattened onto black by
  // ToPixbuf.
  const bool alpha = format == ContainerFormat::Png || format == ContainerFormat::Tiff;
  GdkPixbuf* pixbuf = ToPixbuf(pixels, size, alpha);
  if (!pixbuf) return {};
  gchar* buffer = nullptr;
  gsize length = 0;
  std::vector<std::uint8_t> bytes;
  if (gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &length, type, nullptr, nullptr))
    bytes.assign(reinterpret_cast<std::uint8_t*>(buffer),
                 reinterpret_cast<std::uint8_t*>(buffer) + length);
  // g_free ignores a null pointer, so the buffer is released whether or not saving succeeded; a
  // failed save returns the empty vector.
  g_free(buffer);
  g_object_unref(pixbuf);
  return bytes;
}

}  // namespace d2d
