#pragma once
// The help panel's pictures, decoded at about the size the panel shows them
// (LoadShownPicture) and kept while their files stay as they are: showing a
// help again, or another help naming the same pictures, decodes nothing. The
// pictures kept hold no more than rtl::kPicturePixelLimit pixels; those shown
// least recently go first.
#include <list>
#include <memory>
#include <string>

#include "app/window/ShownPictureFiles.h"
#include "ui/core/vg_bitmap.h"

namespace app {

class HelpPictures {
 public:
  // Shows `path` in `bitmap` at shownWidth x shownHeight: the picture kept
  // for the file as it is now at that size, else the file decoded and kept.
  // A file that cannot be looked at is decoded and not kept.
  void Load(vg::TvgBitmap& bitmap, const std::string& path, float shownWidth, float shownHeight);

 private:
  struct Kept {
    PictureFileState file;
    std::unique_ptr<vg::TvgBitmap> picture;
  };
  // Drops the pictures shown least recently, all but the last shown, while
  // those kept hold more pixels than the bound.
  void DropOverTheBound();

  std::list<Kept> kept_;  // the most recently shown first
};

}  // namespace app
