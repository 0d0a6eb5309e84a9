/*
 * Copies what a widget's window shows on screen into a PNG named `name` in the test artifacts
 * folder and returns the image's pixel size. It returns nothing when the widget has no window yet,
 * when the capture fails, or when the file can't be written.
 */
#include "tests/support/window_shot.h"

#include "platform/gdiplus/CairoHandles.h"
#include "tests/support/artifacts.h"

namespace test_support {

std::optional<ShotSize> SaveWindowShot(GtkWidget* window, const std::string& name) {
  GdkWindow* onScreen = gtk_widget_get_window(window);
  if (onScreen == nullptr) return std::nullopt;
  const gdip::GObjectPtr<GdkPixbuf> shot(gdk_pixbuf_get_from_window(
      onScreen, 0, 0, gdk_window_get_width(onScreen), gdk_window_get_height(onScreen)));
  if (!shot) return std::nullopt;
  const std::string file = (ArtifactDir() / (name + ".png")).string();
  if (!gdk_pixbuf_save(shot.get(), file.c_str(), "png", nullptr, nullptr)) return std::nullopt;
  return ShotSize{gdk_pixbuf_get_width(shot.get()), gdk_pixbuf_get_height(shot.get())};
}

}  // namespace test_support
