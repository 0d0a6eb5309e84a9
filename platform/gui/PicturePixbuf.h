#pragma once
// GdkPixbuf copies of class-library pictures, for the desktop's images (the
// clipboard's, a window's icon).
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "platform/gdiplus/CairoHandles.h"
#include "platform/rtl/Graphics.h"

namespace gui {

using TPixbuf = gdip::GObjectPtr<GdkPixbuf>;

// The picture as a pixbuf of straight RGBA: a 32-bit one's pixels are taken
// as premultiplied by their alpha, any other's as opaque. Null for an empty
// picture or when no pixbuf can be had.
TPixbuf PixbufFromPicture(const rtl::TBitmap& picture);

}  // namespace gui
