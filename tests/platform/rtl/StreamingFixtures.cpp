/*
 * Defines the type information of the five streaming fixture classes, one RTL_DEFINE_CLASS per
 * class.
 */
#include "tests/platform/rtl/StreamingFixtures.h"

#include "platform/rtl/TypeInfo.h"

RTL_DEFINE_CLASS(fixtures::TTestPosition)
RTL_DEFINE_CLASS(fixtures::TTestPoint)
RTL_DEFINE_CLASS(fixtures::TTestNode)
RTL_DEFINE_CLASS(fixtures::TTestForm)
RTL_DEFINE_CLASS(fixtures::Root)
