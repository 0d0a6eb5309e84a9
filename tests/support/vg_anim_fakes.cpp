/*
 * Registers FakeShape's class information with the type system.
 */
#include "tests/support/vg_anim_fakes.h"

#include "platform/rtl/TypeInfo.h"

RTL_DEFINE_CLASS(vgtest::FakeShape)
