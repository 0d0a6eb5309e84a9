#pragma once
// Seeds for libFuzzer targets: written into the corpus folder named on the
// command line when that folder is empty, so a short run starts from inputs
// that reach past the first checks.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "platform/rtl/AtomicFile.h"

namespace test_support {

// The first argument that is not an option: the corpus folder.
inline std::filesystem::path CorpusFolder(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] != '-') return argv[i];
  return {};
}

// Writes each seed as seed0, seed1, ... into an existing, empty corpus folder.
inline void WriteSeedsIfEmpty(int argc, char** argv, const std::vector<std::string>& seeds) {
  const std::filesystem::path folder = CorpusFolder(argc, argv);
  std::error_code error;
  if (folder.empty() || !std::filesystem::is_directory(folder, error) || !std::filesystem::is_empty(folder, error))
    return;
  int index = 0;
  for (const std::string& seed : seeds)
    rtl::WriteFileBytes((folder / ("seed" + std::to_string(index++))).string(), seed.data(), seed.size());
}

// A folder of this process for the files of the inputs, in the system's
// temporary folder (a fuzz entry's scratch folder), removed at exit.
inline const std::filesystem::path& InputFolder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path made = std::filesystem::temp_directory_path() / ("esctool_fuzz_" + std::to_string(getpid()));
    std::filesystem::create_directories(made);
    return made;
  }();
  // Made after the folder, so it runs before the folder's path is destroyed.
  static const int removal = std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
  (void)removal;
  return folder;
}

// Puts one input where the code under test reads files from. A plain write:
// the atomic writer's flushes to disk would cost more than the run itself.
inline void WriteInputFile(const std::filesystem::path& path, const void* data, std::size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(static_cast<const char*>(data),
                                                                static_cast<std::streamsize>(size));
}

}  // namespace test_support
