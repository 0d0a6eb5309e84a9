#include "platform/gdiplus/PictureDecoder.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string_view>

#include "platform/gdiplus/GifFirstImage.h"
#include "platform/gdiplus/IconDirectory.h"
#include "platform/rtl/Graphics.h"
#include "platform/rtl/Handle.h"
#include "platform/rtl/Jpeg.h"
#include "platform/rtl/PictureAllowance.h"

namespace gdip {
namespace {

// The most bytes a loader is fed before the picture's size is known. A
// raster header names it in its first bytes; a loader that learns it only at
// the end (TIFF's) holds every byte first.
constexpr std::size_t kBytesBeforeSize = std::size_t{4} << 20;

// The bytes a loader is fed at a time; until it has told the picture's size,
// a slice of them: a loader told that its size is not decoded still decodes
// what it was given (a PNG's rows, which a few KB of its data make megabytes
// of).
constexpr std::size_t kPiece = 65536;
constexpr std::size_t kSliceBeforeSize = 1024;

// The formats read, by the bytes a file of each begins with.
struct Signature {
  const char* format;  // gdk-pixbuf's name of the loader
  std::string_view bytes;
};
constexpr Signature kSignatures[] = {
    {"png", std::string_view("\x89PNG\r\n\x1A\n", 8)},
    {"jpeg", std::string_view("\xFF\xD8", 2)},
    {"gif", std::string_view("GIF8", 4)},
    {"bmp", std::string_view("BM", 2)},
    {"tiff", std::string_view("II*\0", 4)},
    {"tiff", std::string_view("MM\0*", 4)},
    {"ico", std::string_view("\0\0\1\0", 4)},
};
// The signatures and, for a BMP, its headers up to the count of its colours.
constexpr std::size_t kSignatureBytes = 50;

std::uint32_t LittleEndian32(const std::uint8_t* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t(bytes[3]) << 24;
}

// Whether a BMP's headers are such that its loader may read them: it
// reserves as many bytes as they say its second header, its whole head (up
// to the pixels) and its colour table take, before it reads them. The
// second header has one of the sizes its versions have; the pixels start
// within the bytes a loader is fed before the size is known; the colour
// table holds at most 256 colours (the loader takes a count past 2^31 for a
// negative one, which its own check lets through).
bool BmpHeadersReadable(const std::uint8_t* bytes, std::size_t size) {
  if (size < 18) return false;
  const std::uint32_t header = LittleEndian32(bytes + 14);
  const bool known = header == 12 || header == 16 || header == 40 || header == 52 || header == 56 || header == 64 ||
                     header == 108 || header == 124;
  const bool colourCount = header >= 40;  // the smaller headers have none
  if (colourCount && (size < 50 || LittleEndian32(bytes + 46) > 256)) return false;
  return known && LittleEndian32(bytes + 10) <= kBytesBeforeSize;
}

// The format whose signature the bytes begin with; nullptr for none.
const char* FormatOf(const std::uint8_t* bytes, std::size_t size) {
  for (const Signature& s : kSignatures) {
    if (size >= s.bytes.size() && std::memcmp(bytes, s.bytes.data(), s.bytes.size()) == 0)
      return std::string_view(s.format) != "bmp" || BmpHeadersReadable(bytes, size) ? s.format : nullptr;
  }
  return nullptr;
}

struct Size {
  std::int64_t width, height;
};

// A picture of `size` fitted into the box, or kept when it fits.
Size Fitted(Size size, TPictureBox box) {
  if (box.width <= 0 || box.height <= 0 || (size.width <= box.width && size.height <= box.height)) return size;
  if (box.width * size.height <= box.height * size.width)  // the width is what limits it
    return {box.width, std::max<std::int64_t>(1, size.height * box.width / size.width)};
  return {std::max<std::int64_t>(1, size.width * box.height / size.height), box.height};
}

// The size a picture of width x height is decoded at: within the pixel
// limit, at `reduction` (the one that brings it within, 0 for none), and
// fitted into the box; nothing when it is not decoded.
std::optional<Size> DecodedSize(int reduction, int width, int height, TPictureBox box) {
  if (reduction == 0 || width <= 0 || height <= 0) return std::nullopt;
  const Size reduced{rtl::ReducedSide(width, reduction), rtl::ReducedSide(height, reduction)};
  const Size fitted = Fitted({width, height}, box);
  // Neither side over the reduced one: the JPEG loader decodes at the
  // smallest scale libjpeg has that still covers the size asked for (then
  // scales it down), so a side one pixel over would cost a decode at twice.
  return Size{std::min(fitted.width, reduced.width), std::min(fitted.height, reduced.height)};
}

// A loader of one format that stops at a size it does not decode, and at
// more bytes than kBytesBeforeSize before it knows the size; a GIF's is fed
// no further than its first image (GifFirstImage), an icon's not at all
// once its directory places an image past those bytes (IconDirectory). Fed
// with Write, then Close.
class BoundedLoader : rtl::TNonCopyable {
 public:
  BoundedLoader(const char* format, TPictureBox box)
      : loader_(gdk_pixbuf_loader_new_with_type(format, nullptr)), format_(format), box_(box) {
    if (loader_)
      g_signal_connect(loader_.get(), "size-prepared", G_CALLBACK(&BoundedLoader::SizePrepared), this);
    else
      written_ = false;
    if (format_ == "gif") gif_.emplace();
    if (format_ == "ico") icon_.emplace(kBytesBeforeSize);
  }

