/*
 * Runs the program with a process launcher, returning its exit code.
 */
#include "app/window/ProgramEntry.h"

int main() {
  gui::TProcessLauncher launcher;
  return app::RunProgram(launcher);
}
