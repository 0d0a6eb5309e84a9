/*
 * Chooses the size a picture is decoded at (twice its shown size, or whole without one) and fits
 * already-decoded pictures into such a box.
 */
#include "app/common/ShownPicture.h"

#include <algorithm>

#include "platform/rtl/Rounding.h"
#include "ui/core/vg_persistent.h"
#include "ui/core/vg_types.h"

namespace app {

PictureBox ShownBox(float shownWidth, float shownHeight) {
  // A side below one pixel means no size is shown, and the empty box loads the picture whole: 32 x
  // 0 gives 0 x 0.
  if (shownWidth < 1 || shownHeight < 1) return {};
  return {2 * shownWidth, 2 * shownHeight};
}

void LoadShownPicture(vg::TvgBitmap& bitmap, const std::string& fileName, float shownWidth, float shownHeight) {
  const PictureBox box = ShownBox(shownWidth, shownHeight);
  if (box.Whole())
    bitmap.LoadFromFile(fileName);
  else
    bitmap.LoadThumbnailFromFile(fileName, box.width, box.height, false);
}

void FitPicture(vg::TvgBitmap& bitmap, vg::TvgBitmap& picture, PictureBox box) {
  vg::TvgRect fitted{0, 0, float(picture.Width()), float(picture.Height())};
  if (box.Whole() || vg::vgFitRect(fitted, {0, 0, box.width, box.height}) <= 1) {
    bitmap.Assign(&picture);
    return;
  }
  // Each side is truncated and kept at least one pixel, so a very thin picture still gives a
  // thumbnail.
  const vg::TvgOwned<vg::TvgBitmap> thumbnail(
      picture.CreateThumbnail(std::max(1, int(rtl::Trunc(vg::vgRectWidth(fitted)))),
                              std::max(1, int(rtl::Trunc(vg::vgRectHeight(fitted))))));
  bitmap.Assign(thumbnail.get());
}

}  // namespace app
