// Fuzzes the two version files a settings database or program update brings
// over plain HTTP: version_control.ini, the upgrade batches of a device, and
// version_control.xml, the versions installed and offered. Any ini reads
// within its caps, every version listed is found in its batch; any XML gives
// versions or one of the two documented errors. The input's first byte
// chooses the file; the seeds are the program's own files.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/update/VersionControl.h"
#include "device/VersionControl.h"
#include "platform/net/XmlDocument.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "tests/support/fuzz_corpus.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

std::string ProgramFile(const std::string& name) {
  const char* source = std::getenv("ESCTOOL_SOURCE_DIR");
  const rtl::TBytes bytes = rtl::ReadFileBytes(std::string(source ? source : ".") + "/data/" + name);
  return std::string(bytes.begin(), bytes.end());
}

// The batches of the device "FUZZ HW", whose section the input's text is.
void ReadBatches(const std::string& text) {
  const std::string ini = "[FUZZ HW]\n" + text;
  test_support::WriteInputFile(test_support::InputFolder() / "version_control.ini", ini.data(), ini.size());
  const device::VersionControl versions((test_support::InputFolder() / "settings.db3").string(), "FUZZ", "HW");
  for (int batch = 0; batch <= device::VersionControl::kMaxBatches + 1; ++batch) {
    const auto& listed = versions.VersionsOf(batch);
    Check(listed.size() <= static_cast<std::size_t>(device::VersionControl::kMaxVersions));
    if (listed.empty()) continue;
    for (const device::VersionControl::Entry* entry : {&listed.front(), &listed.back()}) {
      const int found = versions.BatchOf(entry->version);
      Check(found >= 1 && found <= batch);
    }
  }
  versions.Text("down1");
}

void ReadVersions(const std::string& text) {
  const std::filesystem::path file = test_support::InputFolder() / "version_control.xml";
  test_support::WriteInputFile(file, text.data(), text.size());
  app::UpdateState state;
  app::GetXMLDBVersion(state, test_support::InputFolder().string() + "/");
  for (const app::UpdateTarget target : {app::UpdateTarget::Software, app::UpdateTarget::Database}) {
    try {
      app::ReadOfferedVersion(state, file.string(), target, target == app::UpdateTarget::Software);
    } catch (const net::EXmlError&) {
    } catch (const rtl::EConvertError&) {
    }
    app::IsNewerOffer(state, target);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  std::string ini = ProgramFile("version_control.ini");
  ini = ini.substr(ini.find("batch="));  // the first device's section, and the later ones as lines
  test_support::WriteSeedsIfEmpty(*argc, *argv,
                                  {std::string(1, '\0') + ini, "\x01" + ProgramFile("version_control.xml")});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1)
    ReadVersions(text);
  else
    ReadBatches(text);
  return 0;
}
