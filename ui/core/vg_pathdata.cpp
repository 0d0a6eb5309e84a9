/*
 * Builds and edits a path as a flat list of kind-and-point entries; a cubic takes three
 * consecutive CurveTo entries, and a Close entry stores the figure's start. Drawing helpers for
 * lines, curves, ellipses, rounded rectangles and arcs append entries, and elliptic arcs given by
 * end points are turned into centre form, built around the origin and then moved by a
 * rotate-and-translate matrix. Flattening walks the list and samples each cubic into line points,
 * either replacing the data or filling a polygon. Path text is read by a small parser that calls
 * the same builder methods. The binary "Path" property holds a count followed by little-endian
 * records of 12 or 9 bytes. A path can instead point at a resource node that supplies another
 * path.
 */
#include "ui/core/vg_pathdata.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_textforms.h"

RTL_DEFINE_CLASS(vg::TvgPathData)

namespace vg {

namespace {

// Member functions call this as vg::Add because the member Add(kind, point) hides it inside the
// class.
TvgPoint Add(TvgPoint a, TvgPoint b) { return {a.X + b.X, a.Y + b.Y}; }

// Samples per flattened curve are capped so that absurd coordinates cannot
// make a curve allocate without bound.
constexpr double kMaxCurveSamples = 65536;

}  // namespace

void TvgPathData::MoveTo(TvgPoint p) {
  Add(vgPathPointMoveTo, p);
  // Remembered so that ClosePath can record where the figure began.
  startPoint_ = p;
}
// Relative commands add their offset to LastPoint, which is the origin on an empty path.
void TvgPathData::MoveToRel(TvgPoint p) { MoveTo(vg::Add(LastPoint(), p)); }
void TvgPathData::LineTo(TvgPoint p) { Add(vgPathPointLineTo, p); }
void TvgPathData::LineToRel(TvgPoint p) { LineTo(vg::Add(LastPoint(), p)); }
void TvgPathData::HLineTo(float x) { LineTo({x, LastPoint().Y}); }
void TvgPathData::HLineToRel(float dx) { LineTo({LastPoint().X + dx, LastPoint().Y}); }
void TvgPathData::VLineTo(float y) { LineTo({LastPoint().X, y}); }
void TvgPathData::VLineToRel(float dy) { LineTo({LastPoint().X, LastPoint().Y + dy}); }

void TvgPathData::CurveTo(TvgPoint c1, TvgPoint c2, TvgPoint end) {
  Add(vgPathPointCurveTo, c1);
  Add(vgPathPointCurveTo, c2);
  Add(vgPathPointCurveTo, end);
}

void TvgPathData::CurveToRel(TvgPoint c1, TvgPoint c2, TvgPoint end) {
  const TvgPoint last = LastPoint();
  CurveTo(vg::Add(last, c1), vg::Add(last, c2), vg::Add(last, end));
}

void TvgPathData::SmoothCurveTo(TvgPoint c2, TvgPoint end) {
  TvgPoint c1 = c2;
  // The new first control reflects the entry before the last point through the last point. For
  // example, last (10,10) and before (8,6) give c1 (12,14). With fewer than three entries, c1
  // simply equals c2.
  if (PathData.size() >= 3) {
    const TvgPoint last = LastPoint(), before = PathData[PathData.size() - 2].Point;
    c1 = {2 * last.X - before.X, 2 * last.Y - before.Y};
  }
  CurveTo(c1, c2, end);
}

void TvgPathData::SmoothCurveToRel(TvgPoint c2, TvgPoint end) {
  const TvgPoint last = LastPoint();
  // With fewer than three entries, c1 is last + c2. Otherwise the same reflection of absolute
  // points as in SmoothCurveTo is used.
  TvgPoint c1 = vg::Add(last, c2);
  if (PathData.size() >= 3) {
    const TvgPoint before = PathData[PathData.size() - 2].Point;
    c1 = {2 * last.X - before.X, 2 * last.Y - before.Y};
  }
  CurveTo(c1, vg::Add(last, c2), vg::Add(last, end));
}

// The Close entry carries the figure's start, so flattening can return to it without searching
// back.
void TvgPathData::ClosePath() { Add(vgPathPointClose, startPoint_); }

void TvgPathData::AddEllipse(const TvgRect& r) {
  // 4(√2−1)/3: a quarter ellipse drawn as one cubic uses control arms of this fraction of the
  // radius.
  constexpr double kappa = 0.5522847498;
  const float cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
  const float kx = static_cast<float>(vgRectWidth(r) / 2 * kappa);
  const float ky = static_cast<float>(vgRectHeight(r) / 2 * kappa);
  // The ellipse starts at the middle of the left edge and passes through the top, right and bottom
  // midpoints in four cubics.
  MoveTo({r.Left, cy});
  CurveTo({r.Left, cy - ky}, {cx - kx, r.Top}, {cx, r.Top});
  CurveTo({cx + kx, r.Top}, {r.Right, cy - ky}, {r.Right, cy});
  CurveTo({r.Right, cy + ky}, {cx + kx, r.Bottom}, {cx, r.Bottom});
  CurveTo({cx - kx, r.Bottom}, {r.Left, cy + ky}, {r.Left, cy});
}

void TvgPathData::AddRectangle(const TvgRect& r, float xRadius, float yRadius,
                               TvgCorners corners, TvgCornerType cornerType) {
  const float width = vgRectWidth(r), height = vgRectHeight(r);
  // A radius too large for the side is cut to half the side. For example, width 30 with xRadius 20
  // gives 30 − 40 < 0, so xr becomes 15.
  const float xr = width - 2 * xRadius < 0 ? width / 2 : xRadius;
  const float yr = height - 2 * yRadius < 0 ? height / 2 : yRadius;
  bool endedWithCurve = false;
  // A corner at k, entered at k + a and left at k + b.
  auto corner = [&](TvgCorner which, TvgPoint k, TvgPoint a, TvgPoint b) {
    auto at = [&](float fa, float fb) {
      return TvgPoint{k.X + a.X * fa + b.X * fb, k.Y + a.Y * fa + b.Y * fb};
    };
    // Reset for every corner, so after the four calls it describes only the bottom-left one.
    endedWithCurve = false;
    if (!corners.Contains(which)) {
      LineTo(k);
      LineTo(at(0, 1));
      return;
    }
    switch (cornerType) {
      case vgCornerRound:
        CurveTo(at(0.5f, 0), at(0, 0.5f), at(0, 1));
        endedWithCurve = true;
        break;
      case vgCornerBevel:
        LineTo(at(0, 1));
        break;
      case vgCornerInnerRound:
        CurveTo(at(1, 0.5f), at(0.5f, 1), at(0, 1));
        endedWithCurve = true;
        break;
      case vgCornerInnerLine:
        LineTo(at(1, 0.5f));
        LineTo(at(0.5f, 1));
        LineTo(at(0, 1));
        break;
    }
  };
  // The outline starts on the left edge just below the top-left corner and runs along the top,
  // right, bottom and left sides.
  MoveTo({r.Left, r.Top + yr});
  corner(vgCornerTopLeft, {r.Left, r.Top}, {0, yr}, {xr, 0});
  LineTo({r.Right - xr, r.Top});
  corner(vgCornerTopRight, {r.Right, r.Top}, {-xr, 0}, {0, yr});
  LineTo({r.Right, r.Bottom - yr});
  corner(vgCornerBottomRight, {r.Right, r.Bottom}, {0, -yr}, {-xr, 0});
  LineTo({r.Left + xr, r.Bottom});
  corner(vgCornerBottomLeft, {r.Left, r.Bottom}, {xr, 0}, {0, -yr});
  if (!endedWithCurve) LineTo({r.Left, r.Bottom - yr});
  ClosePath();
}

void TvgPathData::AddArcPieces(TvgPoint center, TvgPoint radius, float startAngle,
                               float sweepAngle, bool connect) {
  constexpr double twoPi = 2 * M_PI, quarter = M_PI / 2;
  double a = startAngle * M_PI / 180;
  // Folds the start angle into (−2π, 2π) while keeping its sign. For example, 450° gives π/2 and
  // −450° gives −π/2.
  a -= twoPi * std::trunc(a / twoPi);
  // The sweep is limited to one full turn either way, and a sweep that is practically zero adds
  // nothing.
  const double w = std::clamp(sweepAngle * M_PI / 180, -twoPi, twoPi);
  if (std::fabs(w) < 1e-10) return;

  auto mapped = [&](double px, double py, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return TvgPoint{static_cast<float>(center.X + radius.X * (px * c - py * s)),
                    static_cast<float>(center.Y + radius.Y * (px * s + py * c))};
  };
  double done = 0;
  bool last = false;
  bool first = true;
  while (!last) {
    double piece;
    const double next = w > 0 ? done + quarter : done - quarter;
    // The sweep is cut into quarter-turn pieces, and a remainder smaller than 0.01 rad joins the
    // last piece. For example, 180° gives two pieces: at done = 0, π − 0.01 > π/2 yields a quarter
    // turn; at done = π/2, π − 0.01 > π fails, so the final piece is π − π/2.
    if (w > 0 ? w - 0.01 > next : w + 0.01 < next) {
      piece = next - done;
      done = next;
    } else {
      piece = w - done;
      last = true;
    }
    // Each piece is built on the unit circle, running symmetrically from −h to +h about the x
    // axis, and is then rotated to its middle angle and scaled by the radii.
    const double h = piece / 2, cosH = std::cos(h), sinH = std::sin(h);
    const double k = 4 * (1 - cosH) / 3;
    const double q = sinH - cosH * k / sinH;
    const double mid = a + h;
    // Only the first piece places a start point: MoveTo on an empty path, otherwise a LineTo from
    // the current point. Without connect, the arc continues from whatever point the path already
    // ends at.
    if (first && connect) {
      const TvgPoint start = mapped(cosH, -sinH, mid);
      if (IsEmpty())
        MoveTo(start);
      else
        LineTo(start);
    }
    first = false;
    CurveTo(mapped(cosH + k, -q, mid), mapped(cosH + k, q, mid), mapped(cosH, sinH, mid));
    a += piece;
  }
}

void TvgPathData::AddArc(TvgPoint center, TvgPoint radius, float startAngle, float sweepAngle) {
  AddArcPieces(center, radius, startAngle, sweepAngle, true);
}

void TvgPathData::AddArcSvgPart(TvgPoint center, TvgPoint radius, float startAngle,
                                float sweepAngle) {
  AddArcPieces(center, radius, startAngle, sweepAngle, false);
}

void TvgPathData::AddArcSvg(TvgPoint p1, TvgPoint radius, float xAxisRotation, bool largeFlag,
                            bool sweepFlag, TvgPoint p2) {
  // Only the size of each radius counts; the signs are dropped.
  double rx = std::fabs(double(radius.X)), ry = std::fabs(double(radius.Y));
  // A zero radius would divide by zero and hand NaN to the drawing code.
  if (!(rx > 0 && ry > 0) || !std::isfinite(rx) || !std::isfinite(ry))
    throw rtl::EInvalidOperation("Invalid floating point operation");
  const double phi = xAxisRotation * M_PI / 180, cosPhi = std::cos(phi), sinPhi = std::sin(phi);
  const double dx = (double(p1.X) - p2.X) / 2, dy = (double(p1.Y) - p2.Y) / 2;
  // Half the chord between the end points, rotated by −phi into the ellipse's own axes.
  const double x1 = cosPhi * dx + sinPhi * dy, y1 = -sinPhi * dx + cosPhi * dy;
  const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
  // lambda > 1 means the radii cannot reach both ends, so they are scaled up until the ellipse
  // just fits. For example, rx = ry = 1 with end points 4 apart horizontally gives x1 = 2 and
  // lambda = 4, so both radii become 2.
  if (lambda > 1) {
    rx *= std::sqrt(lambda);
    ry *= std::sqrt(lambda);
  }
  // Two centres fit the ends; equal flags select the negative root.
  const double sign = largeFlag == sweepFlag ? -1 : 1;
  const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  const double numerator = rx * rx * ry * ry - denominator;
  // max(0, …) absorbs a slightly negative ratio from rounding after the radii were enlarged.
  const double f = denominator == 0 ? 0 : sign * std::sqrt(std::max(0.0, numerator / denominator));
  const double cx1 = f * rx * y1 / ry, cy1 = -f * ry * x1 / rx;
  const double cx = cosPhi * cx1 - sinPhi * cy1 + (double(p1.X) + p2.X) / 2;
  const double cy = sinPhi * cx1 + cosPhi * cy1 + (double(p1.Y) + p2.Y) / 2;

  // u and v run from the centre to the start and end points on the unit circle; theta1 is the
  // angle of u, and delta is the signed angle from u to v.
  const double ux = (x1 - cx1) / rx, uy = (y1 - cy1) / ry;
  const double vx = (-x1 - cx1) / rx, vy = (-y1 - cy1) / ry;
  const double uLength = std::hypot(ux, uy), vLength = std::hypot(vx, vy);
  // Coincident end points leave nothing to draw.
  if (uLength == 0 || vLength == 0) return;
  double theta1 = std::acos(std::clamp(ux / uLength, -1.0, 1.0));
  if (uy < 0) theta1 = -theta1;
  double delta = std::acos(std::clamp((ux * vx + uy * vy) / (uLength * vLength), -1.0, 1.0));
  if (ux * vy - uy * vx < 0) delta = -delta;
  // The sweep is turned the other way round when its sign disagrees with sweepFlag: no sweep flag
  // forces a negative sweep, and a set one forces a positive sweep.
  if (!sweepFlag && delta > 0) delta -= 2 * M_PI;
  if (sweepFlag && delta < 0) delta += 2 * M_PI;

  // Marks where the new entries begin, so that only they are transformed and the path can be cut
  // back to this size.
  const size_t first = PathData.size();
  // Built around the origin with connect off, so only curves are added, continuing from p1, which
  // is already the path's last point.
  AddArcSvgPart({0, 0}, {float(rx), float(ry)}, float(theta1 * 180 / M_PI),
                float(delta * 180 / M_PI));
  // Combines a rotation by phi with a move to the centre (cx, cy).
  const TvgMatrix m = vgMatrixMultiply(vgCreateRotationMatrix(float(phi)),
                                       vgCreateTranslateMatrix(float(cx), float(cy)));
  bool finite = true;
  for (size_t i = first; i < PathData.size(); ++i) {
    PathData[i].Point = vgPointFromVector(vgVectorTransform(vgVector(PathData[i].Point), m));
    finite = finite && std::isfinite(PathData[i].Point.X) && std::isfinite(PathData[i].Point.Y);
  }
  // Radii or end points near the single range overflow on the way.
  if (!finite) {
    // The entries added here are removed again, so the path is left as it was before the call.
    PathData.resize(first);
    throw rtl::EInvalidOperation("Invalid floating point operation");
  }
}

void TvgPathData::Clear() {
  PathData.clear();
  startPoint_ = {};
  Changed();
}

TvgPoint TvgPathData::LastPoint() const { return IsEmpty() ? TvgPoint{} : PathData.back().Point; }

TvgRect TvgPathData::GetBounds() const {
  // Starts from the first point: a path may lie wholly beyond any fixed
  // starting box.
  TvgRect r{};
  bool any = false;
  for (const TvgPathPoint& p : PathData) {
    // Close entries are skipped because their point only repeats the figure's start.
    if (p.Kind == vgPathPointClose) continue;
    if (!any) r = {p.Point.X, p.Point.Y, p.Point.X, p.Point.Y};
    any = true;
    r.Left = std::min(r.Left, p.Point.X);
    r.Top = std::min(r.Top, p.Point.Y);
    r.Right = std::max(r.Right, p.Point.X);
    r.Bottom = std::max(r.Bottom, p.Point.Y);
  }
  if (!any) return NullRect;
  // A zero-width or zero-height box is widened by 0.001. For example, a line from (0,5) to (10,5)
  // gets bottom 5.001.
  if (vgRectWidth(r) == 0) r.Right = r.Left + 0.001f;
  if (vgRectHeight(r) == 0) r.Bottom = r.Top + 0.001f;
  return r;
}

void TvgPathData::Scale(float sx, float sy) {
  for (TvgPathPoint& p : PathData)
    if (p.Kind != vgPathPointClose) p.Point = vgScalePoint(p.Point, sx, sy);
}

void TvgPathData::Offset(float dx, float dy) {
  for (TvgPathPoint& p : PathData)
    if (p.Kind != vgPathPointClose) p.Point = {p.Point.X + dx, p.Point.Y + dy};
}

void TvgPathData::ApplyMatrix(const TvgMatrix& m) {
  for (TvgPathPoint& p : PathData)
    if (p.Kind != vgPathPointClose)
      p.Point = vgPointFromVector(vgVectorTransform(vgVector(p.Point), m));
}

namespace {

// Walks a path, turning every cubic into line samples. The visitor receives
// (kind, point) with kinds MoveTo, LineTo and Close (whose point is the
// figure's start).
template <class Visit>
void WalkFlattened(const std::vector<TvgPathPoint>& points, const TvgRect& bounds, float flatness,
                   Visit visit) {
  // step is flatness times 1% of the smaller side. A NaN step, or any step below 0.05, becomes
  // 0.05. For example, bounds 200×400 with flatness 0.5 give a step of 1.
  double step = flatness * std::min(vgRectWidth(bounds) / 100.0, vgRectHeight(bounds) / 100.0);
  if (!(step >= 0.05)) step = 0.05;
  TvgPoint current{}, start{};
  for (size_t i = 0; i < points.size(); ++i) {
    const TvgPathPoint& p = points[i];
    switch (p.Kind) {
      case vgPathPointMoveTo:
        start = current = p.Point;
        visit(vgPathPointMoveTo, p.Point);
        break;
      case vgPathPointLineTo:
        current = p.Point;
        visit(vgPathPointLineTo, p.Point);
        break;
      case vgPathPointClose:
        visit(vgPathPointClose, start);
        break;
      case vgPathPointCurveTo: {
        // A curve with fewer than two entries after it stops the whole walk.
        if (i + 2 >= points.size()) return;  // a truncated curve ends the walk
        const TvgPoint c1 = points[i].Point, c2 = points[i + 1].Point, e = points[i + 2].Point;
        i += 2;
        const double distance = std::hypot(double(c1.X) - e.X, double(c1.Y) - e.Y);
        // The sample count is the distance from the first control to the end point divided by
        // step, rounded and kept within 2 to 65536. For example, a distance of 10 with step 1
        // gives 10 samples.
        const double samples = std::nearbyint(distance / step);
        const int n = samples >= kMaxCurveSamples ? int(kMaxCurveSamples)
                      : samples >= 2              ? int(samples)
                                                  : 2;
        auto cubic = [&](double p0, double p1, double p2, double p3, double t) {
          // Power-form coefficients of the cubic, evaluated by Horner's rule.
          const double cx = 3 * (p1 - p0), bx = 3 * (p2 - p1) - cx, ax = p3 - p0 - cx - bx;
          return static_cast<float>(((ax * t + bx) * t + cx) * t + p0);
        };
        for (int s = 0; s < n; ++s) {
          // t runs from 0 to 1 inclusive, so the first sample repeats the current point and the
          // last lands on e.
          const double t = double(s) / (n - 1);
          visit(vgPathPointLineTo, TvgPoint{cubic(current.X, c1.X, c2.X, e.X, t),
                                            cubic(current.Y, c1.Y, c2.Y, e.Y, t)});
        }
        current = e;
        break;
      }
    }
  }
}

}  // namespace

void TvgPathData::Flatten(float flatness) {
  std::vector<TvgPathPoint> flat;
  WalkFlattened(PathData, GetBounds(), flatness,
                [&](TvgPathPointKind kind, TvgPoint p) { flat.push_back({kind, p}); });
  PathData = std::move(flat);
  Changed();
}

TvgPoint TvgPathData::FlattenToPolygon(TvgPolygon& polygon, float flatness) const {
  polygon.clear();
  const TvgRect bounds = GetBounds();
  WalkFlattened(PathData, bounds, flatness, [&](TvgPathPointKind kind, TvgPoint p) {
    polygon.push_back(p);
    // A Close adds the figure's start and then the ClosePolygon marker.
    if (kind == vgPathPointClose) polygon.push_back(ClosePolygon);
  });
  // Returns the width and height of the path's bounds.
  return {std::fabs(vgRectWidth(bounds)), std::fabs(vgRectHeight(bounds))};
}

void TvgPathData::Publish(rtl::TPublisher<TvgPathData>& p) {
  // Not stored as text; the binary "Path" property set up in DefineProperties carries the points.
  p.Property("Data", &TvgPathData::GetPathString, &TvgPathData::SetPathString).Stored(false);
  p.Property("ResourceName", &TvgPathData::GetResourceName, &TvgPathData::SetResourceName);
}

std::string TvgPathData::GetPathString() const {
  std::string text;
  auto point = [&](TvgPoint p) { text += vgFloatToStr(p.X) + "," + vgFloatToStr(p.Y) + " "; };
  for (size_t i = 0; i < PathData.size(); ++i) {
    const TvgPathPoint& p = PathData[i];
    switch (p.Kind) {
      case vgPathPointMoveTo:
        text += "M ";
        point(p.Point);
        break;
      case vgPathPointLineTo:
        text += "L ";
        point(p.Point);
        break;
      case vgPathPointCurveTo:
        text += "C ";
        // A curve cut short at the end writes only the points that remain.
        for (size_t j = i; j < std::min(i + 3, PathData.size()); ++j) point(PathData[j].Point);
        i += 2;
        break;
      case vgPathPointClose:
        text += "Z ";
        break;
    }
  }
  return text;
}

namespace {

// The path text reader: one instance per SetPathString call.
class PathTextReader {
 public:
  PathTextReader(std::string text, TvgPathData& path) : s_(std::move(text)), path_(path) {}

