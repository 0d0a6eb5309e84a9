/*
 * Copies a class-library bitmap into a new RGBA GdkPixbuf, converting any non-32-bit picture to
 * 24-bit first and writing opaque alpha for it.
 */
#include "platform/gui/PicturePixbuf.h"

#include <cstddef>
#include <cstdint>

namespace gui {

TPixbuf PixbufFromPicture(const rtl::TBitmap& picture) {
  rtl::TBitmap source(picture);
  const bool alpha = source.PixelFormat() == rtl::TPixelFormat::pf32bit;
  // The conversion works on `source`, so the loop below only ever sees 4-byte or 3-byte pixels.
  if (!alpha) source.SetPixelFormat(rtl::TPixelFormat::pf24bit);
  if (source.Width() <= 0 || source.Height() <= 0) return nullptr;
  TPixbuf pixbuf(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, source.Width(), source.Height()));
  if (!pixbuf) return nullptr;
  const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf.get());
  for (int y = 0; y < source.Height(); ++y) {
    const std::uint8_t* in = source.ScanLine(y);
    for (int x = 0; x < source.Width(); ++x, in += alpha ? 4 : 3) {
      // The row offset uses the pixbuf's rowstride rather than width times 4. The source bytes
      // come in blue, green, red order and are swapped into red, green, blue here.
      guchar* rgba = pixels + std::size_t(y) * stride + std::size_t(x) * 4;
      const std::uint8_t a = alpha ? in[3] : 255;
      rgba[0] = rtl::UnpremultiplyChannel(in[2], a);
      rgba[1] = rtl::UnpremultiplyChannel(in[1], a);
      rgba[2] = rtl::UnpremultiplyChannel(in[0], a);
      rgba[3] = a;
    }
  }
  return pixbuf;
}

}  // namespace gui
