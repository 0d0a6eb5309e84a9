#pragma once
// The pictures the main window's keys name: lang.ini's window icon, logo,
// page icons and page-list background, and a controller's page icons. Each
// file is decoded once while the window lives, whatever number of keys name
// it and by whatever path, whole (within rtl::kPicturePixelLimit), and each
// key shows it at its own size (ShowPicture). All of them are decoded within one allowance of
// kWindowPicturePixels: a picture whose pixels are more than what is left
// is left out, as one that cannot be read, before any is decoded. The
// maker's pictures take a few thousand pixels; eleven pictures at the pixel
// limit cost the decoding of one.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "app/window/ShownPictureFiles.h"
#include "platform/rtl/Graphics.h"
#include "ui/core/vg_bitmap.h"

namespace app {

inline constexpr std::uint64_t kWindowPicturePixels = rtl::kPicturePixelLimit;

class WindowPictures {
 public:
  // The picture in `path` as the file is now: decoded the first time it is
  // asked for and kept. Nullptr when it cannot be read (or opened) or its
  // pixels are more than what is left of the allowance; asked for again, it
  // is not decoded again.
  vg::TvgBitmap* Picture(const std::string& path);

  // The pixels left of the allowance.
  std::uint64_t PixelsLeft() const { return left_; }

 private:
  struct Decoded {
    PictureFileState file;
    std::unique_ptr<vg::TvgBitmap> picture;  // null when not decoded
  };

  std::uint64_t left_ = kWindowPicturePixels;
  std::map<std::string, Decoded> decoded_;  // by the file's canonical path
};

}  // namespace app