  // Each round skips spaces, collects a run of command letters and runs each letter, which reads
  // its own numbers. Parsing ends when a round consumes nothing, for example at a character that
  // is neither a space nor a command nor part of a number.
  void Run() {
    for (;;) {
      const size_t roundStart = pos_;
      SkipSpaces();
      std::string run;
      while (pos_ < s_.size() && IsCommand(s_[pos_])) run += s_[pos_++];
      for (char letter : run) {
        try {
          Execute(letter);
        } catch (const rtl::Exception&) {
          // An unreadable letter is dropped; parsing goes on with the next.
        }
      }
      if (pos_ == roundStart) return;
    }
  }

 private:
  static bool IsCommand(char c) {
    // strchr also finds the string's terminator, so '\0' has to be excluded by hand.
    return std::strchr("zmlchvsqtaZMLCHVSQTA", c) != nullptr && c != '\0';
  }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  void SkipSpaces() {
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  }
  void SkipSpacesAndCommas() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == ',')) ++pos_;
  }
  bool NumberFollows() const {
    // Only '-' or a digit continues a repetition, so a number written with a leading '.' or '+'
    // does not.
    return pos_ < s_.size() && (s_[pos_] == '-' || IsDigit(s_[pos_]));
  }

  float ReadNumber() {
    SkipSpaces();
    const size_t start = pos_;
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      // A minus is accepted only at the start or right after 'e'. So "-1.5e-3" is read whole,
      // while "1-2" splits into 1 and -2.
      const bool minusAllowed = pos_ == start || s_[pos_ - 1] == 'e';
      if (!(IsDigit(c) || c == '.' || c == 'e' || (c == '-' && minusAllowed))) break;
      ++pos_;
    }
    return vgStrToFloat(std::string_view(s_).substr(start, pos_ - start));
  }

  TvgPoint ReadPoint() {
    // At the end of the text, the point read is the origin.
    if (pos_ >= s_.size()) return {};
    SkipSpacesAndCommas();
    const float x = ReadNumber();
    SkipSpacesAndCommas();
    const float y = ReadNumber();
    SkipSpacesAndCommas();
    return {x, y};
  }

  template <class Step>
  void Repeat(Step step) {
    // The step runs at least once and then repeats while a number follows. For example, "L 1 2 3
    // 4" gives two LineTo calls.
    do step();
    while (NumberFollows());
  }

  void Execute(char letter) {
    TvgPathData& p = path_;
    switch (letter) {
      case 'Z': case 'z': p.ClosePath(); break;
      case 'M':
        // Extra coordinate pairs after M become lines, and after m they become relative lines.
        p.MoveTo(ReadPoint());
        while (NumberFollows()) p.LineTo(ReadPoint());
        break;
      case 'm':
        p.MoveToRel(ReadPoint());
        while (NumberFollows()) p.LineToRel(ReadPoint());
        break;
      case 'L': Repeat([&] { p.LineTo(ReadPoint()); }); break;
      case 'l': Repeat([&] { p.LineToRel(ReadPoint()); }); break;
      case 'C': Repeat([&] { ReadCurve(false); }); break;
      case 'c': Repeat([&] { ReadCurve(true); }); break;
      case 'S': Repeat([&] { ReadSmoothCurve(false); }); break;
      case 's': Repeat([&] { ReadSmoothCurve(true); }); break;
      // H and V read one number each and do not repeat.
      case 'H': p.HLineTo(ReadNumber()); break;
      case 'h': p.HLineToRel(ReadNumber()); break;
      case 'V': p.VLineTo(ReadNumber()); break;
      case 'v': p.VLineToRel(ReadNumber()); break;
      case 'A': case 'a': ReadArc(letter == 'a'); break;
      // Quadratic arguments are read and dropped, so nothing is added to the path.
      case 'Q': case 'q': ReadPoint(); ReadPoint(); break;
      case 'T': case 't': ReadPoint(); break;
    }
  }

  void ReadCurve(bool relative) {
    const TvgPoint c1 = ReadPoint(), c2 = ReadPoint(), e = ReadPoint();
    relative ? path_.CurveToRel(c1, c2, e) : path_.CurveTo(c1, c2, e);
  }

  void ReadSmoothCurve(bool relative) {
    const TvgPoint c2 = ReadPoint(), e = ReadPoint();
    relative ? path_.SmoothCurveToRel(c2, e) : path_.SmoothCurveTo(c2, e);
  }

  void ReadArc(bool relative) {
    // The arc starts at the current last point; a relative end point is an offset from it.
    const TvgPoint p1 = path_.LastPoint();
    const TvgPoint radius = ReadPoint();
    const float rotation = ReadNumber();
    // The two flags are read as one pair, and only a value of exactly 1 counts as set.
    const TvgPoint flags = ReadPoint();
    TvgPoint p2 = ReadPoint();
    if (relative) p2 = {p1.X + p2.X, p1.Y + p2.Y};
    path_.AddArcSvg(p1, radius, rotation, flags.X == 1, flags.Y == 1, p2);
  }

  std::string s_;
  size_t pos_ = 0;
  TvgPathData& path_;
};

}  // namespace

