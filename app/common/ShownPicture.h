#pragma once
// Loading a picture file into the bitmap of an image that shows it. The
// picture is decoded at no more than twice the size shown (a thumbnail of
// that size, never enlarged): one up to that size keeps every pixel and the
// image scales it as it paints, as before; a larger one, however many
// pixels its file holds, costs the decoding and the memory of what is
// shown, so a start showing large pictures as icons stays quick.
#include <string>

#include "ui/core/vg_bitmap.h"

namespace app {

// Loads `fileName` into `bitmap`, shown at shownWidth x shownHeight; without
// a size shown (0), the whole picture. A file that is no picture leaves the
// bitmap as it was.
void LoadShownPicture(vg::TvgBitmap& bitmap, const std::string& fileName, float shownWidth, float shownHeight);

// Shows a picture already decoded in `bitmap` as LoadShownPicture shows a
// file's: fitted to twice the size shown (FitPicture); without a size
// shown, whole.
void ShowPicture(vg::TvgBitmap& bitmap, vg::TvgBitmap& picture, float shownWidth, float shownHeight);

// Puts `picture` in `bitmap` scaled down to fit boxWidth x boxHeight when
// it is larger (its proportions kept, each side a pixel at least), as it is
// when it is not.
void FitPicture(vg::TvgBitmap& bitmap, vg::TvgBitmap& picture, float boxWidth, float boxHeight);

}  // namespace app
