/*
 * Runs the main form's device jobs on top of DeviceLink. IdentifyDevice is one poll-timer step: it
 * handshakes, and for a device not yet connected it reads the information block, starts the
 * description load and, for some models, reads the settings at once. ReadSettings, WriteSettings
 * and DefaultsPhase each handshake again before their transfer. All of them work on the
 * DeviceState the link owns (Connected, Busy, SettingsValid, the image and its layout), and
 * JobScope holds the job flags and the disabled window for the job's run. Failures clear Connected
 * so the next tick identifies anew, and the settings jobs take the Link LED being on as their
 * connection test.
 */
#include "device/DeviceJobs.h"

#include "device/JobScope.h"
#include "device/ProtocolCommands.h"

namespace device {
namespace {

// A failed send counts toward 20 and an unanswered one toward 10. The limit is chosen per attempt
// from whether that attempt was sent, so after 9 unanswered handshakes a tenth unanswered one
// gives i = 10 and flips the protocol.
constexpr int kHandshakeUnsentLimit = 20;
constexpr int kHandshakeUnansweredLimit = 10;
// The least time between the starts of two handshake attempts.
constexpr std::uint32_t kHandshakeSpacingMs = 100;
// The settle time after the link mode is announced and before the information block is read.
constexpr std::uint32_t kInfoSettleMs = 500;
// The third automatic read in a row shows the error box and builds the pages without reading; any
// later attempt does nothing but return true.
constexpr int kSettingsReadTries = 3;
// The handshake attempts of WriteSettings and DefaultsPhase; ReadSettings keeps its own count of
// 10 unanswered handshakes.
constexpr int kJobAttempts = 10;
constexpr std::uint32_t kJobRetryPauseMs = 50;
constexpr std::uint32_t kDescriptionPollMs = 10;
// A description load takes milliseconds; one that never ends must not hold
// the identification (and the disabled window) for ever.
constexpr std::uint32_t kDescriptionWaitMs = 30000;
// What each block writer is passed as its tail time, one value per protocol.
constexpr std::uint32_t kClassicWriteTailMs = 500;
constexpr std::uint32_t kRegisterWriteTailMs = 300;

// The key for the progress caption; the text after it is the fallback passed to LangText.
const char* const kProcessKey = "Process";
const char* const kProcessText = "处理中，请稍候...";

}  // namespace

// ---- identification -------------------------------------------------------

void DeviceJobs::IdentifyDevice() {
  DeviceState& s = State();
  JobScope scope(s, Services().view);
  // Holds the identifying guard for this tick; JobScope gives it back on every return.
  scope.TakeIdentifying();
  Services().view.SetLedFill(Led::Activity, kLedOff);
  Handshake handshake = HandshakeLoop();
  // Both Failed and NoAutoConnect end as a failure, which changes the view only when Connected is
  // clear.
  if (handshake != Handshake::Answered) {
    FailureEnd();
  } else if (!s.Connected && (s.LinkAdapterRefused || !IdentifyNewDevice(scope))) {
    FailureEnd();
  }
}

DeviceJobs::Handshake DeviceJobs::HandshakeLoop() {
  DeviceState& s = State();
  hid::ITickClock& clock = link_.Clock();
  std::uint32_t attemptStart = 0;
  // i counts only failed attempts, since an answered handshake returns at once.
  for (int i = 0;;) {
    Services().pump.ProcessMessages();
    if (i > 0) {
      std::uint32_t elapsed = clock.GetTickCount() - attemptStart;
      // Waits only for what is left of the spacing; an attempt that took 30 ms is followed by a 70
      // ms delay. The unsigned subtraction also holds across a tick-counter wrap.
      if (elapsed < kHandshakeSpacingMs) link_.Delay(kHandshakeSpacingMs - elapsed);
    }
    attemptStart = clock.GetTickCount();
    if (!s.AutoConnect) {
      // Without auto-connect the start command is sent once per device state. A failed send
      // returns Failed with the count still 0, so the next tick sends it again.
      if (s.HandshakeFreeCount == 0) {
        if (link_.SendCommand(kCmdNoHandshakeStart) == 0) return Handshake::Failed;
        ++s.HandshakeFreeCount;
      }
      return Handshake::NoAutoConnect;
    }
    bool sent = link_.SendCommand(kCmdHandshake) != 0;
    // WaitAckShort is a single short receive, so each attempt costs about the spacing plus that
    // receive.
    if (sent && link_.WaitAckShort(kCmdHandshakeAnswer) == kAckExpected) return Handshake::Answered;
    if (++i >= (sent ? kHandshakeUnansweredLimit : kHandshakeUnsentLimit)) {
      // The next tick tries the other protocol.
      ToggleProtocol();
      return Handshake::Failed;
    }
  }
}

void DeviceJobs::ToggleProtocol() {
  DeviceState& s = State();
  // Any nonzero selector becomes 0 and 0 becomes 1; clearing Connected makes the next answered
  // handshake identify the device anew.
  s.ProtocolSelector = s.ProtocolSelector != 0 ? 0 : 1;
  s.Connected = false;
}

bool DeviceJobs::IdentifyNewDevice(JobScope& scope) {
  DeviceState& s = State();
  const LinkServices& services = Services();
  services.view.DebugOutput("获取硬件信息");
  s.SettingsValid = false;  // whatever was read belonged to the device before
  // The poll timer stays off during the information read so that its tick does not start another
  // identification on top of this one.
  scope.TakeBusy();
  scope.DisableWindow();
  services.timer.SetEnabled(false);
  AnnounceLinkMode();
  link_.Delay(kInfoSettleMs);
  // keep = true: there is no comparison with the device read before, because this is a new
  // identification.
  std::string message = ReadDeviceInfo(true);
  services.timer.SetEnabled(true);
  // The timer is already back on, so a failed read or a refused adapter is retried on a later
  // tick, after FailureEnd.
  if (!message.empty() || RefusedAsMotorChecker()) return false;

  services.view.DebugOutput("获取硬件信息成功");
  // The description load runs alongside the database and firmware-list steps, and
  // WaitForDescription later waits for it to end.
  description_.StartBackgroundLoad();
  catalogue_.SelectSettingsDatabase();
  catalogue_.FillFirmwareList();
  s.Connected = true;
  services.view.DisableSupportedModelMenu();
  services.view.SetLedFill(Led::Link, kLedOn);
  // Zeroes the image so that no bytes of the previous device survive into pages built before a
  // read.
  std::fill(s.SettingsImage.begin(), s.SettingsImage.end(), 0);
  s.LoadingSettings = true;

  // Models that do not read at once keep SettingsValid false, so JobAllowed refuses the write and
  // defaults jobs for them.
  if (ReadsSettingsAtOnce()) {
    // A failed automatic read has cleared Connected, so a later tick identifies again and
    // SettingsReadAttempts counts up.
    if (!AutomaticSettingsRead()) return false;
  } else {
    WaitForDescription();
    services.editor.BuildParameterPages();
  }
  // In the EscParams link mode the poll timer stays off once the device is identified.
  if (link_.State().ChosenLinkMode == LinkMode::EscParams) services.timer.SetEnabled(false);
  return true;
}

// In its CAN modes the link adapter answers the motor checker's frame
// markers with its own identity. It is no motor checker: refused as if it
// had not answered, and not read again until the device is forgotten
// (another device kind, link mode or adapter), so that the poll does not
// hold the window every tick.
bool DeviceJobs::RefusedAsMotorChecker() {
  DeviceState& s = State();
  // The device is refused only when the motor checker is chosen in the view and the controller
  // text is the link adapter's.
  if (!Services().view.MotorCheckerChecked() || !IsLinkAdapter(s.DeviceInfoStrings[kController])) return false;
  s.ForgetDevice();
  s.LinkAdapterRefused = true;
  return true;
}

void DeviceJobs::AnnounceLinkMode() {
  static const char* const kModeLines[] = {"", "PORTAVEX1 模式", "PORTAVEX2-4 模式", "PORTAVEX5 模式"};
  // Argument 0 means that no mode command is sent; arguments 1 to 3 pick the debug line.
  const auto arg = static_cast<std::uint8_t>(LinkCommandArgument(link_.State().ChosenLinkMode));
  if (arg == 0) return;
  Services().view.DebugOutput(kModeLines[arg]);
  // The acknowledgement is waited for but its result is not used.
  if (link_.SendLinkCommand(kCmdSetLinkMode, arg) != 0) link_.WaitAckShort(kCmdSetLinkMode);
}

bool DeviceJobs::ReadsSettingsAtOnce() const {
  const DeviceState& s = link_.State();
  const std::string& c = s.DeviceInfoStrings[kController];
  const std::string& h = s.DeviceInfoStrings[kHardware];
  // AIRPLANE_ESC and Corvanel_V3 read at once only when the ESC kind is checked and the hardware
  // text is not "0"; the models in the list below read at once in every case.
  if (Services().view.EscKindChecked() && h != "0" && (c == "AIRPLANE_ESC" || c == "Corvanel_V3")) return true;
  for (const char* model : {"Corvanel_V4", "Corvanel_HV_V4", "Corvanel_HV_V4.1", "TESSIM_V5", "BOAT_ESC", "CAR_ESC",
                            "MOTOR_CHECKER"})
    if (c == model) return true;
  return false;
}

bool DeviceJobs::AutomaticSettingsRead() {
  DeviceState& s = State();
  const LinkServices& services = Services();
  // Example: attempts 1 and 2 read the image. Attempt 3 shows the error and builds the pages with
  // SettingsValid false and returns true, leaving the device connected. Only a successful read
  // resets the count.
  ++s.SettingsReadAttempts;
  if (s.SettingsReadAttempts > kSettingsReadTries) return true;
  if (s.SettingsReadAttempts == kSettingsReadTries) {
    services.messages.ShowInfo(services.texts.LangText("parameter_error", "Error to Read Parameter."),
                               IMessageSink::kInfoBox);
    WaitForDescription();
    services.editor.BuildParameterPages();
    return true;
  }
  const std::string& c = s.DeviceInfoStrings[kController];
  const std::string& h = s.DeviceInfoStrings[kHardware];
  // The progress box is created with 240 and given its real maximum just below.
  services.progress.Create(services.texts.LangText(kProcessKey, kProcessText), 240);
  // Large car hardware uses 4832, TESSIM_V5 uses 2100 and all other models 240; the register
  // protocol (selector 0) overrides all of these with 4000.
  int maximum = IsLargeCarHardware(h) ? 4832 : c == "TESSIM_V5" ? 2100 : 240;
  if (s.ProtocolSelector == 0) maximum = 4000;
  services.progress.SetMaximum(maximum);
  services.progress.SetValue(0);
  services.progress.Show();
  // A failed read clears Connected and SettingsValid, so the caller's false leads to FailureEnd
  // and a later tick identifies again.
  if (!ReadSettings().empty()) {
    s.Connected = false;
    s.SettingsValid = false;
    services.editor.SetParamControlsEnabled(false);
    services.progress.Free();
    return false;
  }
  s.SettingsReadAttempts = 0;
  s.SettingsValid = true;
  // The firmware list is filled again now that the settings have been read.
  catalogue_.FillFirmwareList();
  WaitForDescription();
  services.editor.BuildParameterPages();
  services.view.SetLedFill(Led::Link, kLedOn);
  services.progress.Free();
  return true;
}

void DeviceJobs::WaitForDescription() {
  hid::ITickClock& clock = link_.Clock();
  std::uint32_t start = clock.GetTickCount();
  // Polls every 10 ms through Delay, which pumps messages, for at most 30 s; the unsigned
  // difference holds across a tick wrap.
  while (!description_.DescriptionLoaded()) {
    if (clock.GetTickCount() - start >= kDescriptionWaitMs) {
      Services().view.DebugOutput("device description load did not end; pages built from the previous one");
      return;
    }
    link_.Delay(kDescriptionPollMs);
  }
}

// The window, LoadingSettings and the guard flags come back through the job's
// scope. A page that needs no device (the recorder, the calculators) stays
// open: the poll fails every second while no device answers.
void DeviceJobs::FailureEnd() {
  DeviceState& s = State();
  const LinkServices& services = Services();
  // With the device still connected the view is left untouched.
  if (!s.Connected) {
    services.view.SetLedFill(Led::Link, kLedOff);
    services.view.ShowDisconnectedFields();
    // The view leaves for the about page only when the shown page needs a device; the recorder and
    // calculator pages stay open.
    if (services.view.SideListIndex() > 0 && services.view.ShownPageNeedsDevice()) {
      services.view.SetSideListIndex(0);
      services.pages.ShowPage(kAboutPage);
    }
    services.editor.SetParamControlsEnabled(false);
    services.view.EnableUpdateInstall();
  }
}

std::string DeviceJobs::ReadDeviceInfo(bool keep) {
  DeviceState& s = State();
  IDeviceView& view = Services().view;
  view.SetHourglassCursor(true);
  // Restores the normal cursor on every return, the early failure return included.
  struct CursorBack {
    IDeviceView& view;
    ~CursorBack() { view.SetHourglassCursor(false); }
  } cursorBack{view};

  InfoBlock block{};
  if (link_.ReadBlocks(kCmdReadInfo, block, false) == 0) return "Get Information Fail.";
  std::string firmware = InfoText(block, kFirmwareText);
  std::string hardware = InfoText(block, kHardwareText);
  std::string controller = InfoText(block, kControllerText);
  // DeviceData and the extra text are overwritten before the comparison, even when the result
  // below is "Error.".
  TakeDeviceData(controller, hardware, block, s.DeviceData, s.DeviceInfoStrings[kExtraText]);

  std::string result;
  // keep = false compares the block with the texts stored before. The new texts are stored either
  // way, so a second call with a changed device no longer sees a difference.
  if (!keep && (s.DeviceInfoStrings[kController] != controller || s.DeviceInfoStrings[kHardware] != hardware)) {
    s.Connected = false;
    result = "Error.";
  }
  s.DeviceInfoStrings[kController] = controller;
  s.DeviceInfoStrings[kHardware] = hardware;
  s.DeviceInfoStrings[kFirmware] = firmware;
  // A nonzero ProtocolSelector selects the classic layout.
  s.Layout = LayoutFor(s.ProtocolSelector != 0, controller, hardware);
  return result;
}

// ---- settings jobs ----------------------------------------------------------

bool DeviceJobs::LinkLedOn() { return Services().view.LedFill(Led::Link) == kLedOn; }

std::string DeviceJobs::ReadSettings() {
  DeviceState& s = State();
  const LinkServices& services = Services();
  // With the Link LED off or the device texts empty, nothing is sent.
  if (!LinkLedOn() || s.DeviceInfoStrings[kController].empty() || s.DeviceInfoStrings[kHardware].empty())
    return "USB Error";
  services.view.SetLedBlinking(Led::Link, true);
  std::string message = "Error.";
  int failures = 0, answered = 0;
  for (;;) {
    services.pump.ProcessMessages();
    // Stops after 10 unanswered handshakes or once Busy is cleared. The message is the last one
    // set, and it is "Error." when Busy goes before any handshake.
    if (failures > 9 || !s.Busy) break;
    if (link_.SendCommand(kCmdHandshake) == 0) {
      message = "Connect Fail.";
      break;
    }
    if (link_.WaitAck(kCmdHandshakeAnswer) != kAckExpected) {
      message = "Return Fail.";
      ++failures;
      link_.Delay(kJobRetryPauseMs);
      continue;
    }
    // The first answered handshake only loops again; the block is read after the second.
    if (++answered < 2) continue;
    message = link_.ReadBlocks(kCmdReadSettings, s.SettingsImage, false) != 0 ? "" : "Get Settings Fail.";
    break;
  }
  services.view.SetLedBlinking(Led::Link, false);
  // A stopped blink ends on whichever colour its half-cycle was heading for;
  // the lamp is the jobs' connection test, so a device still there shows it on.
  if (s.Connected) services.view.SetLedFill(Led::Link, kLedOn);
  return message;
}

std::string DeviceJobs::WriteSettings() {
  DeviceState& s = State();
  const LinkServices& services = Services();
  if (!LinkLedOn() || s.DeviceInfoStrings[kController].empty() || s.DeviceInfoStrings[kHardware].empty())
    return "USB Error";
  // The controls are copied into the image before any handshake, so the image changes even when
  // the write fails.
  services.editor.CollectSettings();
  const SettingsImageLayout& layout = s.Layout;
  std::string message = "Error.";
  for (int attempt = 0;;) {
    services.pump.ProcessMessages();
    // Unanswered handshakes are retried up to 10 times; a cleared Connected or Busy ends the loop
    // with the last message.
    if (attempt >= kJobAttempts || !s.Connected || !s.Busy) break;
    if (link_.SendCommand(kCmdHandshake) == 0) {
      message = "Connect Fail";
      break;
    }
    if (link_.WaitAck(kCmdHandshakeAnswer) != kAckExpected) {
      message = "Return Fail";
      link_.Delay(kJobRetryPauseMs);
      ++attempt;
      continue;
    }
    services.progress.Create(services.texts.LangText(kProcessKey, kProcessText), layout.writeLength);
    // Only the layout's window of the image, writeLength bytes from writeOffset, is sent; the
    // progress maximum above uses the same length.
    const std::uint8_t* window = s.SettingsImage.data() + layout.writeOffset;
    // A nonzero ProtocolSelector uses the classic writer; a failed write is not retried.
    int written = s.ProtocolSelector != 0
                      ? link_.WriteClassicBlocks(kCmdWriteSettings, window, kClassicWriteTailMs, layout.writeLength)
                      : link_.WriteRegisterBlocks(window, kRegisterWriteTailMs, layout.writeLength);
    message = written != 0 ? "" : "Update Settings Fail.";
    services.progress.Free();
    break;
  }
  return message;
}

// The buttons are disabled otherwise, but a job must not rely on that: an
// image not read from the device now connected would overwrite its settings.
bool DeviceJobs::JobAllowed() {
  const DeviceState& s = link_.State();
  // SettingsValid is set only by a successful automatic read, so an image left from another device
  // is never written.
  return !Services().view.DemoMode() && !s.Busy && s.Connected && s.SettingsValid;
}

void DeviceJobs::btnUpdateClick() {
  if (!JobAllowed()) return;
  const LinkServices& services = Services();
  JobScope scope(State(), services.view);
  scope.TakeBusy();
  scope.DisableWindow();
  const char* key = WriteSettings().empty() ? "setting_succ" : "setting_fail";
  services.messages.ShowInfo(services.texts.LangText(key, key), IMessageSink::kInfoBox);
  // The update button is enabled again only while the Link LED still shows a connection.
  if (LinkLedOn()) services.view.SetUpdateButtonEnabled(true);
}

void DeviceJobs::btnDefaultClick() {
  if (!JobAllowed()) return;
  const LinkServices& services = Services();
  JobScope scope(State(), services.view);
  scope.TakeBusy();
  scope.DisableWindow();
  const char* key = DefaultsPhase().empty() ? "default_succ" : "default_fail";
  services.messages.ShowInfo(services.texts.LangText(key, key), IMessageSink::kInfoBox);
  // The defaults button is enabled again only while the Link LED is on.
  if (LinkLedOn()) services.view.SetDefaultButtonEnabled(true);
}

// Handshake, command 10, then the settings read again. Only a completed
// reread reports success: a link lost on the way is "Return Fail.".
std::string DeviceJobs::DefaultsPhase() {
  DeviceState& s = State();
  const LinkServices& services = Services();
  // The result when the attempts run out or the link is lost.
  std::string message = "Return Fail.";
  for (int attempt = 0;; ++attempt) {
    services.pump.ProcessMessages();
    // After 10 unanswered handshakes, or when Connected was cleared, Connected is cleared and
    // "Return Fail." is returned.
    if (attempt >= kJobAttempts || !s.Connected) {
      s.Connected = false;
      return message;
    }
    if (!LinkLedOn()) return "USB Error";
    if (link_.SendCommand(kCmdHandshake) == 0) return "Connect Fail.";
    if (link_.WaitAck(kCmdHandshakeAnswer) == kAckExpected) break;
  }
  for (int attempt = 0;; ++attempt) {
    services.pump.ProcessMessages();
    if (attempt >= kJobAttempts || !s.Connected) {
      s.Connected = false;
      return message;
    }
    // Its result is discarded; the wait after the send then sees only the answer to this command.
    link_.WaitAck(kCmdBlockAccepted);  // drains a stale acknowledgement
    if (link_.SendCommand(kCmdRestoreDefaults) == 0) return "SendCommand Fail.";
    // An unacknowledged command is sent again and counts toward the same 10 attempts.
    if (link_.WaitAck(kCmdBlockAccepted) != kAckExpected) continue;
    // Uses 736 for large car hardware and 240 for the others, which differs from the automatic
    // read's maximum.
    int maximum = IsLargeCarHardware(s.DeviceInfoStrings[kHardware]) ? 736 : 240;
    services.progress.Create(services.texts.LangText(kProcessKey, kProcessText), maximum);
    // The reread relies on the Busy that btnDefaultClick holds, since ReadSettings stops when Busy
    // is clear.
    message = ReadSettings();
    if (message.empty())
      services.editor.ShowSettings();
    else
      services.editor.SetParamControlsEnabled(false);
    services.progress.Free();
    return message;
  }
}

}  // namespace device
