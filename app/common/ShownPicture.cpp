#include "app/common/ShownPicture.h"

#include <algorithm>

#include "platform/rtl/Rounding.h"
#include "ui/core/vg_persistent.h"
#include "ui/core/vg_types.h"

namespace app {

void LoadShownPicture(vg::TvgBitmap& bitmap, const std::string& fileName, float shownWidth, float shownHeight) {
  if (shownWidth >= 1 && shownHeight >= 1)
    bitmap.LoadThumbnailFromFile(fileName, 2 * shownWidth, 2 * shownHeight, false);
  else
    bitmap.LoadFromFile(fileName);
}

void ShowPicture(vg::TvgBitmap& bitmap, vg::TvgBitmap& picture, float shownWidth, float shownHeight) {
  if (shownWidth >= 1 && shownHeight >= 1)
    FitPicture(bitmap, picture, 2 * shownWidth, 2 * shownHeight);
  else
    bitmap.Assign(&picture);
}

void FitPicture(vg::TvgBitmap& bitmap, vg::TvgBitmap& picture, float boxWidth, float boxHeight) {
  vg::TvgRect fitted{0, 0, float(picture.Width()), float(picture.Height())};
  if (vg::vgFitRect(fitted, {0, 0, boxWidth, boxHeight}) <= 1) {
    bitmap.Assign(&picture);
    return;
  }
  const vg::TvgOwned<vg::TvgBitmap> thumbnail(
      picture.CreateThumbnail(std::max(1, int(rtl::Trunc(vg::vgRectWidth(fitted)))),
                              std::max(1, int(rtl::Trunc(vg::vgRectHeight(fitted))))));
  bitmap.Assign(thumbnail.get());
}

}  // namespace app
