/*
 * Holds the restart flag and ends a run by writing settings before any restart.
 */
#include "app/common/Restart.h"

namespace app {

bool RestartFlag = false;

bool FinishRun(const std::function<void()>& writeBack, gui::IShell& shell) {
  if (writeBack) writeBack();
  return RestartFlag && shell.RestartSelf();
}

}  // namespace app
