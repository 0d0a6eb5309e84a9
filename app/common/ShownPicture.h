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

// A box a picture is fitted into: a larger one is scaled down, its
// proportions kept, a smaller one stays as it is. A box of 0 x 0 takes any
// picture whole.
struct PictureBox {
  float width = 0, height = 0;
  bool Whole() const { return width < 1 || height < 1; }
};

// The box of a picture shown at shownWidth x shownHeight: twice that size;
// whole without a size shown.
PictureBox ShownBox(float shownWidth, float shownHeight);

// Loads `fileName` into `bitmap`, shown at shownWidth x shownHeight: decoded
// fitted into its ShownBox. A file that is no picture leaves the bitmap as
// it was.
void LoadShownPicture(vg::TvgBitmap& bitmap, const std::string& fileName, float shownWidth, float shownHeight);

// Puts a picture already decoded in `bitmap`, fitted into `box` (each side
// a pixel at least), as a load fitted into that box would.
void FitPicture(vg::TvgBitmap& bitmap, vg::TvgBitmap& picture, PictureBox box);

}  // namespace app