void TvgPathData::SetPathString(const std::string& text) {
  std::string cleaned;
  // After this, only spaces and commas separate numbers.
  for (char c : text)
    if (c != '\t' && c != '\n' && c != '\r') cleaned += c;
  // Clearing first means the text replaces the path rather than adding to it.
  PathData.clear();
  startPoint_ = {};
  PathTextReader(std::move(cleaned), *this).Run();
  Changed();
}

void TvgPathData::SetResource(IvgResourceNode* node) {
  if (node == resource_.Node()) return;
  resource_.Link(node);
  // Unlinking the node also clears the resource name.
  if (!node) resource_.SetName({});
  Changed();
}

void TvgPathData::SetResourceName(const std::string& name) {
  if (name == resource_.Name()) return;
  resource_.SetName(name);
  Changed();
}

TvgPathData* TvgPathData::GetPath() const {
  IvgResourceNode* node =
      resource_.Resolve([](IvgResourceNode* n) { return n->ResourcePath() != nullptr; });
  return node ? node->ResourcePath() : nullptr;
}

void TvgPathData::Assign(const rtl::TPersistent* source) {
  const auto* other = dynamic_cast<const TvgPathData*>(source);
  if (!other) return inherited::Assign(source);
  // When the source refers to a resource, only the link and name are copied and this path's own
  // points stay as they are; otherwise the points are copied.
  if (other->GetPath()) {
    resource_.Link(other->GetResource());
    resource_.SetName(other->GetResourceName());
  } else {
    PathData = other->PathData;
  }
  Changed();
}

