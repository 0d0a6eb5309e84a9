/*
 * Surface creates a 32-bit premultiplied ARGB bitmap over a vector the test owns, with a graphics
 * on it, so anything drawn through the graphics can be read back with At and Alpha. Objects
 * records the brushes, pens and paths a test creates and deletes them all in its destructor.
 * VectorStream implements IStream over a byte vector. Codecs can save into it and load from it
 * while the test inspects the bytes, the position and how far reads reached.
 */
#pragma once
// A bitmap with a graphics on it, over pixels the test can read, and a byte
// stream in memory for the codecs.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdiplus/GdiPlus.h"

namespace gdip::testing {

struct Surface {
  // A stride of width * 4 bytes is one ARGB word per pixel, so pixel (x, y) is pixels[y * width +
  // x]; failures are reported with EXPECT and do not stop construction.
  Surface(GdiPlus& api, int width, int height, bool smooth = true)
      : api(api), width(width), height(height), pixels(size_t(width) * height, 0) {
    EXPECT_EQ(api.GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppPARGB,
                                            reinterpret_cast<BYTE*>(pixels.data()), &bitmap),
              Ok);
    EXPECT_EQ(api.GdipGetImageGraphicsContext(bitmap, &graphics), Ok);
    if (smooth) api.GdipSetSmoothingMode(graphics, SmoothingModeHighQuality);
  }
  // The graphics is deleted before the bitmap it draws on.
  ~Surface() {
    api.GdipDeleteGraphics(graphics);
    api.GdipDisposeImage(bitmap);
  }
  /// The premultiplied word at the pixel's centre.
  ARGB At(int x, int y) const { return pixels[size_t(y) * width + x]; }
  int Alpha(int x, int y) const { return int(At(x, y) >> 24); }

  GdiPlus& api;
  int width, height;
  // Members are destroyed after the destructor body runs, so the pixel memory outlives the bitmap
  // that points into it.
  std::vector<ARGB> pixels;
  GpBitmap* bitmap = nullptr;
  GpGraphics* graphics = nullptr;
};

/// Brushes and pens freed at the end of a test.
struct Objects {
  explicit Objects(GdiPlus& api) : api(api) {}
  ~Objects() {
    for (GpBrush* b : brushes) api.GdipDeleteBrush(b);
    for (GpPen* p : pens) api.GdipDeletePen(p);
    for (GpPath* p : paths) api.GdipDeletePath(p);
  }
  // Each created object is recorded here so the destructor deletes it.
  GpSolidFill* Solid(ARGB color) {
    GpSolidFill* b = nullptr;
    EXPECT_EQ(api.GdipCreateSolidFill(color, &b), Ok);
    brushes.push_back(b);
    return b;
  }
  GpPen* Pen(ARGB color, REAL width) {
    GpPen* p = nullptr;
    EXPECT_EQ(api.GdipCreatePen1(color, width, UnitWorld, &p), Ok);
    pens.push_back(p);
    return p;
  }
  GpPath* Path(FillMode mode = FillModeAlternate) {
    GpPath* p = nullptr;
    EXPECT_EQ(api.GdipCreatePath(mode, &p), Ok);
    paths.push_back(p);
    return p;
  }
  template <class B>
  B* Keep(B* brush) {
    brushes.push_back(brush);
    return brush;
  }
  GdiPlus& api;
  std::vector<GpBrush*> brushes;
  std::vector<GpPen*> pens;
  std::vector<GpPath*> paths;
};

/// A stream over a byte vector; starts with one reference held by the test.
class VectorStream final : public IStream {
 public:
  std::vector<BYTE> bytes;
  std::uint64_t position = 0;
  std::uint64_t furthest = 0;  // the furthest any read came

  UINT AddRef() override { return ++refs_; }
  // The stream deletes itself when the count reaches zero, so it must be created with new and the
  // test must release its own reference.
  UINT Release() override {
    const UINT left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT Read(void* pv, UINT cb, UINT* read) override {
    // A read at or past the end copies nothing and still returns S_OK with zero bytes read.
    const size_t n = position >= bytes.size() ? 0 : std::min<size_t>(cb, bytes.size() - position);
    if (n) std::memcpy(pv, bytes.data() + position, n);
    position += n;
    // Records the highest position any read reached, so a test can see how much of the data a
    // codec consumed.
    furthest = std::max(furthest, position);
    if (read) *read = UINT(n);
    return S_OK;
  }
  HRESULT Write(const void* pv, UINT cb, UINT* written) override {
    // Writing past the end grows the vector with zero bytes: 2 bytes at position 10 of a 4-byte
    // vector give 12 bytes, with bytes 4 to 9 zero.
    if (bytes.size() < position + cb) bytes.resize(position + cb);
    std::memcpy(bytes.data() + position, pv, cb);
    position += cb;
    if (written) *written = cb;
    return S_OK;
  }
  HRESULT Seek(std::int64_t move, UINT origin, std::uint64_t* result) override {
    // Offsets count from the start, the current position or the end; a position past the end is
    // kept, after which reads return nothing and writes grow the vector.
    const std::int64_t base = origin == STREAM_SEEK_SET   ? 0
                              : origin == STREAM_SEEK_CUR ? std::int64_t(position)
                                                          : std::int64_t(bytes.size());
    position = std::uint64_t(base + move);
    if (result) *result = position;
    return S_OK;
  }
  HRESULT SetSize(std::uint64_t size) override {
    // Truncates or zero-extends the bytes and leaves the position as it is.
    bytes.resize(size);
    return S_OK;
  }
  // The remaining operations return failure codes, except Commit, which succeeds.
  HRESULT CopyTo(IStream*, std::uint64_t, std::uint64_t*, std::uint64_t*) override { return E_NOTIMPL; }
  HRESULT Commit(UINT) override { return S_OK; }
  HRESULT Revert() override { return STG_E_REVERTED; }
  HRESULT LockRegion(std::uint64_t, std::uint64_t, UINT) override { return STG_E_INVALIDFUNCTION; }
  HRESULT UnlockRegion(std::uint64_t, std::uint64_t, UINT) override { return STG_E_INVALIDFUNCTION; }
  HRESULT Stat(STATSTG*, UINT) override { return E_NOTIMPL; }
  HRESULT Clone(IStream** out) override {
    *out = nullptr;
    return E_NOTIMPL;
  }

 private:
  UINT refs_ = 1;
};

}  // namespace gdip::testing
