#pragma once
// Input made by the X server itself (XTest), so it takes a user's road:
// grabs and focus decide where it goes. X11 headers stay out of the tests.
#include <string_view>

namespace test_support {

// Moves the pointer to a screen point.
void MovePointer(int x, int y);
// A key (its GDK key value) pressed and released, with the modifier keys
// of `modifiers` (GDK's Shift, Control and Alt masks) held down around it.
// A key value the keyboard map lacks (a dead key) gets a spare key code.
void TypeKey(unsigned keyval, unsigned modifiers = 0);
// Types UTF-8 text a character at a time. A character without a key in the
// keyboard map gets a spare key code for it, as a user's keyboard layout
// gives one, and keeps it, so keys already sent are never re-read.
void TypeText(std::string_view text);
// A click of `button` (1 the left, 3 the right) at a screen point.
void ClickAt(int x, int y, unsigned button = 1);
// A button pressed, or released, where the pointer is: a click whose press
// and release come apart, as a user's do.
void PressButton(unsigned button = 1);
void ReleaseButton(unsigned button = 1);

}  // namespace test_support
