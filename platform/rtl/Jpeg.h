#pragma once
// The class library's JPEG picture over libjpeg-turbo. It holds either a
// bitmap to compress or the bytes of a JPEG file; Compress turns the first
// into the second (baseline, CompressionQuality, gray when Grayscale).
// Failures of libjpeg raise rtl::EJPEG with libjpeg's message.
//
// Every JPEG decode, of a header or of pixels, here or by the picture
// loader, is DecodeJpeg: within kJpegWorkMemoryLimit of libjpeg's work
// memory, kJpegScanBlockLimit blocks over its scans and kJpegScanLimit
// scans, whatever the header claims, and no further than its data reaches
// (see JpegCodec.h).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Graphics.h"
#include "platform/rtl/JpegCodec.h"
#include "platform/rtl/Streams.h"

namespace rtl {

class EJPEG : public EInvalidGraphic {
 public:
  using EInvalidGraphic::EInvalidGraphic;
};

// What the header of a JPEG file says.
struct TJPEGHeader {
  int Width = 0;
  int Height = 0;
  // Colour components: 1 gray, 3 colour (YCbCr or RGB), 4 CMYK or YCCK.
  int Components = 0;
  bool Grayscale = false;
  // The resolution its JFIF header gives; 0 when it gives none.
  int DpiX = 0;
  int DpiY = 0;
  // Each block of its first scan takes a bit of its data at least (Huffman
  // coding; see JpegCodec.h), so its data bounds what its decode costs.
  bool BoundedByData = false;
};

// The reduction 1, 2, 4 or 8 at which a picture of `header` is decoded
// within kPicturePixelLimit, 0 for none: JpegReductionWithinLimit of its
// size when its data bounds its blocks; otherwise, as its size alone bounds
// what its decode costs, 1 within the limit and 0 past it.
int ReductionWithinLimit(const TJPEGHeader& header);

// Reads the header of the JPEG file in `data`; raises EJPEG when it is none.
TJPEGHeader ReadJPEGHeader(const TBytes& data);

inline constexpr std::size_t kJpegWorkMemoryLimit = RTL_JPEG_WORK_MEMORY_LIMIT;
inline constexpr long kJpegScanBlockLimit = RTL_JPEG_SCAN_BLOCK_LIMIT;
inline constexpr int kJpegScanLimit = RTL_JPEG_SCAN_LIMIT;

// Fills up to `size` bytes at `into` with the next bytes of a JPEG file and
// returns how many (0 at its end); nothing when they cannot be read.
using TJpegReader = std::function<std::optional<std::size_t>(std::uint8_t* into, std::size_t size)>;

// Where DecodeJpeg puts a picture's pixels: RGB rows of 3 bytes a pixel,
// `stride` bytes apart, of the picture at 1/`reduction` of its size (1, 2, 4
// or 8; each side ReducedSide). No rows: only the header is read.
struct TJpegRows {
  int reduction = 1;
  std::uint8_t* rgb = nullptr;
  std::size_t stride = 0;
};

// Decodes the JPEG file that `read` brings: once its header is read, `rows`
// is told what it says and gives where the pixels go. A file that ends early
// is decoded as far as it goes. Raises EJPEG for bytes that are no JPEG file
// or cannot be read, and for a picture past the bounds above; what `read` or
// `rows` raise passes on.
TJPEGHeader DecodeJpeg(const TJpegReader& read, const std::function<TJpegRows(const TJPEGHeader&)>& rows);

class TJPEGImage : public TGraphic {
 public:
  int Width() const override { return width_; }
  int Height() const override { return height_; }

  // 1..100; 90 at first.
  int CompressionQuality() const { return quality_; }
  void SetCompressionQuality(int quality);
  // Compress in gray levels; after loading, whether the file is gray.
  bool Grayscale() const { return grayscale_; }
  void SetGrayscale(bool grayscale) { grayscale_ = grayscale; }

  // Takes a copy of the bitmap's pixels; the JPEG bytes are made by Compress.
  void Assign(const TBitmap& bitmap);
  void Compress() const;
  // The JPEG file (compressing first when needed); valid until the next
  // Assign or load.
  const TBytes& Data() const;
  void SaveToStream(TStream& stream) const;
  // Reads a JPEG file from the stream's position to its end; raises EJPEG,
  // leaving the picture as it was, for bytes that are no JPEG file. A picture
  // of more than kPicturePixelLimit pixels is decoded at the reduction that
  // brings it within (ReductionWithinLimit): Width and Height are then
  // those of the reduced picture, while Data keeps the file as it was; one
  // that none brings within raises EJPEG.
  void LoadFromStream(TStream& stream);
  void LoadFromFile(const std::string& fileName);
  // Decodes the picture into a 24-bit bitmap of Width x Height; raises EJPEG
  // for a picture DecodeJpeg refuses.
  void AssignTo(TBitmap& dest) const override;

 private:
  int width_ = 0;
  int height_ = 0;
  // The file's pixels are decoded at 1/reduction_ of their size.
  int reduction_ = 1;
  int quality_ = 90;
  bool grayscale_ = false;
  // A pending bitmap, replaced by the file bytes on compression.
  mutable std::shared_ptr<const TBitmap> bitmap_;
  mutable TBytes data_;
};

}  // namespace rtl
