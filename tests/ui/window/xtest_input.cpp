/*
 * Sends pointer moves, button presses and key strokes to the X server through XTest, so they reach
 * windows the way a user's input does. Keys are looked up in the server's keyboard map, and a
 * symbol that no key produces is first bound to an unused key code. Each sender flushes so its
 * events leave at once.
 */
#include "tests/ui/window/xtest_input.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace test_support {

namespace {

// The X display behind GDK's default display, used for every request here.
Display* XDisplay() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }

// The key that types `keysym`: one of the map's, with Shift when the symbol
// is its second, else a spare key code (without symbols) given it now.
struct Key {
  KeyCode code = 0;
  bool shifted = false;
};
// Scans the first two levels of each key code, where level 1 needs Shift, and remembers the first
// code with no symbols at all as the spare.
Key KeyTyping(KeySym keysym) {
  Display* display = XDisplay();
  int first = 0, last = 0, perCode = 0;
  XDisplayKeycodes(display, &first, &last);
  // The map is freed with XFree when the function returns.
  const std::unique_ptr<KeySym, int (*)(void*)> map(XGetKeyboardMapping(display, first, last - first + 1, &perCode),
                                                    XFree);
  KeyCode spare = 0;
  for (int code = first; code <= last; ++code) {
    // The map holds perCode symbols for each code, starting at the first code.
    const KeySym* symbols = map.get() + (code - first) * perCode;
    for (int level = 0; level < std::min(perCode, 2); ++level)
      if (symbols[level] == keysym) return {static_cast<KeyCode>(code), level == 1};
    if (!spare && std::all_of(symbols, symbols + perCode, [](KeySym s) { return s == NoSymbol; }))
      spare = static_cast<KeyCode>(code);
  }
  KeySym both[] = {keysym, keysym};  // one symbol alone would be read as a letter's two cases
  // Binds both levels of the spare code to the symbol; the code then has symbols, so a later call
  // finds it in the map instead of taking it again.
  XChangeKeyboardMapping(display, spare, 2, both, 1);
  // Waits until the server has applied the mapping, before the key is pressed.
  XSync(display, False);
  return {spare, false};
}

}  // namespace

void MovePointer(int x, int y) {
  // Screen -1 means the pointer's current screen; the coordinates are absolute.
  XTestFakeMotionEvent(XDisplay(), -1, x, y, CurrentTime);
  XFlush(XDisplay());
}

void TypeKey(unsigned keyval, unsigned modifiers) {
  std::vector<KeyCode> held;
  // Modifiers are pressed first, then the key is pressed and released, then the modifiers are
  // released in reverse order.
  for (auto [mask, modifier] : {std::pair{GDK_SHIFT_MASK, XK_Shift_L}, std::pair{GDK_CONTROL_MASK, XK_Control_L},
                                std::pair{GDK_MOD1_MASK, XK_Alt_L}})
    if (modifiers & mask) held.push_back(XKeysymToKeycode(XDisplay(), modifier));
  for (KeyCode code : held) XTestFakeKeyEvent(XDisplay(), code, True, CurrentTime);
  KeyCode code = XKeysymToKeycode(XDisplay(), keyval);
  // A keyval with no key code gets one bound by KeyTyping; its Shift flag is not used here.
  if (!code) code = KeyTyping(keyval).code;
  XTestFakeKeyEvent(XDisplay(), code, True, CurrentTime);
  XTestFakeKeyEvent(XDisplay(), code, False, CurrentTime);
  for (auto it = held.rbegin(); it != held.rend(); ++it) XTestFakeKeyEvent(XDisplay(), *it, False, CurrentTime);
  XFlush(XDisplay());
}

void TypeText(std::string_view text) {
  const KeyCode shift = XKeysymToKeycode(XDisplay(), XK_Shift_L);
  // Steps through the UTF-8 text one character at a time; each character becomes a keyval and then
  // a key, with Shift held around it only for a second-level symbol.
  for (const char* p = text.data(); p < text.data() + text.size(); p = g_utf8_next_char(p)) {
    const Key key = KeyTyping(gdk_unicode_to_keyval(g_utf8_get_char(p)));
    if (key.shifted) XTestFakeKeyEvent(XDisplay(), shift, True, CurrentTime);
    XTestFakeKeyEvent(XDisplay(), key.code, True, CurrentTime);
    XTestFakeKeyEvent(XDisplay(), key.code, False, CurrentTime);
    if (key.shifted) XTestFakeKeyEvent(XDisplay(), shift, False, CurrentTime);
  }
  XFlush(XDisplay());
}

void ClickAt(int x, int y, unsigned button) {
  // Moves first, so the press lands at (x, y).
  MovePointer(x, y);
  PressButton(button);
  ReleaseButton(button);
}

void PressButton(unsigned button) {
  XTestFakeButtonEvent(XDisplay(), button, True, CurrentTime);
  XFlush(XDisplay());
}

void ReleaseButton(unsigned button) {
  XTestFakeButtonEvent(XDisplay(), button, False, CurrentTime);
  XFlush(XDisplay());
}

}  // namespace test_support
