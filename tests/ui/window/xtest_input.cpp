#include "tests/ui/window/xtest_input.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

#include <utility>
#include <vector>

namespace test_support {

namespace {

Display* XDisplay() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }

}  // namespace

void MovePointer(int x, int y) {
  XTestFakeMotionEvent(XDisplay(), -1, x, y, CurrentTime);
  XFlush(XDisplay());
}

void TypeKey(unsigned keyval, unsigned modifiers) {
  std::vector<KeyCode> held;
  for (auto [mask, modifier] : {std::pair{GDK_SHIFT_MASK, XK_Shift_L}, std::pair{GDK_CONTROL_MASK, XK_Control_L},
                                std::pair{GDK_MOD1_MASK, XK_Alt_L}})
    if (modifiers & mask) held.push_back(XKeysymToKeycode(XDisplay(), modifier));
  for (KeyCode code : held) XTestFakeKeyEvent(XDisplay(), code, True, CurrentTime);
  const KeyCode code = XKeysymToKeycode(XDisplay(), keyval);
  XTestFakeKeyEvent(XDisplay(), code, True, CurrentTime);
  XTestFakeKeyEvent(XDisplay(), code, False, CurrentTime);
  for (auto it = held.rbegin(); it != held.rend(); ++it) XTestFakeKeyEvent(XDisplay(), *it, False, CurrentTime);
  XFlush(XDisplay());
}

void ClickAt(int x, int y) {
  MovePointer(x, y);
  PressButton();
  ReleaseButton();
}

void PressButton() {
  XTestFakeButtonEvent(XDisplay(), 1, True, CurrentTime);
  XFlush(XDisplay());
}

void ReleaseButton() {
  XTestFakeButtonEvent(XDisplay(), 1, False, CurrentTime);
  XFlush(XDisplay());
}

}  // namespace test_support
