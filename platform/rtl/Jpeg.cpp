/*
 * Moves JPEG data between TBitmap pixels and libjpeg's C codec. TJPEGImage holds either a pending
 * bitmap copy or the bytes of a file: Compress packs the bitmap as RGB and swaps it for compressed
 * bytes, while LoadFromStream keeps the file bytes with their header size and a reduction.
 * AssignTo decodes those bytes through DecodeJpeg, which hands C++ reader and row callbacks to
 * rtl_jpeg_decode. An exception from a callback is caught in the C frame and raised again once
 * libjpeg returns.
 */
#include "platform/rtl/Jpeg.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

namespace rtl {

namespace {

// Size of the buffer each C call fills with its error message.
constexpr size_t kErrorSize = 200;

[[noreturn]] void RaiseJpegError(const char* error) { throw EJPEG(std::string("JPEG error: ") + error); }

// One decode's callbacks, called from the C frame: what they raise is kept
// and raised again once libjpeg is done.
struct Decoding {
  const TJpegReader& read;
  const std::function<TJpegRows(const TJPEGHeader&)>& rows;
  TJPEGHeader header;
  // Set by a callback that threw; DecodeJpeg raises it before checking the C result, so the
  // callback's own exception wins over libjpeg's generic read error.
  std::exception_ptr raised;
};

// A reader that returns nothing gives -1, which the C source turns into a read error; a count
// larger than `size` is clamped to `size`.
long ReadFor(void* self, unsigned char* into, size_t size) {
  auto& decoding = *static_cast<Decoding*>(self);
  try {
    const std::optional<std::size_t> got = decoding.read(into, size);
    return got ? long(std::min(*got, size)) : -1;
  } catch (...) {
    decoding.raised = std::current_exception();
    return -1;
  }
}

// The header is kept before `rows` is called. When no RGB buffer is wanted, `rows` keeps its
// defaults and only the header is read. Sides are rounded as libjpeg rounds them (1001 at
// reduction 2 gives 501), and the C side refuses any other size.
int PrepareFor(void* self, const rtl_jpeg_info* info, rtl_jpeg_rows* rows) {
  auto& decoding = *static_cast<Decoding*>(self);
  decoding.header = {info->width, info->height, info->components, info->grayscale != 0,
                     info->x_dpi, info->y_dpi, info->data_bounded != 0};
  try {
    const TJpegRows wanted = decoding.rows(decoding.header);
    if (wanted.rgb)
      *rows = {wanted.reduction, int(ReducedSide(info->width, wanted.reduction)),
               int(ReducedSide(info->height, wanted.reduction)), wanted.rgb, wanted.stride};
    return 0;
  } catch (...) {
    decoding.raised = std::current_exception();
    return -1;
  }
}

TJpegReader ReaderOf(const TBytes& data) {
  // Captures `data` by reference, so `data` must outlive the decode; `at` never passes
  // data.size(), and a count of 0 means the end of the file.
  return [&data, at = std::size_t{0}](std::uint8_t* into, std::size_t size) mutable {
    const std::size_t count = std::min(size, data.size() - at);
    std::copy_n(data.data() + at, count, into);
    at += count;
    return std::optional<std::size_t>(count);
  };
}

}  // namespace

TJPEGHeader DecodeJpeg(const TJpegReader& read, const std::function<TJpegRows(const TJPEGHeader&)>& rows) {
  Decoding decoding{read, rows, {}, nullptr};
  char error[kErrorSize];
  const int result = rtl_jpeg_decode(&ReadFor, &decoding, &PrepareFor, &decoding, error, sizeof error);
  // A callback's exception is raised before the C result is looked at.
  if (decoding.raised) std::rethrow_exception(decoding.raised);
  if (result != 0) RaiseJpegError(error);
  return decoding.header;
}

// For example, a bounded 10000x10000 header gives 4 (2500x2500 is within the limit, 5000x5000 is
// not); an unbounded one of that size gives 0.
int ReductionWithinLimit(const TJPEGHeader& header) {
  if (header.BoundedByData) return JpegReductionWithinLimit(header.Width, header.Height);
  return WithinPicturePixelLimit(header.Width, header.Height) ? 1 : 0;
}

TJPEGHeader ReadJPEGHeader(const TBytes& data) {
  return DecodeJpeg(ReaderOf(data), [](const TJPEGHeader&) { return TJpegRows{}; });
}

// Clamps, so 0 becomes 1 and 150 becomes 100.
void TJPEGImage::SetCompressionQuality(int quality) { quality_ = quality < 1 ? 1 : quality > 100 ? 100 : quality; }

void TJPEGImage::Assign(const TBitmap& bitmap) {
  bitmap_ = std::make_shared<const TBitmap>(bitmap);
  width_ = bitmap.Width();
  height_ = bitmap.Height();
  reduction_ = 1;
  // Cleared so that Data compresses the new bitmap.
  data_.clear();
}

void TJPEGImage::Compress() const {
  // There is no pending bitmap once the data is compressed or loaded.
  if (!bitmap_) return;
  if (width_ == 0 || height_ == 0) throw EJPEG("JPEG error: the bitmap is empty");
  std::vector<unsigned char> rgb(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3);
  unsigned char* pixel = rgb.data();
  const bool direct = bitmap_->PixelFormat() >= TPixelFormat::pf24bit;
  // The step only matters for the 24- and 32-bit formats; indexed pixels go through PixelColor.
  const int step = bitmap_->BitsPerPixel() / 8;
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* source = bitmap_->ScanLine(y);
    for (int x = 0; x < width_; ++x, source += step) {
      const TPaletteEntry color = direct ? TPaletteEntry{source[2], source[1], source[0]} : bitmap_->PixelColor(x, y);
      *pixel++ = color.Red, *pixel++ = color.Green, *pixel++ = color.Blue;
    }
  }
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  char error[kErrorSize];
  if (rtl_jpeg_compress(rgb.data(), width_, height_, static_cast<size_t>(width_) * 3, quality_, grayscale_, &out,
                        &outSize, error, sizeof error) != 0) {
    RaiseJpegError(error);
  }
  data_.assign(out, out + outSize);
  rtl_jpeg_free(out);
  // The bitmap is dropped so later calls return data_ without compressing again.
  bitmap_.reset();
}

