/*
 * Caches decoded help pictures by file state and shown size, most recently used first; Load puts
 * each hit or new decode at the front, so the front is the picture to show, and DropOverTheBound
 * trims from the back.
 */
#include "app/window/HelpPictures.h"

#include <algorithm>
#include <cstdint>

#include "app/common/ShownPicture.h"
#include "platform/rtl/Graphics.h"

namespace app {
namespace {

std::uint64_t Pixels(const vg::TvgBitmap& bitmap) {
  // Both sides are widened before the multiply, so the product is computed in 64 bits.
  return std::uint64_t(bitmap.Width()) * std::uint64_t(bitmap.Height());
}

}  // namespace

void HelpPictures::Load(vg::TvgBitmap& bitmap, const std::string& path, float shownWidth, float shownHeight) {
  const std::optional<PictureFileState> now = PictureFileNow(path, shownWidth, shownHeight);
  if (!now) {
    LoadShownPicture(bitmap, path, shownWidth, shownHeight);
    return;
  }
  auto kept = std::find_if(kept_.begin(), kept_.end(), [&now](const Kept& k) { return k.file == *now; });
  if (kept != kept_.end()) {
    // splice moves the hit to the front without copying its picture.
    kept_.splice(kept_.begin(), kept_, kept);
  } else {
    auto picture = std::make_unique<vg::TvgBitmap>();
    LoadShownPicture(*picture, path, shownWidth, shownHeight);
    kept_.push_front({*now, std::move(picture)});
    DropOverTheBound();
  }
  bitmap.Assign(kept_.front().picture.get());
}

void HelpPictures::DropOverTheBound() {
  std::uint64_t pixels = 0;
  for (const Kept& k : kept_) pixels += Pixels(*k.picture);
  while (kept_.size() > 1 && pixels > rtl::kPicturePixelLimit) {
    pixels -= Pixels(*kept_.back().picture);
    kept_.pop_back();
  }
}

}  // namespace app