namespace {

void PutLE32(unsigned char* out, std::uint32_t v) {
  // Writes the bytes little-endian whatever the host's byte order.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint32_t GetLE32(const unsigned char* in) {
  return std::uint32_t(in[0]) | std::uint32_t(in[1]) << 8 | std::uint32_t(in[2]) << 16 |
         std::uint32_t(in[3]) << 24;
}
std::uint32_t FloatBits(float f) {
  std::uint32_t bits;
  // memcpy reinterprets the float's bits without conversion.
  std::memcpy(&bits, &f, 4);
  return bits;
}
float BitsFloat(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

}  // namespace

void TvgPathData::DefineProperties(rtl::TFiler& filer) {
  inherited::DefineProperties(filer);
  // The binary property is written only when the path has points.
  filer.DefineBinaryProperty(
      "Path", [this](rtl::TStream& stream) { ReadPath(stream); },
      [this](rtl::TStream& stream) { WritePath(stream); }, !PathData.empty());
}

void TvgPathData::WritePath(rtl::TStream& stream) const {
  unsigned char count[4];
  PutLE32(count, static_cast<std::uint32_t>(PathData.size()));
  stream.WriteBuffer(count, 4);
  for (const TvgPathPoint& p : PathData) {
    // Record layout: the kind byte, three zero bytes, X at offset 4 and Y at offset 8.
    unsigned char record[12] = {p.Kind};
    PutLE32(record + 4, FloatBits(p.Point.X));
    PutLE32(record + 8, FloatBits(p.Point.Y));
    stream.WriteBuffer(record, 12);
  }
}

void TvgPathData::ReadPath(rtl::TStream& stream) {
  // The bytes left in the stream are measured before the count is read.
  const std::int64_t size = stream.Size() - stream.Position();
  unsigned char head[4];
  stream.ReadBuffer(head, 4);
  const auto count = static_cast<std::int32_t>(GetLE32(head));
  // A count of zero, or one that reads as negative, gives an empty path.
  if (count < 1) {
    PathData.clear();
    return;
  }
  const std::int64_t body = size - 4;
  // Records count as the 9-byte form when the bytes after the count, divided by the count in
  // integer arithmetic, give exactly 9. For example, 3 points in 27 bytes are 9-byte records, and
  // in 36 bytes they are 12-byte records.
  const bool packed = body / count == 9;
  const int recordSize = packed ? 9 : 12;
  if (body < std::int64_t(count) * recordSize)
    throw rtl::EReadError(rtl::Format("Path of %d points does not fit %lld bytes", count,
                                      static_cast<long long>(size)));
  std::vector<unsigned char> bytes(size_t(count) * recordSize);
  stream.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  const int xOffset = packed ? 1 : 4;
  std::vector<TvgPathPoint> points(static_cast<size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    const unsigned char* record = bytes.data() + size_t(i) * recordSize;
    // Any kind above Close is rejected before any point is kept.
    if (record[0] > vgPathPointClose)
      throw rtl::EReadError(rtl::Format("Path point %d has the unknown kind %d", i, record[0]));
    points[i] = {static_cast<TvgPathPointKind>(record[0]),
                 {BitsFloat(GetLE32(record + xOffset)), BitsFloat(GetLE32(record + xOffset + 4))}};
  }
  // The path is replaced only after every record has been checked, so a read error leaves the old
  // points in place.
  PathData = std::move(points);
}

}  // namespace vg
