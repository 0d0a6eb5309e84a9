#include "app/common/ShownPicture.h"

namespace app {

void LoadShownPicture(vg::TvgBitmap& bitmap, const std::string& fileName, float shownWidth, float shownHeight) {
  if (shownWidth >= 1 && shownHeight >= 1)
    bitmap.LoadThumbnailFromFile(fileName, 2 * shownWidth, 2 * shownHeight, false);
  else
    bitmap.LoadFromFile(fileName);
}

}  // namespace app
