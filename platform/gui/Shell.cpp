/*
 * Gives the program a desktop shell that opens URIs with GIO's default handler and restarts the
 * process by spawning its own executable. Shell() hands out whichever shell SetShell installed, or
 * else this one, and FileUri turns a file name into a URI for Open.
 */
#include "platform/gui/Shell.h"

#include <gio/gio.h>

#include "platform/rtl/DebugOutput.h"
#include "platform/rtl/Handle.h"

namespace gui {
namespace {

using TGError = rtl::THandle<GError, g_error_free>;

class TDesktopShell final : public IShell {
 public:
  bool Open(const std::string& uri) override {
    GError* raw = nullptr;
    const bool started = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &raw);
    // The handle takes ownership of the GError, so it is freed on every path; it is null when the
    // launch succeeded.
    TGError error(raw);
    if (!started) rtl::OutputDebugString("shell: cannot open " + uri + ": " + (error ? error->message : "?"));
    return started;
  }

  bool RestartSelf() override {
    // GLib's argv wants mutable strings, hence the local array; the restarted process gets no
    // arguments.
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    GError* raw = nullptr;
    const bool started = g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &raw);
    TGError error(raw);
    if (!started) rtl::OutputDebugString(std::string("shell: cannot restart: ") + (error ? error->message : "?"));
    return started;
  }
};

IShell* g_shell = nullptr;

}  // namespace

IShell& Shell() {
  static TDesktopShell desktop;
  // A shell installed with SetShell wins; SetShell(nullptr) falls back to the desktop shell.
  return g_shell ? *g_shell : desktop;
}

void SetShell(IShell* shell) { g_shell = shell; }

std::string FileUri(const std::string& fileName) {
  const rtl::THandle<gchar, g_free> uri(g_filename_to_uri(fileName.c_str(), nullptr, nullptr));
  // An empty string when GLib cannot convert the name, for example a relative path.
  return uri ? std::string(uri.get()) : std::string();
}

}  // namespace gui
