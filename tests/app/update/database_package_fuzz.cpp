// libFuzzer target: any bytes as a settings-database package, unpacked
// into a program folder as the database update does. A package refused
// leaves the program folder byte-equal: every file with its content, every
// folder, nothing added. One accepted leaves no temporary file and nothing
// outside the program folder.
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/update/DatabasePackage.h"
#include "platform/rtl/Exceptions.h"
#include "tests/support/fuzz_corpus.h"

namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, std::string>>;  // name ("/" at the end: a folder), content

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "database package fuzz: %s\n", what);
  std::abort();
}

// The folder of the package file and the program folder it is unpacked into.
const fs::path& Root() { return test_support::InputFolder(); }
fs::path ProgramFolder() { return Root() / "program"; }
fs::path PackageFile() { return Root() / "package.zip"; }

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// A file's content, or for a file larger than any the program folder starts
// with only its size: such a file is a change whatever it holds, and an
// accepted package may unpack to hundreds of megabytes.
std::string Fingerprint(const fs::path& path) {
  constexpr std::uintmax_t kReadBytes = 65536;
  const std::uintmax_t size = fs::file_size(path);
  return size <= kReadBytes ? ReadFile(path) : "(a file of " + std::to_string(size) + " bytes)";
}

void PutFile(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// The program folder as the update finds it: texts, a database, the
// description, pages and an empty folder.
void MakeProgramFolder() {
  fs::remove_all(Root());
  PutFile(ProgramFolder() / "lang.ini", "[common]\nlang=1\nchsTitle=\xE7\x94\xB5\xE8\xB0\x83\n");
  PutFile(ProgramFolder() / "esc_settings.db3", "old database");
  PutFile(ProgramFolder() / "version_control.xml", "<VersionControl/>");
  PutFile(ProgramFolder() / "help" / "help.htm", "<p>help</p>");
  PutFile(ProgramFolder() / "help" / "a" / "page.htm", "<p>a</p>");
  fs::create_directories(ProgramFolder() / "history");
}

// Every file (with its Fingerprint) and folder (ending in "/") below the root.
// Each path is the text after the root's, as the walk writes it: resolving it
// on the disk, or even taking it apart, costs more for each of the thousand
// folders of a deep package than unpacking it does.
std::map<std::string, std::string> Tree() {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(Root())) {
    const std::string path = entry.path().native().substr(Root().native().size() + 1);
    if (entry.is_symlink())
      tree[path] = "-> " + fs::read_symlink(entry.path()).string();
    else if (entry.is_directory())
      tree[path + "/"] = "";
    else
      tree[path] = Fingerprint(entry.path());
  }
  return tree;
}

bool HoldsTemporaryFile(const std::map<std::string, std::string>& tree) {
  for (const auto& [path, content] : tree)
    if (path.ends_with(".tmp") || path.ends_with(".old") || path.ends_with(".commit")) return true;
  return false;
}

// The bytes of an archive of `entries`, stored uncompressed so that the
// fuzzer finds the names and contents in its input.
std::string ZipOf(const Entries& entries) {
  const fs::path scratch = Root() / "seed.zip";
  int code = 0;
  zip_t* archive = zip_open(scratch.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  for (const auto& [name, content] : entries) {
    if (name.ends_with('/')) {
      zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
      continue;
    }
    const zip_int64_t index = zip_file_add(
        archive, name.c_str(), zip_source_buffer(archive, content.data(), content.size(), 0), ZIP_FL_ENC_UTF_8);
    zip_set_file_compression(archive, index, ZIP_CM_STORE, 0);
  }
  zip_close(archive);
  std::string bytes = ReadFile(scratch);
  fs::remove(scratch);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  test_support::WriteSeedsIfEmpty(
      *argc, *argv,
      {ZipOf({{"esc_settings.db3", "new database"}, {"help/", ""}, {"help/new.htm", "<p/>"}, {"lang.ini", "NEW"}}),
       ZipOf({{"version_control.xml", "<v/>"}, {"history/img/a.png", "png"}, {"pictures/p.png", "p"}}),
       ZipOf({{"lang.ini", "NEW"}, {"help/b", "x"}, {"help/b/c", "y"}}),  // a file that is another entry's folder
       ZipOf({{"esc_settings.db3", "new"}, {"help\\x.htm", "1"}, {"./help/y.htm", "2"}})});
  return 0;
}

// An entry of a few kilobytes may name a path thousands of folders deep, each
// made, and removed again when the package is refused, by its full path:
// some 25 milliseconds an entry in this build, so a megabyte of such entries
// takes three seconds, and larger packages longer still.
constexpr std::size_t kMaxInput = 1 << 20;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  MakeProgramFolder();
  std::ofstream(PackageFile(), std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const std::map<std::string, std::string> before = Tree();
  bool accepted = true;
  try {
    app::TDatabaseInstall install(ProgramFolder().string() + "/");
    install.Add(PackageFile().string());
    install.Commit();
  } catch (const rtl::Exception&) {
    accepted = false;
  }
  const std::map<std::string, std::string> after = Tree();
  if (!accepted) {
    for (const auto& [path, content] : after)
      if (!before.contains(path) || before.at(path) != content) std::fprintf(stderr, "changed: %s\n", path.c_str());
    for (const auto& [path, content] : before)
      if (!after.contains(path)) std::fprintf(stderr, "gone: %s\n", path.c_str());
    Check(after == before, "a refused package changed the program folder");
  }
  Check(!HoldsTemporaryFile(after), "a temporary file stayed");
  for (const auto& [path, content] : after)
    Check(path.starts_with("program/") || path == "package.zip", "a file outside the program folder");
  return 0;
}
