#pragma once
// The pictures the main window's keys name: lang.ini's window icon, logo,
// page icons and page-list background, and a controller's page icons. Each
// file is decoded once while the window lives, whatever number of keys name
// it and by whatever path: fitted into the largest box those asked for it
// together want (ShowTogether), and each shows it fitted into its own box.
// All of them are decoded within one allowance of kWindowPicturePixels
// (rtl::TPictureAllowance): a picture whose pixels are more than what is
// left is left out, as one that cannot be read, before any is decoded. That
// is a picture at the pixel limit and a megapixel beside it: the maker's
// pictures take about a tenth of a megapixel, and eleven pictures at the
// limit cost the decoding of one.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/ShownPicture.h"
#include "app/window/ShownPictureFiles.h"
#include "platform/rtl/Graphics.h"
#include "ui/core/vg_bitmap.h"

namespace app {

inline constexpr std::uint64_t kWindowPicturePixels = rtl::kPicturePixelLimit + 1024 * 1024;

class WindowPictures {
 public:
  // Shows a picture: given the one decoded, or nullptr when it is left out.
  using Showing = std::function<void(vg::TvgBitmap* picture)>;

  // Shows the picture in `path`, which is to be fitted into `box`, through
  // `show`: decoded the first time a file is asked for and kept, so asked
  // again, even for a larger box, it is not decoded again. A file that
  // cannot be read (or opened) or a picture past the allowance is left out.
  // While ShowTogether runs `ask`, it is shown when `ask` ends.
  void Show(const std::string& path, PictureBox box, const Showing& show);

  // Runs `ask`, then shows the pictures it asked for, each file decoded
  // fitted into the largest of their boxes (whole when one is whole).
  void ShowTogether(const std::function<void()>& ask);

 private:
  struct Asked {
    std::string path;
    PictureBox box;
    Showing show;
  };
  struct Decoded {
    PictureFileState file;
    std::unique_ptr<vg::TvgBitmap> picture;  // null when not yet decoded
  };

  // The picture of the file as it is now, decoded into `box` unless kept.
  vg::TvgBitmap* Picture(const PictureFileState& file, PictureBox box);

  std::uint64_t left_ = kWindowPicturePixels;
  std::map<std::string, Decoded> decoded_;  // by the file's canonical path
  std::vector<Asked>* held_ = nullptr;      // while ShowTogether runs
};

}  // namespace app