const TBytes& TJPEGImage::Data() const {
  Compress();
  return data_;
}

void TJPEGImage::SaveToStream(TStream& stream) const {
  const TBytes& data = Data();
  stream.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
}

void TJPEGImage::LoadFromStream(TStream& stream) {
  TBytes data = stream.ReadRemaining();
  const TJPEGHeader header = ReadJPEGHeader(data);
  // AssignTo allocates the size decoded: one that no reduction brings
  // within the limit is refused here.
  const int reduction = ReductionWithinLimit(header);
  if (reduction == 0)
    RaiseJpegError(("the picture has more than " + std::to_string(kPicturePixelLimit) + " pixels" +
                    (header.BoundedByData ? " even at an eighth of its size" : ""))
                       .c_str());
  // State changes only after the header and limit checks pass, so a refused file leaves the
  // picture as it was.
  data_ = std::move(data);
  bitmap_.reset();
  reduction_ = reduction;
  width_ = int(ReducedSide(header.Width, reduction));
  height_ = int(ReducedSide(header.Height, reduction));
  grayscale_ = header.Grayscale;
}

void TJPEGImage::LoadFromFile(const std::string& fileName) {
  TFileStream file(fileName, fmOpenRead);
  LoadFromStream(file);
}

void TJPEGImage::AssignTo(TBitmap& dest) const {
  if (bitmap_) {
    dest = *bitmap_;
    return;
  }
  // The format is set before the size, and the size leaves the pixels at 0.
  dest.SetPixelFormat(TPixelFormat::pf24bit);
  dest.SetSize(width_, height_);
  // With no data and no bitmap the result is a blank bitmap of Width x Height.
  if (data_.empty()) return;
  std::vector<unsigned char> rgb(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3);
  DecodeJpeg(ReaderOf(data_), [&](const TJPEGHeader&) {
    // reduction_ and width_ come from LoadFromStream, so they match the size the C side checks.
    return TJpegRows{reduction_, rgb.data(), static_cast<size_t>(width_) * 3};
  });
  const unsigned char* pixel = rgb.data();
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x, pixel += 3) dest.SetPixelColor(x, y, {pixel[0], pixel[1], pixel[2]});
  }
}

}  // namespace rtl
