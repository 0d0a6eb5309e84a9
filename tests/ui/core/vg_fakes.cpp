/*
 * Provides fakes for the drawing tests. The canvas draws bitmaps into its target bitmap by
 * sampling each target pixel's centre. The filter writes a bitmap as text and reads it back. Each
 * Class record holds factory lambdas that make instances; the canvas record also maps a row index
 * to a pointer at that row's pixels. The filter text is fake:format:params:WxH: followed by eight
 * hex digits per pixel, so LoadFromStream reads back what SaveToStream wrote, and Saved keeps each
 * format and params pair.
 */
#include "tests/ui/core/vg_fakes.h"

#include <cmath>
#include <cstdio>

#include "platform/rtl/Streams.h"
#include "platform/rtl/TypeInfo.h"

RTL_DEFINE_CLASS(vgtest::FakeCanvas)
RTL_DEFINE_CLASS(vgtest::FakeFilter)
RTL_DEFINE_CLASS(vgtest::FakeNode)

namespace vgtest {

using namespace vg;

const TvgCanvasClassInfo FakeCanvas::Class = {
    [](TvgBitmap& bitmap) -> TvgCanvas* { return new FakeCanvas(bitmap); },
    [](TvgBitmap& bitmap, int y) -> std::uint32_t* {
      // Rows lie end to end, Width pixels each, so row y starts at Bits() + y*Width. A row outside
      // the bitmap gives nullptr.
      return y >= 0 && y < bitmap.Height() ? bitmap.Bits() + y * bitmap.Width() : nullptr;
    }};

void FakeCanvas::DrawBitmap(TvgBitmap& bitmap, const TvgRect& source, const TvgRect& dest, float,
                            bool) {
  // Each target pixel's centre is mapped back through the inverted canvas matrix, then into the
  // source rectangle by the source-to-dest size ratio. A pixel is skipped when its centre falls
  // outside dest or its source cell lies outside the bitmap. Example: source width 4 drawn into
  // dest width 2 gives sx 2, so centre 0.5 reads source column floor(0.5*2) = 1.
  TvgMatrix inverse = FMatrix;
  vgInvertMatrix(inverse);
  const float sx = vgRectWidth(source) / vgRectWidth(dest);
  const float sy = vgRectHeight(source) / vgRectHeight(dest);
  for (int y = 0; y < target_.Height(); ++y)
    for (int x = 0; x < target_.Width(); ++x) {
      const TvgVector p = vgVectorTransform({x + 0.5f, y + 0.5f, 1}, inverse);
      if (!vgPtInRect({p.X, p.Y}, dest)) continue;
      const int u = int(std::floor(source.Left + (p.X - dest.Left) * sx));
      const int v = int(std::floor(source.Top + (p.Y - dest.Top) * sy));
      if (u < 0 || v < 0 || u >= bitmap.Width() || v >= bitmap.Height()) continue;
      target_.Bits()[y * target_.Width() + x] = bitmap.GetPixels(u, v);
    }
}

void FakeCanvas::DrawThumbnail(TvgBitmap& bitmap, float width, float) {
  // The scale factor is taken from the width alone and applied to both sides, so the aspect ratio
  // is kept and the image is drawn at the origin.
  const float scale = width / bitmap.Width();
  DrawBitmap(bitmap, {0, 0, float(bitmap.Width()), float(bitmap.Height())},
             {0, 0, bitmap.Width() * scale, bitmap.Height() * scale}, 1, true);
}

const TvgFilterClassInfo FakeFilter::Class = {[]() -> TvgFilter* { return new FakeFilter; }};

bool FakeFilter::SaveToStream(rtl::TStream& stream, TvgBitmap& bitmap, const std::string& format,
                              const std::string& params) {
  Saved.push_back(format + " " + params);
  std::string text = "fake:" + format + ":" + params + ":" + std::to_string(bitmap.Width()) +
                     "x" + std::to_string(bitmap.Height()) + ":";
  // Pixels are written in row order, each as eight upper-case hex digits.
  for (int i = 0; i < bitmap.Width() * bitmap.Height(); ++i) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", bitmap.Bits()[i]);
    text += hex;
  }
  stream.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
  return true;
}

bool FakeFilter::LoadFromStream(rtl::TStream& stream, TvgBitmap& bitmap) {
  std::string text(static_cast<size_t>(stream.Size() - stream.Position()), '\0');
  stream.ReadBuffer(text.data(), static_cast<std::int64_t>(text.size()));
  if (text.rfind("fake:", 0) != 0) return false;
  // Searching from index 5 skips the colon of "fake:", so the two finds pass the colons after
  // format and after params. For "fake:png:q:4x3:" sizeStart lands on the 4.
  const size_t sizeStart = text.find(':', text.find(':', 5) + 1) + 1;
  int width = 0, height = 0;
  if (std::sscanf(text.c_str() + sizeStart, "%dx%d", &width, &height) != 2) return false;
  bitmap.SetSize(width, height);
  // Pixel data starts after the colon that ends the size field. Each pixel is eight hex digits
  // parsed with stoul in base 16.
  const size_t pixels = text.find(':', sizeStart) + 1;
  for (int i = 0; i < width * height; ++i)
    bitmap.Bits()[i] =
        std::uint32_t(std::stoul(text.substr(pixels + 8 * size_t(i), 8), nullptr, 16));
  return true;
}

bool FakeFilter::LoadFromFile(const std::string& fileName, float, TvgBitmap& bitmap) {
  // The file is opened for reading and parsed the same way as a stream.
  rtl::TFileStream file(fileName, rtl::fmOpenRead);
  return LoadFromStream(file, bitmap);
}

}  // namespace vgtest
