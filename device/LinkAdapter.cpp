/*
 * Drives the link adapter's mode menu, channel scan and channel-by-channel upgrades through the
 * shared DeviceLink and its DeviceState. A mode click stops any scan, resets the device state and
 * markers, and prepares the mode's controls. While ScanMode is set, ScanTick (command 17) mirrors
 * the answering channels into cbChannel1..8. Stopping the scan selects the first answering channel
 * with command 18 and switches markers through UseChannelMarkers. btnUpgrade2Click selects each
 * checked channel in turn, passes it to the planner's upgradeChannel callback and counts the
 * results for the summary.
 */
#include "device/LinkAdapter.h"

#include "device/JobScope.h"
#include "device/ProtocolCommands.h"
#include "platform/rtl/TextTemplate.h"

namespace device {
namespace {

// Refusal limit when upgrading; selection after a scan passes kChannelSelectAttempts instead, so
// only running out of attempts ends it.
constexpr int kChannelRefusals = 6;
// Pause after an acknowledged selection, before the markers switch.
constexpr std::uint32_t kSelectSettleMs = 150;
// In CAN->ESC mode UseChannelMarkers sends 20 handshakes, each waiting up to 50 ms for its answer,
// so about a second at most plus message pumping.
constexpr int kCanHandshakes = 20;
constexpr std::uint32_t kCanHandshakeMs = 50;

// LockModeMenus toggles all of these together, including the channel group box.
const char* const kModeMenus[] = {"English1", "Chinese1", "ESCSpeedController1", "MotorChecker1",
                                  "LCDProgramCard1", "PORTAVEX1", "PORTAVEX2", "PORTAVEX3",
                                  "PORTAVEX4", "PORTAVEX5", "gbChannel"};

}  // namespace

LinkAdapter::LinkAdapter(DeviceLink& link, const LinkAdapterServices& services)
    : link_(link), services_(services) {}

std::string LinkAdapter::Text(const std::string& key, const char* chinese, const char* english) {
  return link_.Services().texts.LangText(key, Chinese() ? chinese : english);
}

void LinkAdapter::LinkModeClick(LinkMode mode) {
  DeviceState& s = link_.State();
  const LinkServices& services = link_.Services();
  IFormComponents& components = services_.components;
  // btnScanClick toggles, so with ScanMode set it takes its stop branch, which may select a
  // channel before the reset below overrides markers and flags.
  if (s.ScanMode) btnScanClick();

  const std::string item = LinkModeMenuItem(mode);
  components.SetChecked(item, true);
  s.ChosenLinkMode = mode;
  components.SetText("Label1", components.Text(item));
  services.view.SetSideListIndex(2);
  services.pages.ShowPage(kAboutPage);

  s.Markers = kLinkMarkers;
  // Parameters mode leaves the poll timer as it is.
  if (mode != LinkMode::EscParams) services.timer.SetEnabled(true);
  components.SetVisible("GroupBox2", false);
  s.DeviceKindChanged = true;
  s.Busy = s.Identifying = s.Connected = false;
  s.ForgetDevice();
  // With the device forgotten, the empty section makes the editor resolve the description from the
  // device strings before the pages are rebuilt.
  services.editor.LoadDeviceDescription("");
  services.editor.BuildParameterPages();

  components.SetVisible("btnConnect", false);
  for (const char* menu : {"Export1", "Import1", "Print1"}) components.SetEnabled(menu, false);
  // Firmware modes start with no channel checked or enabled; ScanTick enables the channels that
  // answer.
  if (IsLinkFirmwareMode(mode)) ClearChannelChecks();
  if (mode == LinkMode::EscParams) {
    components.SetEnabled("btnRead", true);
    components.SetEnabled("btnWrite", false);
    components.SetChecked(ChannelComponent("rbChannel", 1), true);
  }
}

void LinkAdapter::LockModeMenus(bool enabled) {
  for (const char* menu : kModeMenus) services_.components.SetEnabled(menu, enabled);
}

void LinkAdapter::ClearChannelChecks() {
  for (int n = 1; n <= kLinkChannels; ++n) {
    services_.components.SetChecked(ChannelComponent("cbChannel", n), false);
    services_.components.SetEnabled(ChannelComponent("cbChannel", n), false);
  }
}

void LinkAdapter::btnScanClick() {
  DeviceState& s = link_.State();
  const LinkServices& services = link_.Services();
  s.ScanMode = !s.ScanMode;
  if (s.ScanMode) {
    services_.firmware.SetUpgradeButtonEnabled(true, false);
    LockModeMenus(false);
    services_.components.SetText("btnScan", Text("StopScan", "停止", "Stop"));
    s.Busy = true;
    services.view.SetMainWindowEnabled(true);
    // Link markers in UART->ESC mode, scan markers in every other mode.
    s.Markers = s.ChosenLinkMode == LinkMode::UartToEsc ? kLinkMarkers : kScanMarkers;
    return;
  }
  // The timer stops first so no ScanTick competes with the channel selection below.
  services.timer.SetEnabled(false);
  LockModeMenus(true);
  services_.components.SetText("btnScan", Text("StartScan", "扫描", "Scan"));
  s.Busy = false;
  if (!SelectFirstAnsweringChannel()) return;  // the adapter is gone: the unplug handling takes over
  services.timer.SetEnabled(true);
  s.DeviceKindChanged = true;
}

// Selects the first channel of the last status frame and switches to the
// channel markers; a channel that cannot be selected leaves the markers as
// they are. False when the adapter went away meanwhile.
bool LinkAdapter::SelectFirstAnsweringChannel() {
  const DeviceState& s = link_.State();
  // Only the first flagged channel is tried, since the loop breaks after one selection. With flags
  // 0,0,1,1 only channel 3 is tried; a refusal still returns true and leaves the markers
  // unchanged.
  for (int n = 1; n <= kLinkChannels; ++n) {
    if (!s.ChannelFlags[static_cast<std::size_t>(n - 1)]) continue;
    // The upgrade button is enabled only when the firmware list has items.
    if (services_.firmware.FirmwareItemCount(true) > 0) services_.firmware.SetUpgradeButtonEnabled(true, true);
    Selection selection = SelectChannel(n, kChannelSelectAttempts, false);
    if (selection == Selection::Lost) return false;
    if (selection == Selection::Acknowledged) {
      link_.Delay(kSelectSettleMs);
      UseChannelMarkers();
    }
    break;
  }
  return true;
}

void LinkAdapter::ScanTick() {
  DeviceState& s = link_.State();
  // Without a status acknowledgement the check boxes keep their previous state.
  if (link_.SendCommand(kCmdChannelStatus) == 0 || link_.WaitAckShort(kCmdChannelStatus) != kAckExpected) return;
  for (int n = 1; n <= kLinkChannels; ++n) {
    bool answered = s.ChannelFlags[static_cast<std::size_t>(n - 1)] != 0;
    services_.components.SetChecked(ChannelComponent("cbChannel", n), answered);
    services_.components.SetEnabled(ChannelComponent("cbChannel", n), answered);
  }
}

// Asks the adapter for channel n until it acknowledges, `refusalLimit`
// unacknowledged requests have gone out, the attempts are used up, or the
// link is gone (no adapter listed, or Busy cleared when `whileBusy`).
LinkAdapter::Selection LinkAdapter::SelectChannel(int n, int refusalLimit, bool whileBusy) {
  const DeviceState& s = link_.State();
  int refusals = 0;
  // A send that fails uses an attempt but is no refusal; each missed acknowledgement is one. With
  // refusalLimit 6 there are at most six waits; with 50 only the 50 attempts bound it.
  for (int attempt = 0; attempt < kChannelSelectAttempts; ++attempt) {
    // Pumping lets an unplug or another handler clear the state that the next line checks.
    link_.Services().pump.ProcessMessages();
    if (!link_.AdapterListed() || (whileBusy && !s.Busy)) return Selection::Lost;
    if (link_.SendLinkCommand(kCmdSelectChannel, static_cast<std::uint8_t>(n)) == 0) continue;
    if (link_.WaitAckShort(kCmdBlockAccepted) == kAckExpected) return Selection::Acknowledged;
    if (++refusals >= refusalLimit) return Selection::Refused;
  }
  return Selection::Refused;
}

void LinkAdapter::UseChannelMarkers() {
  const LinkMode mode = link_.State().ChosenLinkMode;
  // CAN keeps the scan markers; every other mode uses the ESC markers.
  link_.State().Markers = mode == LinkMode::Can ? kScanMarkers : kEscMarkers;
  if (mode != LinkMode::CanToEsc) return;
  for (int i = 0; i < kCanHandshakes; ++i) {
    link_.Services().pump.ProcessMessages();
    // Answers are not checked; the handshakes only give the selected controller time to respond.
    if (link_.SendCommand(kCmdHandshake) != 0) link_.WaitAckTimeout(kCmdHandshakeAnswer, kCanHandshakeMs);
  }
}

void LinkAdapter::Handshakes(int count) {
  for (int i = 0; i < count; ++i)
    if (link_.SendCommand(kCmdHandshake) != 0) link_.WaitAckShort(kCmdHandshakeAnswer);
}

void LinkAdapter::btnUpgrade2Click() {
  DeviceState& s = link_.State();
  const LinkServices& services = link_.Services();
  JobScope scope(s, services.view);
  scope.TakeBusy();
  scope.DisableWindow();
  int successes = 0, failures = 0;
  for (int n = 1; n <= kLinkChannels; ++n) {
    std::string box = ChannelComponent("cbChannel", n);
    if (!services_.components.Checked(box)) continue;
    // Each channel starts again from the scan markers with Busy set, so SelectChannel's whileBusy
    // check fails only if something clears Busy meanwhile.
    s.Markers = s.ChosenLinkMode == LinkMode::UartToEsc ? kLinkMarkers : kScanMarkers;
    s.Busy = s.Connected = true;
    Handshakes(2);
    link_.WaitAckShort(kCmdHandshakeAnswer);
    const std::string caption = services_.components.Text(box);
    // A Lost or Refused selection counts as a failure, and the channel's caption is named on the
    // status line.
    if (SelectChannel(n, kChannelRefusals, true) != Selection::Acknowledged) {
      ++failures;
      services.messages.ShowInfo(rtl::FillPlaces(Text("ChannelNotSelected", "{channel}：无法选择该通道，未更新固件",
                                                      "{channel}: could not be selected; not upgraded."),
                                                 {{"channel", caption}}),
                                 IMessageSink::kStatusLine);
    } else {
      UseChannelMarkers();
      if (services_.upgradeChannel(caption))
        ++successes;
      else
        ++failures;
    }
    // Handshakes follow every channel, whatever its outcome.
    Handshakes(2);
  }
  s.Markers = kLinkMarkers;
  // The user started the upgrade: a failure is also told in a box.
  services.messages.ShowInfo(UpgradeSummary(successes, failures),
                             failures > 0 ? IMessageSink::kBoth : IMessageSink::kStatusLine);
  services.timer.SetEnabled(true);
}

std::string LinkAdapter::UpgradeSummary(int successes, int failures) {
  // With no success the counts are not shown, e.g. one checked channel failing gives "No channel
  // was updated."
  if (successes == 0) return Text("ChannelUF", "没有更新任何通道", "No channel was updated.");
  const std::string text = Text("ChannelSummary", "{done} 个通道更新固件完成，{failed} 个通道更新固件失败。",
                                "Firmware upgrade: {done} channel(s) upgraded, {failed} failed.");
  // For example, 2 successes and 1 failure give "Firmware upgrade: 2 channel(s) upgraded, 1
  // failed."
  return rtl::FillPlaces(text, {{"done", std::to_string(successes)}, {"failed", std::to_string(failures)}});
}

}  // namespace device
