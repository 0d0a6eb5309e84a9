#include "platform/gdiplus/PictureDecoder.h"

#include <algorithm>
#include <fstream>

#include "platform/rtl/Graphics.h"
#include "platform/rtl/Handle.h"

namespace gdip {
namespace {

// The most bytes a loader is fed before the picture's size is known. A
// raster header names it in its first bytes; a loader that learns it only at
// the end (SVG's) holds and parses every byte first, at many times their
// size in memory.
constexpr std::size_t kBytesBeforeSize = std::size_t{4} << 20;

// The bytes a loader is fed at a time.
constexpr std::size_t kPiece = 65536;

// A loader that stops at a size over the bound, and at more bytes than
// kBytesBeforeSize before it knows the size; fed with Write, then Close.
class BoundedLoader : rtl::TNonCopyable {
 public:
  BoundedLoader() : loader_(gdk_pixbuf_loader_new()) {
    g_signal_connect(loader_.get(), "size-prepared", G_CALLBACK(&BoundedLoader::SizePrepared), this);
  }

  // False once the loader has failed or stopped: more bytes are of no use.
  bool Write(const std::uint8_t* data, std::size_t size) {
    if (!sized_ && fed_ + size > kBytesBeforeSize) refused_ = true;
    written_ = written_ && !refused_ && gdk_pixbuf_loader_write(loader_.get(), data, size, nullptr);
    fed_ += size;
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
    auto& bounded = *static_cast<BoundedLoader*>(self);
    bounded.sized_ = true;
    if (rtl::WithinPicturePixelLimit(width, height)) return;
    bounded.refused_ = true;
    gdk_pixbuf_loader_set_size(loader, 0, 0);  // the loader stops before allocating
  }

  GObjectPtr<GdkPixbufLoader> loader_;
  std::size_t fed_ = 0;
  bool sized_ = false;
  bool written_ = true;
  bool refused_ = false;
};

}  // namespace

TDecodedPicture DecodePicture(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  return DecodePictureFrom([&](std::uint8_t* into, std::size_t most) {
    const std::size_t count = std::min(most, size - at);
    std::copy_n(data + at, count, into);
    at += count;
    return std::optional<std::size_t>(count);
  });
}

TDecodedPicture DecodePictureFrom(const TPictureReader& read) {
  BoundedLoader loader;
  std::uint8_t piece[kPiece];
  for (bool wanted = true; wanted;) {
    const std::optional<std::size_t> got = read(piece, sizeof piece);
    if (!got) return {};
    if (*got == 0) break;
    wanted = loader.Write(piece, *got);
  }
  return loader.Close();
}

TDecodedPicture DecodePictureFile(const std::string& fileName) {
  std::ifstream file(fileName, std::ios::binary);
  if (!file) return {};
  return DecodePictureFrom([&file](std::uint8_t* into, std::size_t size) -> std::optional<std::size_t> {
    file.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(size));
    if (file.bad()) return std::nullopt;
    return static_cast<std::size_t>(file.gcount());
  });
}

}  // namespace gdip
