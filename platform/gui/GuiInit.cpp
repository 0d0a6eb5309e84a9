#include "platform/gui/GuiInit.h"

#include <gtk/gtk.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "platform/gui/Dialogs.h"
#include "platform/rtl/TextConvert.h"

namespace gui {
namespace {

// The environment may be changed only while no other thread could be reading
// it: setenv and unsetenv move the array that getenv walks. The first text
// measured starts fontconfig's loading in a thread of its own, and that may
// come before the first window.
bool OnlyThreadOfProcess() {
  std::error_code error;
  std::filesystem::directory_iterator task("/proc/self/task", error), end;
  return !error && std::next(task) == end;
}

// Nothing here draws with OpenGL, yet opening an X display makes GDK probe it,
// which loads the GL driver (with Mesa, its whole compiler) before the first
// frame: a third of the start-up time. GDK reads GDK_GL when it parses its
// arguments, before it opens the display, so the setting is put back before
// the display opens and processes started later (the web engine's) do not
// inherit it. A GDK_GL the user set is left as it is, and so is the
// environment of a process that runs other threads by now.
bool StartGtkWithoutGl() {
  const bool setHere = std::getenv("GDK_GL") == nullptr && OnlyThreadOfProcess();
  if (setHere) setenv("GDK_GL", "disable", 0);
  const bool parsed = gtk_parse_args(nullptr, nullptr);
  if (setHere) unsetenv("GDK_GL");
  return parsed && gtk_init_check(nullptr, nullptr);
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
