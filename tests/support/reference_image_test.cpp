/*
 * Checks MatchesReferenceImage against a 4x3 reference that SetUp writes fresh for each test. Each
 * test then changes the pixels or the view and compares again. The cases cover the per-channel
 * tolerance, the share of differing pixels allowed, a missing reference, and a view of another
 * size.
 */
#include "tests/support/reference_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/artifacts.h"
#include "tests/support/scoped_env.h"

namespace test_support {
namespace {

namespace fs = std::filesystem;

// A 4x3 image written as the reference once, then changed and compared.
class ReferenceImage : public ::testing::Test {
 protected:
  // Starts from an empty folder so no reference left by an earlier run is compared against.
  void SetUp() override {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    {
      // Update mode is scoped to this block, so it is off again before any test compares.
      const ScopedEnv update("ESCTOOL_UPDATE_REFERENCES", "1");
      EXPECT_TRUE(MatchesReferenceImage(View(), "ref.png"));
    }
    // Removes any diff image here, so the check in MatchesWithinTheChannelTolerance sees only a
    // diff made by that test's own failing call.
    fs::remove(ArtifactDir() / "ref.diff.png");
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A 4-wide, 3-high view of the twelve pixels below.
  PixelView View() const { return {pixels.data(), 4, 3, 4}; }

  const fs::path folder_ = fs::path(::testing::TempDir()) / "reference_image";
  // Members are initialized in declaration order, so folder_ is ready when its string is taken,
  // and the variable is already set when SetUp writes the reference.
  const ScopedEnv sourceFolder_{"ESCTOOL_SOURCE_DIR", folder_.string()};  // where the references are kept
  std::vector<std::uint32_t> pixels{0xFF102030, 0x80402010, 0, 0xFFFFFFFF, 0xFF000000, 0xFF2873C7,
                                    0xFF2873C7, 0xFF2873C7, 0x00000000, 0xFFE8A33D, 0xFF333333, 0xFF010203};
};

TEST_F(ReferenceImage, MatchesWithinTheChannelTolerance) {
  EXPECT_TRUE(MatchesReferenceImage(View(), "ref.png"));
  pixels[5] += 2;  // blue 0xC7 -> 0xC9
  // The blue channel now differs by 2, so a tolerance of 2 passes and a tolerance of 1 fails.
  EXPECT_TRUE(MatchesReferenceImage(View(), "ref.png", {.channel = 2, .pixelShare = 0}));
  EXPECT_FALSE(MatchesReferenceImage(View(), "ref.png", {.channel = 1, .pixelShare = 0}));
  EXPECT_TRUE(fs::exists(ArtifactDir() / "ref.diff.png")) << "a failure leaves a diff image";
}

TEST_F(ReferenceImage, AShareOfDifferingPixelsMayPass) {
  // One differing pixel in twelve is a share of about 0.083: above 0.05, so that call fails, and
  // within 0.1, so that call passes.
  pixels[0] = 0xFFFF0000;  // one of twelve pixels
  EXPECT_FALSE(MatchesReferenceImage(View(), "ref.png", {.channel = 2, .pixelShare = 0.05}));
  EXPECT_TRUE(MatchesReferenceImage(View(), "ref.png", {.channel = 2, .pixelShare = 0.1}));
}

TEST_F(ReferenceImage, AMissingReferenceOrAnotherSizeFails) {
  EXPECT_FALSE(MatchesReferenceImage(View(), "missing.png"));
  // A width of 3, or a height of 2 below, differs from the 4x3 reference, so each call fails.
  EXPECT_FALSE(MatchesReferenceImage({pixels.data(), 3, 3, 4}, "ref.png"));
  EXPECT_FALSE(MatchesReferenceImage({pixels.data(), 4, 2, 4}, "ref.png"));
}

}  // namespace
}  // namespace test_support
