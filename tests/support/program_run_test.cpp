// A whole-program run chooses the simulated model for itself alone: once it
// is gone the model variable is as it was before, also when the test that
// made it stopped at a failed assertion, so the next test of the process
// does not inherit the model.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/program_run.h"
#include "tests/support/scoped_env.h"

namespace app::testing {
namespace {

using Value = std::optional<std::string>;

Value ModelNow() { return test_support::ScopedEnv::Get(kModelVariable); }

// What a test does when an assertion fails while its run lives: it returns
// at once. Notes the model variable the run saw.
void StopAtAFailedAssertion(const Value& model, Value& during) {
  ProgramRun run(model);
  during = ModelNow();
  ASSERT_TRUE(false) << "stopped early";
}

TEST(ProgramRunModel, IsTheRunsOwnAndPutBackWhenATestStopsEarly) {
  struct Case {
    Value before, model;
  };
  const Case cases[] = {{std::nullopt, "CAR_ESC"}, {"BOAT_ESC", "CAR_ESC_QV4"}, {"BOAT_ESC", kNoAdapter}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before.value_or("(unset)") + " -> " + c.model.value_or("no adapter"));
    const test_support::ScopedEnv before(kModelVariable, c.before);
    Value during = "(not run)";
    ::testing::TestPartResultArray failures;
    {
      const ::testing::ScopedFakeTestPartResultReporter intercept(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      StopAtAFailedAssertion(c.model, during);
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.GetTestPartResult(0).fatally_failed());
    EXPECT_EQ(during, c.model);
    EXPECT_EQ(ModelNow(), c.before);
  }
}

TEST(ProgramRunModel, ARunWithoutAModelLeavesTheVariableAsItFindsIt) {
  for (const Value& found : {Value(std::nullopt), Value("BOAT_ESC")}) {
    SCOPED_TRACE(found.value_or("(unset)"));
    const test_support::ScopedEnv before(kModelVariable, found);
    {
      const ProgramRun run;
      EXPECT_EQ(ModelNow(), found);
    }
    EXPECT_EQ(ModelNow(), found);
  }
}

}  // namespace
}  // namespace app::testing
