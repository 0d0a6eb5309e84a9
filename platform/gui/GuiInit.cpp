#include "platform/gui/GuiInit.h"

#include <gtk/gtk.h>

#include <clocale>
#include <cstdlib>

#include "platform/gui/Dialogs.h"
#include "platform/rtl/TextConvert.h"

namespace gui {
namespace {

// Nothing here draws with OpenGL, yet opening an X display makes GDK probe it,
// which loads the GL driver (with Mesa, its whole compiler) before the first
// frame: a third of the start-up time. GDK reads GDK_GL only while starting,
// so the setting is put back afterwards and processes started later (the web
// engine's) do not inherit it. A GDK_GL the user set is left as it is.
bool StartGtkWithoutGl() {
  const bool userChoice = std::getenv("GDK_GL") != nullptr;
  if (!userChoice) setenv("GDK_GL", "disable", 0);
  const bool started = gtk_init_check(nullptr, nullptr);
  if (!userChoice) unsetenv("GDK_GL");
  return started;
}

}  // namespace

bool InitGui() {
  static bool started = false;
  if (started) return true;
  gdk_set_allowed_backends("x11");
  if (!StartGtkWithoutGl()) return false;
  std::setlocale(LC_NUMERIC, "C");
  started = true;
  Application->ExceptionPresenter = [](const std::string& message) {
    Dialogs().MessageBox(nullptr, rtl::Utf8ToUtf16(message), u"Error", MB_OK | MB_ICONERROR);
  };
  return true;
}

}  // namespace gui
