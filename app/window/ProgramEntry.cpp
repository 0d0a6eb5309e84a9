#include "app/window/ProgramEntry.h"

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "EmbeddedResources_app_forms.h"
#include "app/common/DialogResources.h"
#include "app/window/MainForm.h"
#include "app/window/MainFormDevice.h"
#include "app/common/Restart.h"
#include "components/Registration.h"
#include "platform/gui/Application.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/GuiInit.h"
#include "platform/gui/WebBrowser.h"
#include "platform/hid/HidBackendChoice.h"
#include "platform/hid/SimulatedHotplug.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FolderTurn.h"
#include "ui/controls/vg_controls.h"
#include "ui/render/vg_canvas_gdip.h"
#include "ui/window/vg_controlservices.h"
#include "ui/window/vg_popupwindow.h"

namespace app {
namespace {

// Every file staged for a database install holds its lock, and with it a
// descriptor, until the install is committed, and a package may hold more
// files (up to the archive's entry limit) than the usual soft limit of 1024
// descriptors allows.
void RaiseOpenFileLimit() {
  constexpr rlim_t kEnough = 16384;
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= kEnough) return;
  limit.rlim_cur = std::min(limit.rlim_max, kEnough);
  setrlimit(RLIMIT_NOFILE, &limit);
}

// Shows what escaped the loop as the application object does (a failed
// allocation as "Out of memory"); an exception of another kind shows an empty
// message.
void ShowEscaped(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const rtl::Exception& e) {
    gui::Application->ShowException(e);
  } catch (const std::bad_alloc& e) {
    gui::Application->ShowException(e);
  } catch (...) {
    gui::Application->ShowException(std::runtime_error(""));
  }
}

// The desktop shell, restarting through the entry point's launcher.
class TLauncherShell final : public gui::IShell {
 public:
  explicit TLauncherShell(gui::IProcessLauncher& launcher) : launcher_(launcher) {}
  bool Open(const std::string& uri) override { return gui::Shell().Open(uri); }
  bool RestartSelf() override { return launcher_.Launch(gui::ExecutablePath()); }

 private:
  gui::IProcessLauncher& launcher_;
};

}  // namespace

void RegisterProgramClasses() {
  static const bool registered = [] {
    gui::RegisterGuiClasses();
    gui::RegisterWebClasses();
    vg::vgStartCore();
    vg::RegisterControlClasses();
    vg::StartGdiPlusBackEnd();
    components::RegisterTimerClasses();
    components::RegisterCaptionClasses();
    RegisterResources_app_forms();
    RegisterDialogResources();
    return true;
  }();
  (void)registered;
}

int RunProgram(gui::IProcessLauncher& launcher) {
  // A file-size limit then fails the write that reaches it, which the writer
  // reports, instead of ending the program in the middle of it.
  signal(SIGXFSZ, SIG_IGN);
  RaiseOpenFileLimit();
  // A database install cut short by a crash is finished or undone before
  // any file of the program folder is read; what keeps it from either is
  // said once, before the window opens.
  const std::optional<std::string> unsettled = rtl::RecoverInterruptedWrites(gui::ProgramFolder());
  if (!gui::InitGui()) {
    std::fputs("esctool: no display could be opened.\n", stderr);
    return 1;
  }
  RegisterProgramClasses();
  if (unsettled) gui::Application->ShowException(rtl::EWriteError(*unsettled));
  vg::vgUsePopupWindows();
  vg::vgUsePlatformControlServices();

  hid::SteadyTickClock clock;
  const std::unique_ptr<hid::IHidApi> hid = hid::CreateHidApi(clock);
  std::unique_ptr<hid::UdevHotplugMonitor> hotplug;
  std::unique_ptr<hid::SimulatedHotplugMonitor> simulatedHotplug;
  const MainFormPlatform platform{*hid, clock, [&hotplug, &simulatedHotplug](MainFormDevice& device) {
                                    hotplug = std::make_unique<hid::UdevHotplugMonitor>(device);
                                    if (hid::SimulatedHid* simulated = hid::SimulatedAdapterOfThisRun())
                                      simulatedHotplug =
                                          std::make_unique<hid::SimulatedHotplugMonitor>(*simulated, device);
                                    return hotplug->Active();
                                  }};
  TfrmInterface* form = nullptr;
  int status = 0;
  try {
    form = new TfrmInterface(nullptr, platform);
    gui::SetMainForm(form);
    form->Show();
    gui::Application->Run();
  } catch (...) {
    ShowEscaped(std::current_exception());
    status = 1;
  }
  // Freeing the window writes lang.ini back; a restart comes only after it.
  TLauncherShell shell(launcher);
  try {
    FinishRun(
        [&] {
          hotplug.reset();
          simulatedHotplug.reset();
          if (form) form->Free();
        },
        shell);
  } catch (...) {
    ShowEscaped(std::current_exception());
  }
  return status;
}

}  // namespace app
