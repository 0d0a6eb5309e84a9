/*
 * Opens the selected HID adapter and frames reports for it. SendFrame puts a frame into an output
 * report whose ID comes from the frame length. ReceiveFrame accepts either a frame with the
 * current device's start and end markers or a 0xFE reply with a good Modbus CRC. Delays pump
 * messages in slices of at most 10 ms on the tick clock. An unplug found during a read returns the
 * form to its no-device state and then runs the arrival handling.
 */
#include "device/DeviceLink.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/hid/Crc16.h"
#include "platform/hid/HidReportMap.h"
#include "platform/rtl/TextTemplate.h"

namespace device {
namespace {

constexpr std::uint32_t kPumpSliceMs = 10;
const char* const kAdapterDeniedKey = "AdapterDenied";
const char* const kAdapterDeniedText =
    "没有打开适配器的权限：请将 {rules} 复制到 /etc/udev/rules.d/，然后重新插入适配器。";
const char* const kUdevRule = "70-esctool-adapters.rules";

}  // namespace

DeviceLink::DeviceLink(hid::IHidApi& api, hid::ITickClock& clock, const LinkServices& services)
    : api_(api), clock_(clock), services_(services) {}

// Closes the handle, if one is open, when the link is destroyed.
DeviceLink::~DeviceLink() { api_.Close(handle_); }

void DeviceLink::SelectAdapter(const hid::DeviceInfo& adapter) {
  // The previous handle is closed before the new adapter becomes the only listed line.
  api_.Close(handle_);
  adapterLines_ = {AdapterLabel(adapter)};
  selected_ = adapter;
  // A new arrival may show the permission box again.
  deniedShown_ = false;
  OpenSelectedAdapter();
}

// An adapter that cannot be opened keeps no report lengths, and the user is
// told why, since every job after it can only say "Connect Fail.". A node
// the user may not open (no udev rule: the likeliest first-run problem)
// is explained in a box, once per arrival, as it looks like no adapter at
// all; the box names the rule file where it lies, in the program folder.
void DeviceLink::OpenSelectedAdapter() {
  handle_ = api_.OpenPath(selected_.path);
  if (handle_) return;
  // With the lengths at 0, every later write and read uses zero-length reports.
  selected_.inputReportLength = selected_.outputReportLength = 0;
  const hid::OpenFailure failure = api_.LastOpenFailure();
  services_.view.DebugOutput(failure.text);
  services_.messages.ShowInfo(failure.text, IMessageSink::kStatusLine);
  // The permission box is shown only for a denied open, and only once until the next
  // SelectAdapter.
  if (!failure.Denied() || deniedShown_) return;
  deniedShown_ = true;
  const std::string rule = (std::filesystem::path(services_.view.ProgramFolder()) / kUdevRule).string();
  services_.messages.ShowInfo(
      rtl::FillPlaces(services_.texts.LangText(kAdapterDeniedKey, kAdapterDeniedText), {{"rules", rule}}),
      IMessageSink::kInfoBox);
}

void DeviceLink::PauseUntil(std::uint32_t since, std::uint32_t ms) {
  for (;;) {
    std::uint32_t elapsed = Tick() - since;
    if (elapsed >= ms) return;
    services_.pump.ProcessMessages();
    // Sleeps in slices of at most 10 ms; a 25 ms pause sleeps 10, 10 and 5, pumping messages
    // before each slice.
    clock_.SleepFor(std::min(ms - elapsed, kPumpSliceMs));
  }
}

void DeviceLink::Delay(std::uint32_t ms) { PauseUntil(Tick(), ms); }

void DeviceLink::ResetDeviceState() {
  IDeviceView& view = services_.view;
  services_.timer.SetEnabled(false);
  view.ClearStatusMemo();
  state_.ForgetDevice();
  state_.Identifying = false;
  // A running upgrade keeps Connected and Busy so that its loops are not stopped.
  if (!state_.Upgrading) {
    state_.Connected = false;
    state_.Busy = false;
  }
  for (Led led : {Led::Link, Led::Activity}) {
    view.SetLedBlinking(led, false);
    view.SetLedFill(led, kLedOff);
  }
  view.SetJobButtonsEnabled(false);
  services_.editor.SetParamControlsEnabled(false);
  view.EnableSupportedModelMenu();
}

bool DeviceLink::SendFrame(const std::uint8_t* frame, int length) {
  // The frame takes 1 to 64 bytes, because byte 0 of the report is its ID.
  if (!handle_ || length < 1 || length > 64) return false;
  std::array<std::uint8_t, kMaxReportBytes> report{};
  report[0] = hid::OutputReportId(length);
  std::memcpy(report.data() + 1, frame, static_cast<std::size_t>(length));
  // The report is zero-filled beyond the frame and written at the adapter's output length, capped
  // at 65.
  std::size_t writeLength = std::clamp<std::size_t>(selected_.outputReportLength, 0, kMaxReportBytes);
  return api_.WriteTo(handle_, report.data(), writeLength, kWriteTimeoutMs) > 0;
}

bool DeviceLink::ReceiveFrame(InputFrame& destination, std::uint32_t timeoutMs) {
  if (!handle_) return false;
  std::uint32_t start = Tick();
  std::size_t readLength = std::clamp<std::size_t>(selected_.inputReportLength, 0, kMaxReportBytes);
  // Only a reply with a bad CRC reads again; each read may wait the full timeout.
  while (Tick() - start <= timeoutMs) {
    services_.pump.ProcessMessages();
    std::array<std::uint8_t, kMaxReportBytes> report{};
    int n = 0;
    try {
      n = api_.ReadTimeout(handle_, report.data(), readLength, static_cast<int>(timeoutMs));
    } catch (const hid::EDeviceRemoved&) {
      UnplugPath();
      return false;
    }
    // A read of fewer than 2 or more than 64 bytes, a time-out included, ends the receive.
    if (n < 2 || n > 64) return false;
    // The frame length comes from the report ID, not from the count of bytes read.
    int d = hid::InputFrameLength(report[0]);
    const std::uint8_t* frame = report.data() + 1;
    bool ours = frame[0] == state_.Markers.start && frame[d - 1] == state_.Markers.end;
    // A frame without our markers is kept only when it starts with 0xFE.
    if (!ours && frame[0] != 0xFE) return false;
    if (!ours) {
      std::uint16_t crc = hid::Crc16Modbus(frame, d - 2);
      // The CRC covers all but the last two bytes, which hold it low byte first.
      if (frame[d - 2] != (crc & 0xFF) || frame[d - 1] != (crc >> 8)) continue;
    }
    // Clears the destination so that bytes beyond the frame read as zero.
    destination = {};
    std::memcpy(destination.bytes.data(), frame, static_cast<std::size_t>(d));
    destination.length = d;
    return true;
  }
  return false;
}

void DeviceLink::ResetLibrary() {
  if (handle_) api_.Close(handle_);
  handle_ = nullptr;
  // Exit and then Init restart the HID library with no handle open.
  api_.Exit();
  api_.Init();
}

// The no-device state after the adapter went away.
void DeviceLink::ReturnToNoAdapter(bool hideScanButton) {
  ResetLibrary();
  selected_.path.clear();
  ResetDeviceState();
  services_.pages.ShowPage(kAboutPage);
  services_.editor.LoadDeviceDescription("");
  services_.editor.BuildParameterPages();
  if (state_.ScanMode) {
    services_.handlers.StopChannelScan();
    if (hideScanButton) services_.view.HideScanButton();
  }
  // Scan markers go back to the link markers, and any other markers are kept.
  if (state_.Markers == kScanMarkers) state_.Markers = kLinkMarkers;
  // No scan finished: no channel is offered for an upgrade.
  if (IsLinkFirmwareMode(state_.ChosenLinkMode)) services_.handlers.ClearChannelChecks();
}

void DeviceLink::UnplugPath() {
  // Hides the scan button while a scan runs, then handles the remaining adapters as a new arrival.
  ReturnToNoAdapter(true);
  services_.handlers.HidCtlDeviceArrival();
}

}  // namespace device