  bool Sized() const { return sized_; }

  // False once the loader has failed or stopped, or has all the bytes it
  // decodes: more bytes are of no use.
  bool Write(const std::uint8_t* data, std::size_t size) {
    if (icon_ && !icon_->Take(data, size)) refused_ = true;
    if (!gif_) return Feed(data, size);
    const bool fed = Feed(data, gif_->Before(data, size));
    refused_ = refused_ || gif_->Refused();
    if (!gif_->Ended()) return fed && !refused_;
    Feed(&GifFirstImage::kTrailer, 1);
    return false;
  }

  TDecodedPicture Close() {
    if (!loader_) return {};
    const bool closed = gdk_pixbuf_loader_close(loader_.get(), nullptr);
    TDecodedPicture picture;
    GdkPixbuf* pixbuf = written_ && closed && !refused_ ? gdk_pixbuf_loader_get_pixbuf(loader_.get()) : nullptr;
    if (!pixbuf) return picture;
    picture.pixbuf.reset(GDK_PIXBUF(g_object_ref(pixbuf)));
    picture.format = format_;
    return picture;
  }

 private:
  bool Feed(const std::uint8_t* data, std::size_t size) {
    if (!sized_ && fed_ + size > kBytesBeforeSize) refused_ = true;
    written_ = written_ && !refused_ && gdk_pixbuf_loader_write(loader_.get(), data, size, nullptr);
    fed_ += size;
    return written_;
  }

  // The loader decodes the picture whole, then scales it into the box: its
  // pixels are taken from the allowance the decode runs under.
  static void SizePrepared(GdkPixbufLoader* loader, gint width, gint height, gpointer self) {
    auto& bounded = *static_cast<BoundedLoader*>(self);
    const bool first = !bounded.sized_;
    bounded.sized_ = true;
    std::optional<Size> size =
        DecodedSize(rtl::WithinPicturePixelLimit(width, height) ? 1 : 0, width, height, bounded.box_);
    if (size && first && !rtl::TakePicturePixels(std::uint64_t(width) * std::uint64_t(height))) size.reset();
    if (!size) {
      bounded.refused_ = true;
      gdk_pixbuf_loader_set_size(loader, 0, 0);  // the loader stops before allocating
    } else if (size->width != width || size->height != height) {
      gdk_pixbuf_loader_set_size(loader, int(size->width), int(size->height));
    }
  }

