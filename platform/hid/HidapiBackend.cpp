/*
 * Implements the HID interface with hidapi over Linux hidraw nodes. Enumeration copies hidapi's
 * records into DeviceInfo. It adds the report lengths parsed from each node's report descriptor in
 * sysfs, and the USB port read from the node's resolved sysfs path. An opened device keeps its
 * hidapi handle, its path and those lengths. Reads supply the report-ID byte that hidraw leaves
 * out, and turn a vanished node into EDeviceRemoved. Writes are cut to the output length declared
 * for the report ID.
 */
#include "platform/hid/HidapiBackend.h"

#include <hidapi/hidapi.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/rtl/Handle.h"

namespace hid {

namespace {

using HidDevicePtr = rtl::THandle<hid_device, hid_close>;
using HidEnumerationPtr = rtl::THandle<hid_device_info, hid_free_enumeration>;

// Made by OpenPath and deleted by Close; deleting it closes the hidapi handle through THandle.
struct HidrawDevice final : Device {
  HidrawDevice(HidDevicePtr h, std::string p, ReportLengths l)
      : handle(std::move(h)), path(std::move(p)), lengths(std::move(l)) {}
  HidDevicePtr handle;
  std::string path;
  ReportLengths lengths;
};

// On Linux wchar_t holds whole code points, so those above 0xFFFF become surrogate pairs. For
// example U+1F600 minus 0x10000 is 0xF600, which gives 0xD83D and then 0xDE00. A null text gives
// an empty string.
std::u16string WideToUtf16(const wchar_t* text) {
  std::u16string out;
  for (; text && *text; ++text) {
    auto code = static_cast<std::uint32_t>(*text);
    if (code >= 0x10000) {
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
  }
  return out;
}

// "/dev/hidraw3" gives "hidraw3"; a path without a slash is returned whole.
std::string NodeName(const std::string& devicePath) {
  auto slash = devicePath.rfind('/');
  return slash == std::string::npos ? devicePath : devicePath.substr(slash + 1);
}

}  // namespace

// A missing or unreadable descriptor file yields no bytes, and that empty input is still handed to
// the parser.
ReportLengths ReadHidrawReportLengths(const std::string& devicePath, const std::string& sysRoot) {
  std::ifstream in(sysRoot + "/class/hidraw/" + NodeName(devicePath) + "/device/report_descriptor",
                   std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return ParseReportDescriptor(bytes.data(), bytes.size());
}

// Keeps the last path component whose text before a colon holds a dash and nothing but digits,
// dashes and dots. For example, in ".../1-1/1-1.4/1-1.4:1.0/0003:…" only "1-1.4:1.0" qualifies,
// which gives "1-1.4". Components without a colon, or with a head such as "0003", are skipped.
// When nothing qualifies the result is empty.
std::string UsbPortFromSysfsPath(const std::string& resolvedPath) {
  auto isPortChar = [](char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; };
  std::string port;
  std::size_t begin = 0;
  while (begin < resolvedPath.size()) {
    std::size_t end = resolvedPath.find('/', begin);
    if (end == std::string::npos) end = resolvedPath.size();
    std::string component = resolvedPath.substr(begin, end - begin);
    std::size_t colon = component.find(':');
    std::string head = component.substr(0, colon);
    if (colon != std::string::npos && head.find('-') != std::string::npos &&
        std::all_of(head.begin(), head.end(), isPortChar))
      port = head;
    begin = end + 1;
  }
  return port;
}

// Resolving the node's device link to its real sysfs location puts the USB topology into the path.
// If resolution fails, for example because the node is gone, the port is empty.
std::string ReadHidrawPortPath(const std::string& devicePath, const std::string& sysRoot) {
  std::error_code error;
  auto resolved = std::filesystem::canonical(sysRoot + "/class/hidraw/" + NodeName(devicePath) + "/device", error);
  return error ? std::string() : UsbPortFromSysfsPath(resolved.string());
}

HidapiBackend::HidapiBackend() { hid_init(); }
HidapiBackend::~HidapiBackend() { hid_exit(); }

int HidapiBackend::Init() { return hid_init(); }
int HidapiBackend::Exit() { return hid_exit(); }

std::vector<DeviceInfo> HidapiBackend::Enumerate() {
  std::vector<DeviceInfo> devices;
  // Passing 0 and 0 lists every device. The list is freed at the end of scope, so each string is
  // copied out of it first.
  const HidEnumerationPtr head(hid_enumerate(0, 0));
  for (const hid_device_info* record = head.get(); record; record = record->next) {
    DeviceInfo info;
    info.path = record->path ? record->path : "";
    info.vendorId = record->vendor_id;
    info.productId = record->product_id;
    info.product = WideToUtf16(record->product_string);
    ReportLengths lengths = ReadHidrawReportLengths(info.path);
    info.inputReportLength = lengths.InputReportLength();
    info.outputReportLength = lengths.OutputReportLength();
    info.portPath = ReadHidrawPortPath(info.path);
    devices.push_back(std::move(info));
  }
  return devices;
}

Device* HidapiBackend::OpenPath(const std::string& path) {
  // Cleared so that the failure recorded below reflects only this open attempt.
  errno = 0;
  HidDevicePtr handle(hid_open_path(path.c_str()));
  if (!handle) {
    lastFailure_ = OpenFailure::Of(path, errno);
    return nullptr;
  }
  // A success clears the failure left by an earlier open.
  lastFailure_ = {};
  ReportLengths lengths = ReadHidrawReportLengths(path);
  return new HidrawDevice(std::move(handle), path, std::move(lengths));
}

void HidapiBackend::Close(Device* device) { delete device; }

int HidapiBackend::ReadTimeout(Device* handle, std::uint8_t* buffer, std::size_t length, int timeoutMs) {
  auto* device = static_cast<HidrawDevice*>(handle);
  if (!device || length == 0) return -1;
  // hidraw hands over reports of devices without report IDs without the ID byte.
  std::size_t skip = device->lengths.usesReportIds ? 0 : 1;
  if (length <= skip) return -1;
  std::memset(buffer, 0, length);
  int read = hid_read_timeout(device->handle.get(), buffer + skip, length - skip, timeoutMs);
  if (read < 0) {
    // A failed read whose node has disappeared means the device was unplugged; any other failure
    // returns hidapi's error code.
    if (access(device->path.c_str(), F_OK) != 0) throw EDeviceRemoved("HID device removed");
    return read;
  }
  // Any data returns the whole buffer length, not the byte count. For example 64 bytes read into a
  // 65-byte buffer returns 65, with the rest zero-filled. A timeout returns 0.
  return read == 0 ? 0 : static_cast<int>(length);
}

int HidapiBackend::WriteTo(Device* handle, const std::uint8_t* report, std::size_t length, int /*timeoutMs*/) {
  auto* device = static_cast<HidrawDevice*>(handle);
  if (!device || length == 0) return -1;
  // The length declared for the report's ID caps the write. For example a declared 33 with a
  // 65-byte buffer sends 33 bytes. Without a positive declaration the whole buffer is sent.
  int declared = device->lengths.OutputLengthOf(report[0]);
  std::size_t send = declared > 0 ? std::min<std::size_t>(length, declared) : length;
  return hid_write(device->handle.get(), report, send);
}

}  // namespace hid
