/*
 * Registers the class information of the four test node classes.
 */
#include "tests/support/vg_scene_fakes.h"

#include "platform/rtl/TypeInfo.h"

RTL_DEFINE_CLASS(vgtest::TTestRect)
RTL_DEFINE_CLASS(vgtest::TTestText)
RTL_DEFINE_CLASS(vgtest::TvgTestButton)
RTL_DEFINE_CLASS(vgtest::TvgTestToggle)
