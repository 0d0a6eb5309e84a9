#include "platform/gdiplus/PictureDecoder.h"

#include <fstream>

#include "platform/rtl/Graphics.h"
#include "platform/rtl/Handle.h"

namespace gdip {
namespace {

// A loader that stops at a size over the bound; fed with Write, then Close.
class BoundedLoader : rtl::TNonCopyable {
 public:
  BoundedLoader() : loader_(gdk_pixbuf_loader_new()) {
    g_signal_connect(loader_.get(), "size-prepared", G_CALLBACK(&BoundedLoader::SizePrepared), this);
  }

  // False once the loader has failed or stopped: more bytes are of no use.
  bool Write(const std::uint8_t* data, std::size_t size) {
    written_ = written_ && gdk_pixbuf_loader_write(loader_.get(), data, size, nullptr);
    return written_;
  }

  TDecodedPicture Close() {
    const bool closed = gdk_pixbuf_loader_close(loader_.get(), nullptr);
    TDecodedPicture picture;
    // The SVG loader still hands out a picture of one pixel after a refusal.
    GdkPixbuf* pixbuf = written_ && closed && !refused_ ? gdk_pixbuf_loader_get_pixbuf(loader_.get()) : nullptr;
    if (!pixbuf) return picture;
    picture.pixbuf.reset(GDK_PIXBUF(g_object_ref(pixbuf)));
    if (GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader_.get())) {
      gchar* name = gdk_pixbuf_format_get_name(format);
      picture.format = name ? name : "";
      g_free(name);
    }
    return picture;
  }

 private:
  static void SizePrepared(GdkPixbufLoader* loader, gint width, gint height, gpointer self) {
    if (rtl::WithinPicturePixelLimit(width, height)) return;
    static_cast<BoundedLoader*>(self)->refused_ = true;
    gdk_pixbuf_loader_set_size(loader, 0, 0);  // the loader stops before allocating
  }

  GObjectPtr<GdkPixbufLoader> loader_;
  bool written_ = true;
  bool refused_ = false;
};

}  // namespace

TDecodedPicture DecodePicture(const std::uint8_t* data, std::size_t size) {
  BoundedLoader loader;
  loader.Write(data, size);
  return loader.Close();
}

TDecodedPicture DecodePictureFile(const std::string& fileName) {
  std::ifstream file(fileName, std::ios::binary);
  if (!file) return {};
  BoundedLoader loader;
  char piece[65536];
  bool wanted = true;
  while (wanted && file.read(piece, sizeof piece).gcount() > 0)
    wanted = loader.Write(reinterpret_cast<const std::uint8_t*>(piece), std::size_t(file.gcount()));
  TDecodedPicture picture = loader.Close();
  if (file.bad()) return {};
  return picture;
}

}  // namespace gdip
