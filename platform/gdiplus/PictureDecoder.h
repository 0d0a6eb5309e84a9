#pragma once
// Decoding pictures. Only the formats the program's pictures come in are
// read: PNG, JPEG, GIF, BMP, TIFF and ICO, told by the signature of their
// first bytes, whatever the file is called. A JPEG is decoded by libjpeg
// within the bounds of rtl::DecodeJpeg on its work memory and its scans,
// which keep a progressive or multi-scan picture from costing what its
// claimed size would (gdk-pixbuf's JPEG loader runs a libjpeg of its own
// that cannot be given them); the others by gdk-pixbuf's loader of their
// format, made before it is fed, so no other loader (SVG's, TGA's, XPM's,
// ...) ever parses the bytes. Bytes of any other format are not decoded and
// are read no further than their first kilobyte.
//
// The size is read from the header first: the loaders tell it through the
// "size-prepared" signal before they allocate the pixels, and a picture of
// more than rtl::kPicturePixelLimit pixels is stopped there (as
// gdk_pixbuf_get_file_info stops its loader), so it costs no memory; a
// loader that told the size only after allocating would still have its
// picture refused. A JPEG over the limit is decoded instead at the reduction
// 1/2, 1/4 or 1/8 that brings it within (rtl::ReductionWithinLimit): libjpeg
// shrinks it while decoding, so it costs what a picture within the limit
// costs, its data bounding the blocks it decodes; an arithmetic-coded one,
// whose data does not, is held to the limit itself. Also not decoded: a
// picture whose size is not known after its first 4 MiB (a TIFF loader
// holds every byte until the end). The bytes are fed to the loader in
// pieces and never held whole, and a GIF's no further than its first image
// (GifFirstImage.h); until its loader has told the size, a kilobyte at a
// time, as a loader goes on decoding what it was given after its size was
// refused.
//
// Under an rtl::TPictureAllowance, a picture takes from it the pixels it is
// decoded at, once its size is known and before they are allocated: the
// whole picture for a loader (which scales into a box once decoded), the
// reduction libjpeg decodes at for a JPEG; one past what is left is not
// decoded.
//
// A picture may be asked for at the size it is shown: it is then decoded
// scaled down to fit a box (libjpeg shrinks a JPEG while decoding, the
// others are scaled once decoded), so a large picture shown small keeps no
// more pixels than it shows.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/gdiplus/CairoHandles.h"

namespace gdip {

struct TDecodedPicture {
  GObjectPtr<GdkPixbuf> pixbuf;  // the first frame; null when not decoded
  std::string format;            // the loader's format name ("png", "tiff", ...); empty when not decoded
};

/// A box a picture is decoded to fit in: a larger one is scaled down, its
/// proportions kept (each side at least one pixel); a smaller one keeps its
/// size. A side of 0 or less means no box.
struct TPictureBox {
  int width = 0;
  int height = 0;
};

/// The picture in `size` bytes at `data`.
TDecodedPicture DecodePicture(const std::uint8_t* data, std::size_t size, TPictureBox box = {});
/// Fills up to `size` bytes at `into` with the next bytes of a picture and
/// returns how many it filled (0 at the end); nothing when they cannot be
/// read.
using TPictureReader = std::function<std::optional<std::size_t>(std::uint8_t* into, std::size_t size)>;
/// The picture that `read` brings, fed to the loader in pieces, so the
/// bytes are never held whole: reading stops where the loader stops, at a
/// refused header too. Not decoded when the bytes cannot be read.
TDecodedPicture DecodePictureFrom(const TPictureReader& read, TPictureBox box = {});
/// The picture in a file, read as DecodePictureFrom reads.
TDecodedPicture DecodePictureFile(const std::string& fileName, TPictureBox box = {});

}  // namespace gdip
