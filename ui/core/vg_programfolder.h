#pragma once
// The folder of the running executable: style and language files are looked
// for there.
#include <filesystem>

namespace vg {

std::filesystem::path ProgramFolder();

}  // namespace vg
