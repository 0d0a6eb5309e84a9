/*
 * ScenePicture draws a scene's visible root objects, at their positions relative to an area, into
 * an ARGB bitmap. It applies their styles first and paints under the rest look, then blends each
 * pixel over white into a 24-bit bitmap. FormPicture takes a form's whole client area, and
 * ReportJpeg compresses a picture for the report.
 */
#include "app/report/ScenePicture.h"

#include <vector>

#include "ui/core/vg_bitmap.h"
#include "ui/core/vg_control.h"
#include "ui/core/vg_restlook.h"
#include "ui/core/vg_visual.h"

namespace app {
namespace {

// A premultiplied ARGB pixel over white.
rtl::TPaletteEntry OverWhite(std::uint32_t pixel) {
  const auto channel = [pixel](int shift) { return static_cast<std::uint8_t>((pixel >> shift) & 0xFF); };
  // Because the colour is premultiplied, adding 255 - alpha to each channel blends it over white.
  // A pixel of 0 gives white, and half-covered black with alpha 0x80 gives 127.
  const int clear = 255 - channel(24);
  return {static_cast<std::uint8_t>(channel(16) + clear), static_cast<std::uint8_t>(channel(8) + clear),
          static_cast<std::uint8_t>(channel(0) + clear)};
}

// Controls take their style before their first paint, which may be this
// picture's; the style's animations that start then run on the screen.
void ApplyStyles(vg::TvgObject& node) {
  if (auto* control = dynamic_cast<vg::TvgControl*>(&node)) control->ApplyResource();
  // Loops over a copy of the children, so the loop is unaffected if ApplyResource changes a node's
  // children.
  for (vg::TvgObject* child : std::vector<vg::TvgObject*>(node.Children())) ApplyStyles(*child);
}

std::vector<vg::TvgVisualObject*> ShownRoots(vg::TvgCustomScene& scene) {
  std::vector<vg::TvgVisualObject*> roots;
  // Only top-level visual objects that are visible are painted; other children of the scene are
  // skipped.
  for (int i = 0; i < scene.GetCount(); ++i)
    if (auto* root = dynamic_cast<vg::TvgVisualObject*>(scene.GetChildrenObject(i)); root && root->Visible())
      roots.push_back(root);
  return roots;
}

}  // namespace

rtl::TBitmap ScenePicture(vg::TvgCustomScene& scene, const SceneArea& area) {
  vg::TvgBitmap drawn(area.width, area.height);
  rtl::TBitmap picture(area.width, area.height, rtl::TPixelFormat::pf24bit);
  // A zero-sized area returns the picture without drawing anything.
  if (drawn.IsEmpty()) return picture;
  // Clearing to fully transparent makes every pixel left unpainted come out white.
  drawn.Clear(0);
  const std::vector<vg::TvgVisualObject*> roots = ShownRoots(scene);
  for (vg::TvgVisualObject* root : roots) ApplyStyles(*root);
  // The rest look holds for as long as atRest lives, which covers the painting below.
  const vg::TvgRestLook atRest(scene);  // a picture shows what is set, not where the user is
  vg::TvgCanvas* canvas = drawn.GetCanvas();
  // If BeginScene fails, the bitmap stays clear and the picture is all white.
  if (canvas->BeginScene()) {
    for (vg::TvgVisualObject* root : roots) {
      const vg::TvgPoint at = root->Position()->GetPoint();
      // Each root is shifted by the area's top-left corner; a root at x 120 with an area left of
      // 100 is drawn at 20.
      const float left = at.X - float(area.left), top = at.Y - float(area.top);
      root->PaintTo(*canvas, {left, top, left + root->Width(), top + root->Height()});
    }
    canvas->EndScene();
  }
  const std::uint32_t* bits = drawn.Bits();
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x) picture.SetPixelColor(x, y, OverWhite(bits[y * area.width + x]));
  return picture;
}

rtl::TBitmap FormPicture(TSceneForm& form) {
  return ScenePicture(*form.ControlsScene, {0, 0, form.ClientWidth(), form.ClientHeight()});
}

std::unique_ptr<rtl::TJPEGImage> ReportJpeg(const rtl::TBitmap& picture) {
  auto jpeg = std::make_unique<rtl::TJPEGImage>();
  // The quality is set before Assign and Compress so that the compressed data uses it.
  jpeg->SetCompressionQuality(100);
  jpeg->Assign(picture);
  jpeg->Compress();
  return jpeg;
}

}  // namespace app
