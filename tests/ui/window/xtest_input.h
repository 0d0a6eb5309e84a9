#pragma once
// Input made by the X server itself (XTest), so it takes a user's road:
// grabs and focus decide where it goes. X11 headers stay out of the tests.
namespace test_support {

// Moves the pointer to a screen point.
void MovePointer(int x, int y);
// A key (its GDK key value) pressed and released, with the modifier keys
// of `modifiers` (GDK's Shift, Control and Alt masks) held down around it.
void TypeKey(unsigned keyval, unsigned modifiers = 0);
// A left click at a screen point.
void ClickAt(int x, int y);
// The left button pressed, or released, where the pointer is: a click
// whose press and release come apart, as a user's do.
void PressButton();
void ReleaseButton();

}  // namespace test_support