  GObjectPtr<GdkPixbufLoader> loader_;
  std::string format_;
  TPictureBox box_;
  std::optional<GifFirstImage> gif_;
  std::optional<IconDirectory> icon_;
  std::size_t fed_ = 0;
  bool sized_ = false;
  bool written_ = true;
  bool refused_ = false;
};

// The smallest libjpeg reduction, 1/1 to 1/8, at which a picture of `size`
// still covers `wanted` (as gdk-pixbuf's JPEG loader picks it).
int ReductionCovering(Size size, Size wanted) {
  int reduction = 8;
  while (reduction > 1 && (rtl::ReducedSide(size.width, reduction) < wanted.width ||
                           rtl::ReducedSide(size.height, reduction) < wanted.height))
    reduction /= 2;
  return reduction;
}

void SetResolution(GdkPixbuf* pixbuf, const rtl::TJPEGHeader& header) {
  if (header.DpiX <= 0 || header.DpiY <= 0) return;
  gdk_pixbuf_set_option(pixbuf, "x-dpi", std::to_string(header.DpiX).c_str());
  gdk_pixbuf_set_option(pixbuf, "y-dpi", std::to_string(header.DpiY).c_str());
}

// The bytes of a picture whose first `held` are at `first` and the rest come
// from `read`; none past kBytesBeforeSize while `sized` is false.
rtl::TJpegReader BytesOnFrom(const std::uint8_t* first, std::size_t held, const TPictureReader& read,
                             const bool& sized) {
  return [first, held, &read, &sized, delivered = std::size_t{0}](
             std::uint8_t* into, std::size_t size) mutable -> std::optional<std::size_t> {
    if (!sized && delivered >= kBytesBeforeSize) return std::nullopt;
    std::optional<std::size_t> got = std::min(size, held - std::min(held, delivered));
    if (*got > 0)
      std::copy_n(first + delivered, *got, into);
    else
      got = read(into, size);
    if (got) delivered += *got;
    return got;
  };
}

// A picture of `told` decoded at the reduction that covers `wanted`: the
// pixbuf its rows are decoded into, its pixels taken from the allowance the
// decode runs under; no rows when they are not to be had.
rtl::TJpegRows RowsCovering(const rtl::TJPEGHeader& told, Size wanted, GObjectPtr<GdkPixbuf>& pixbuf) {
  const int reduction = ReductionCovering({told.Width, told.Height}, wanted);
  const Size decoded{rtl::ReducedSide(told.Width, reduction), rtl::ReducedSide(told.Height, reduction)};
  if (!rtl::TakePicturePixels(std::uint64_t(decoded.width) * std::uint64_t(decoded.height))) return {};
  pixbuf.reset(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, int(decoded.width), int(decoded.height)));
  if (!pixbuf) return {};
  return {reduction, gdk_pixbuf_get_pixels(pixbuf.get()), std::size_t(gdk_pixbuf_get_rowstride(pixbuf.get()))};
}

// A JPEG, whose first `held` bytes are read and the rest come from `read`:
// decoded by libjpeg within its bounds (rtl::DecodeJpeg) at the size
// DecodedSize gives, shrunk by libjpeg to the reduction that covers it and
// scaled the rest of the way as gdk-pixbuf's loader scales.
TDecodedPicture DecodeJpegPicture(const std::uint8_t* first, std::size_t held, const TPictureReader& read,
                                  TPictureBox box) {
  bool sized = false;
  GObjectPtr<GdkPixbuf> pixbuf;
  Size wanted{};
  rtl::TJPEGHeader header;
  try {
    header = rtl::DecodeJpeg(BytesOnFrom(first, held, read, sized), [&](const rtl::TJPEGHeader& told) {
      sized = true;
      const std::optional<Size> size = DecodedSize(rtl::ReductionWithinLimit(told), told.Width, told.Height, box);
      if (!size) return rtl::TJpegRows{};
      wanted = *size;
      return RowsCovering(told, wanted, pixbuf);
    });
  } catch (const rtl::EJPEG&) {
    return {};
  }
  if (pixbuf && (gdk_pixbuf_get_width(pixbuf.get()) != wanted.width ||
                 gdk_pixbuf_get_height(pixbuf.get()) != wanted.height))
    pixbuf.reset(gdk_pixbuf_scale_simple(pixbuf.get(), int(wanted.width), int(wanted.height), GDK_INTERP_BILINEAR));
  if (!pixbuf) return {};
  SetResolution(pixbuf.get(), header);
  return {std::move(pixbuf), "jpeg"};
}

}  // namespace

TDecodedPicture DecodePicture(const std::uint8_t* data, std::size_t size, TPictureBox box) {
  std::size_t at = 0;
  return DecodePictureFrom(
      [&](std::uint8_t* into, std::size_t most) {
        const std::size_t count = std::min(most, size - at);
        std::copy_n(data + at, count, into);
        at += count;
        return std::optional<std::size_t>(count);
      },
      box);
}

TDecodedPicture DecodePictureFrom(const TPictureReader& read, TPictureBox box) {
  std::uint8_t piece[kPiece];
  // The first slice holds the signature, however few bytes a read brings.
  std::size_t held = 0;
  while (held < kSignatureBytes) {
    const std::optional<std::size_t> got = read(piece + held, kSliceBeforeSize - held);
    if (!got) return {};
    if (*got == 0) break;
    held += *got;
  }
  const char* format = FormatOf(piece, held);
  if (!format) return {};
  if (std::string_view(format) == "jpeg") return DecodeJpegPicture(piece, held, read, box);
  BoundedLoader loader(format, box);
  for (bool wanted = loader.Write(piece, held); wanted;) {
    const std::optional<std::size_t> got = read(piece, loader.Sized() ? sizeof piece : kSliceBeforeSize);
    if (!got) {
      loader.Close();
      return {};
    }
    if (*got == 0) break;
    wanted = loader.Write(piece, *got);
  }
  return loader.Close();
}

TDecodedPicture DecodePictureFile(const std::string& fileName, TPictureBox box) {
  std::ifstream file(fileName, std::ios::binary);
  if (!file) return {};
  return DecodePictureFrom(
      [&file](std::uint8_t* into, std::size_t size) -> std::optional<std::size_t> {
        file.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(size));
        if (file.bad()) return std::nullopt;
        return static_cast<std::size_t>(file.gcount());
      },
      box);
}

}  // namespace gdip
