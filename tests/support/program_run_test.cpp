// A whole-program run chooses the simulated model and the program folder
// for itself alone: once it is gone both variables are as they were before,
// also when the test that made it stopped at a failed assertion, so the next
// test of the process inherits neither.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/program_run.h"
#include "tests/support/scoped_env.h"

namespace app::testing {
namespace {

using Value = std::optional<std::string>;

Value Now(const char* variable) { return test_support::ScopedEnv::Get(variable); }

// What the run set while it lived.
struct During {
  Value model, programFolder;
  std::string runFolder;
};

// What a test does when an assertion fails while its run lives: it returns
// at once.
void StopAtAFailedAssertion(const Value& model, During& during) {
  ProgramRun run(model);
  during = {Now(kModelVariable), Now(kProgramFolderVariable), run.folder.string()};
  ASSERT_TRUE(false) << "stopped early";
}

TEST(ProgramRunVariables, AreTheRunsOwnAndPutBackWhenATestStopsEarly) {
  struct Case {
    Value modelBefore, folderBefore, model;
  };
  const Case cases[] = {{std::nullopt, std::nullopt, "CAR_ESC"},
                        {"BOAT_ESC", "/elsewhere", "CAR_ESC_QV4"},
                        {"BOAT_ESC", std::nullopt, kNoAdapter}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modelBefore.value_or("(unset)") + ", " + c.folderBefore.value_or("(unset)") + " -> " +
                 c.model.value_or("no adapter"));
    const test_support::ScopedEnv modelBefore(kModelVariable, c.modelBefore);
    const test_support::ScopedEnv folderBefore(kProgramFolderVariable, c.folderBefore);
    During during;
    ::testing::TestPartResultArray failures;
    {
      const ::testing::ScopedFakeTestPartResultReporter intercept(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      StopAtAFailedAssertion(c.model, during);
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.GetTestPartResult(0).fatally_failed());
    EXPECT_EQ(during.model, c.model);
    EXPECT_EQ(during.programFolder, during.runFolder);
    EXPECT_EQ(Now(kModelVariable), c.modelBefore);
    EXPECT_EQ(Now(kProgramFolderVariable), c.folderBefore);
  }
}

}  // namespace
}  // namespace app::testing
