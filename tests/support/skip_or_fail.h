#pragma once
// For a test that needs what a machine may lack (a display, the web
// engine, a locale, a PDF reader). A developer who runs it by hand without
// one sees it skip; where ESCTOOL_NO_SKIPS is set it fails instead. Every
// test stage of scripts/test.sh sets it: the script installs every package
// and generates the locales, and gives every window test an X server of its
// own, so a skip there means a broken runner, which would otherwise show a
// green stage that ran nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <source_location>

namespace test_support {

// Records the skip or the failure; the caller returns right after:
//   if (!gui::InitGui()) return test_support::SkipOrFail("no display");
inline void SkipOrFail(const char* missing, std::source_location where = std::source_location::current()) {
  if (!std::getenv("ESCTOOL_NO_SKIPS")) GTEST_SKIP() << missing;
  GTEST_FAIL_AT(where.file_name(), static_cast<int>(where.line())) << missing << " (ESCTOOL_NO_SKIPS is set)";
}

}  // namespace test_support
