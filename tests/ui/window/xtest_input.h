#pragma once
// Input made by the X server itself (XTest), so it takes a user's road:
// grabs and focus decide where it goes. X11 headers stay out of the tests.
namespace test_support {

// Moves the pointer to a screen point.
void MovePointer(int x, int y);
// A key (its GDK key value) pressed and released.
void TypeKey(unsigned keyval);
// A key pressed and released while another (Shift, Control) is held down.
void TypeKeyHolding(unsigned heldKeyval, unsigned keyval);
// A left click at a screen point.
void ClickAt(int x, int y);
// The left button pressed, or released, where the pointer is: a click
// whose press and release come apart, as a user's do.
void PressButton();
void ReleaseButton();

}  // namespace test_support
