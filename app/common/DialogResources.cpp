/*
 * Registers the form classes, the toolkit core and controls, and the dialogs' resources, once per
 * process.
 */
#include "app/common/DialogResources.h"

#include "EmbeddedResources_app_dialogs.h"
#include "platform/gui/Forms.h"
#include "ui/controls/vg_controls.h"
#include "ui/core/vg_scene.h"

namespace app {

void RegisterDialogResources() {
  // The static's initialiser runs on the first call only; later calls do nothing.
  static const bool registered = [] {
    gui::RegisterGuiClasses();
    vg::vgStartCore();
    vg::RegisterControlClasses();
    RegisterResources_app_dialogs();
    return true;
  }();
  (void)registered;
}

}  // namespace app
