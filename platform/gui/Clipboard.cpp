/*
 * Provides the clipboard through GTK's CLIPBOARD selection, converting text between UTF-16 and
 * UTF-8 and pictures between pixbufs and 32-bit bitmaps. Clipboard returns the object set by
 * SetClipboard when there is one, else one GTK-backed instance made on first use.
 */
#include "platform/gui/Clipboard.h"

#include <gtk/gtk.h>

#include "platform/gdiplus/CairoHandles.h"
#include "platform/gui/GuiInit.h"
#include "platform/gui/PicturePixbuf.h"
#include "platform/rtl/TextConvert.h"

namespace gui {
namespace {

// Copies a pixbuf of 3 or 4 channels into blue, green, red, alpha order with premultiplied colour;
// a pixbuf without alpha counts as opaque (255).
void PictureFromPixbuf(GdkPixbuf* pixbuf, rtl::TBitmap& picture) {
  const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
  picture.SetPixelFormat(rtl::TPixelFormat::pf32bit);
  picture.SetSize(w, h);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* out = picture.ScanLine(y);
    for (int x = 0; x < w; ++x, out += 4) {
      // Rows are addressed by the row stride, which can exceed width times channels.
      const guchar* rgba = pixels + std::size_t(y) * stride + std::size_t(x) * channels;
      const std::uint8_t a = alpha ? rgba[3] : 255;
      out[0] = rtl::PremultiplyChannel(rgba[2], a);
      out[1] = rtl::PremultiplyChannel(rgba[1], a);
      out[2] = rtl::PremultiplyChannel(rgba[0], a);
      out[3] = a;
    }
  }
}

class TGtkClipboard final : public IClipboard {
 public:
  bool HasText() override {
    // GTK's wait calls run a nested main loop. Any read started from inside that loop finds busy_
    // set and returns empty instead of waiting again.
    if (busy_ || !InitGui()) return false;
    Busy guard(busy_);
    return gtk_clipboard_wait_is_text_available(Board());
  }
  rtl::WideString AsText() override {
    if (busy_ || !InitGui()) return {};
    Busy guard(busy_);
    gchar* text = gtk_clipboard_wait_for_text(Board());
    if (!text) return {};
    rtl::WideString result = rtl::Utf8ToUtf16(text);
    g_free(text);
    return result;
  }
  void SetAsText(const rtl::WideString& text) override {
    if (!InitGui()) return;
    const std::string utf8 = rtl::Utf16ToUtf8(text);
    gtk_clipboard_set_text(Board(), utf8.data(), static_cast<gint>(utf8.size()));
  }
  bool GetPicture(rtl::TBitmap& picture) override {
    if (busy_ || !InitGui()) return false;
    Busy guard(busy_);
    TPixbuf image(gtk_clipboard_wait_for_image(Board()));
    if (!image) return false;
    PictureFromPixbuf(image.get(), picture);
    return true;
  }
  void SetPicture(const rtl::TBitmap& picture) override {
    if (!InitGui()) return;
    if (TPixbuf image = PixbufFromPicture(picture)) gtk_clipboard_set_image(Board(), image.get());
  }

 private:
  // Sets the flag for a scope and clears it on leaving, also when an exception leaves.
  struct Busy {
    explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
    ~Busy() { flag_ = false; }
    bool& flag_;
  };
  static GtkClipboard* Board() { return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }
  bool busy_ = false;
};

IClipboard* g_clipboard = nullptr;

}  // namespace

IClipboard& Clipboard() {
  static TGtkClipboard real;
  // A clipboard set through SetClipboard takes the place of the GTK one until it is set back to
  // null.
  return g_clipboard ? *g_clipboard : real;
}

void SetClipboard(IClipboard* clipboard) { g_clipboard = clipboard; }

}  // namespace gui
