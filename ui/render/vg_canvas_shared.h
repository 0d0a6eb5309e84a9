#pragma once
// What the two canvas back-ends share: the quarter-ellipse constant of
// rounded corners, a bitmap's scan lines, named brushes and the mapping of a
// path's bounds onto a rectangle.
#include <cstddef>
#include <cstdint>

#include "ui/core/vg_bitmap.h"
#include "ui/core/vg_brush.h"
#include "ui/core/vg_pathdata.h"

namespace vg::canvas_shared {

/// 1 minus the control distance of a cubic quarter ellipse.
inline constexpr float kCorner = 0.4477152502f;

/// Row y of the bitmap's pixels; nullptr outside it or when it has none.
inline std::uint32_t* ScanlineOf(TvgBitmap& bitmap, int y) {
  return y >= 0 && y < bitmap.Height() && bitmap.Bits() ? bitmap.Bits() + std::ptrdiff_t(y) * bitmap.Width()
                                                        : nullptr;
}

/// A brush linking a named brush takes over that brush's paint.
inline void ResolveResource(TvgBrush& brush) {
  if (brush.Style() != vgBrushResource) return;
  if (TvgBrush* linked = brush.Resource()->GetBrush(); linked && linked != &brush) brush.Assign(linked);
}

/// Maps the points of a path from its bounds onto a rectangle, as the back
/// end's point type. An empty bounds maps nothing (see Empty).
template <class Point>
struct PathMapping {
  TvgRect bounds, target;
  float sx = 0, sy = 0;
  PathMapping(const TvgPathData& path, const TvgRect& rect) : bounds(path.GetBounds()), target(rect) {
    if (!Empty()) {
      sx = vgRectWidth(rect) / vgRectWidth(bounds);
      sy = vgRectHeight(rect) / vgRectHeight(bounds);
    }
  }
  bool Empty() const { return vgRectWidth(bounds) * vgRectHeight(bounds) == 0; }
  Point operator()(TvgPoint p) const {
    return {(p.X - bounds.Left) * sx + target.Left, (p.Y - bounds.Top) * sy + target.Top};
  }
};

}  // namespace vg::canvas_shared
