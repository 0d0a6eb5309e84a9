#pragma once
// Decoding pictures with gdk-pixbuf's loaders, the size read from the header
// first: the loaders tell the size through the "size-prepared" signal before
// they allocate the pixels (those of PNG, JPEG, GIF, SVG, BMP, TIFF, TGA and
// PNM do), and a picture of more than rtl::kPicturePixelLimit pixels is
// stopped there (as gdk_pixbuf_get_file_info stops its loader), so it costs
// no memory; a loader that told the size only after allocating would still
// have its picture refused. Such a picture is not decoded, just as bytes that
// no loader reads. So is one whose size is not known after its first 4 MiB
// (an SVG of more: its loader holds and parses every byte before it knows
// the size). The bytes are fed to the loader in pieces and never held whole.
// The loader is chosen by the bytes, not by a file name.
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

/// The picture in `size` bytes at `data`.
TDecodedPicture DecodePicture(const std::uint8_t* data, std::size_t size);
/// Fills up to `size` bytes at `into` with the next bytes of a picture and
/// returns how many it filled (0 at the end); nothing when they cannot be
/// read.
using TPictureReader = std::function<std::optional<std::size_t>(std::uint8_t* into, std::size_t size)>;
/// The picture that `read` brings, fed to the loader in pieces, so the
/// bytes are never held whole: reading stops where the loader stops, at a
/// refused header too. Not decoded when the bytes cannot be read.
TDecodedPicture DecodePictureFrom(const TPictureReader& read);
/// The picture in a file, read as DecodePictureFrom reads.
TDecodedPicture DecodePictureFile(const std::string& fileName);

}  // namespace gdip
