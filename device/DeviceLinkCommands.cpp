// Senders and acknowledgement waits of both protocols.
#include <algorithm>

#include "device/DeviceLink.h"
#include "device/ProtocolCommands.h"

namespace device {
namespace {

// Each send gets up to this many tries, all within kSendWindowMs of the first one.
constexpr int kSendAttempts = 10;
constexpr std::uint32_t kSendWindowMs = 1500;
// Receives per wait in WaitAttempts; kAckReceiveMs bounds each one, so WaitAck gives up after
// about ten empty receives.
constexpr int kWaitAttempts = 10;
constexpr std::uint32_t kAckReceiveMs = 150;
constexpr std::uint32_t kShortReceiveMs = 15;
// First byte of every register-protocol reply; WaitAck and the other waits use it to tell register
// replies from classic acknowledgements.
constexpr std::uint8_t kRegisterReply = 0xFE;

}  // namespace

// Returns 1 or 0. While not Connected there is exactly one send. Otherwise it retries, pumping
// messages before each try, and stops early once 1500 ms have passed since the first try.
int DeviceLink::SendWithRetries(const Frame& frame) {
  if (!state_.Connected) return SendFrame(frame) ? 1 : 0;
  std::uint32_t first = Tick();
  for (int attempt = 0; attempt < kSendAttempts; ++attempt) {
    services_.pump.ProcessMessages();
    if (Tick() - first > kSendWindowMs) return 0;
    if (SendFrame(frame)) return 1;
    // Every pause is measured from the first try, not from the latest one.
    PauseUntil(first, kRetryPauseMs);
  }
  return 0;
}

std::uint8_t DeviceLink::ModeByte() {
  // 0xFF takes the place of the mode index during a settings load or a scan.
  if (state_.LoadingSettings || state_.ScanMode) return 0xFF;
  // Pages without a mode selector: mode 0 keeps the frame well formed.
  return static_cast<std::uint8_t>(services_.editor.ModeIndex().value_or(0));
}

bool DeviceLink::IsAirplaneModel() const {
  const std::string& controller = state_.DeviceInfoStrings[kController];
  return controller == "AIRPLANE" || controller == "AIRPLANE_PID";
}

int DeviceLink::SendCommand(std::uint8_t c) {
  if (!AdapterListed()) return 0;
  // ProtocolSelector starts at 1 (classic), and a register reply to the handshake sets it to 0. So
  // the first handshake always goes out classic.
  return state_.ProtocolSelector != 0 ? SendClassicCommand(c) : SendRegisterCommand(c);
}

int DeviceLink::SendClassicCommand(std::uint8_t c) {
  FrameMarkers markers = state_.Markers;
  // Commands up to kCmdRepeatBlock, and the no-handshake start, need only the short frame.
  // Read-settings and restore-defaults carry the mode byte, except on AIRPLANE controllers.
  if (c <= kCmdRepeatBlock || c == kCmdNoHandshakeStart) return SendWithRetries(ShortFrame(markers, c));
  if ((c == kCmdReadSettings || c == kCmdRestoreDefaults) && !IsAirplaneModel()) return SendWithRetries(ModeCommandFrame(markers, c, ModeByte()));
  // The extra byte is 1 only when scanning in CanToEsc link mode; otherwise it is 0.
  std::uint8_t x = state_.ScanMode && state_.ChosenLinkMode == LinkMode::CanToEsc ? 1 : 0;
  return SendWithRetries(CommandFrame(markers, c, x));
}

int DeviceLink::SendLinkCommand(std::uint8_t c, std::uint8_t arg) {
  if (!AdapterListed()) return 0;
  // Only command 21 always uses the link markers. Its sub-mode comes from the chosen link mode
  // only when arg is 2; otherwise it is 0.
  if (c != 21) return SendWithRetries(LinkCommandFrame(state_.Markers, c, 0, arg));
  const auto sub = static_cast<std::uint8_t>(arg == 2 ? LinkSubMode(state_.ChosenLinkMode) : 0);
  return SendWithRetries(LinkCommandFrame(kLinkMarkers, c, sub, arg));
}

// Turns a classic command code into a Modbus-style request: function 0x03 reads registers and 0x06
// writes one. It records TransferPhase so the acknowledgement waits know which reply function to
// expect.
int DeviceLink::SendRegisterCommand(std::uint8_t c) {
  // Information and settings reads advance by RegisterWordCounter words. For example, a counter of
  // 16 reads from 0x3148 instead of 0x3138.
  auto offset = [this](std::uint16_t base) {
    return static_cast<std::uint16_t>(base + state_.RegisterWordCounter);
  };
  Frame frame;
  switch (c) {
    case 0: state_.TransferPhase = kPhaseHandshake; frame = RegisterRequest(0x03, 0x2C24, 0x0001); break;
    case 10: state_.TransferPhase = kPhaseDefaults; frame = RegisterRequest(0x06, 0x2B01, 0x5500); break;
    case 5: state_.TransferPhase = kPhaseNoHandshake; frame = RegisterRequest(0x06, 0x2B02, 0x5500); break;
    case 15: {
      state_.TransferPhase = kPhaseModeSelect;
      auto mode = static_cast<std::uint8_t>(services_.editor.ModeIndex().value_or(0));
      // The mode goes in the high byte, so mode 2 is written as 0x0200.
      frame = RegisterRequest(0x06, 0x2B03, static_cast<std::uint16_t>(mode << 8));
      break;
    }
    case 7: state_.TransferPhase = kPhaseInfoRead; frame = RegisterRequest(0x03, offset(0x2C25), 0x0010); break;
    case 9: state_.TransferPhase = kPhaseSettingsRead; frame = RegisterRequest(0x03, offset(0x3138), 0x0010); break;
    // An unmapped command still sends a frame, made of ten zero bytes.
    default: frame.assign(10, 0); break;
  }
  return SendWithRetries(frame);
}

bool DeviceLink::IsAck(const InputFrame& frame, std::uint8_t c) const {
  const auto& b = frame.bytes;
  // A classic acknowledgement is four bytes: start marker, the command, its complement, end
  // marker. For command 0x01 that means 0x01 followed by 0xFE.
  return b[0] == state_.Markers.start && b[1] == c && b[2] == static_cast<std::uint8_t>(~c) &&
         b[3] == state_.Markers.end;
}

bool DeviceLink::TakeStatusFrame(const InputFrame& frame, std::uint8_t c) {
  const auto& b = frame.bytes;
  if (b[0] != state_.Markers.start || b[1] != c || b[23] != state_.Markers.end) return false;
  // Bytes 5 to 12 become the eight channel flags, each reduced to 0 or 1.
  for (std::size_t n = 0; n < state_.ChannelFlags.size(); ++n) state_.ChannelFlags[n] = b[5 + n] != 0 ? 1 : 0;
  return true;
}

int DeviceLink::JudgeHandshakeReply(const InputFrame& reply) {
  // Any register reply to the handshake switches to the register protocol, even one judged
  // kAckOther.
  state_.ProtocolSelector = 0;
  const auto& b = reply.bytes;
  // The reply must echo the handshake's read request: function 0x03 at address 0x2C24.
  return b[3] == 0x03 && b[4] == 0x2C && b[5] == 0x24 ? kAckExpected : kAckOther;
}

int DeviceLink::JudgeRegisterAck(std::uint8_t c, const InputFrame& reply, std::uint32_t attemptStart) {
  if (c == kCmdHandshakeAnswer) return JudgeHandshakeReply(reply);
  if (c != kCmdBlockAccepted) return kAckNone;
  std::uint8_t function = reply.bytes[3];
  switch (state_.TransferPhase) {
    case kPhaseDefaults:
    case kPhaseFirmwareStart: return function == 0x06 ? kAckExpected : kAckOther;
    case kPhaseBlockAnnounce: return function == 0x41 ? kAckExpected : kAckOther;
    case kPhaseFirmwareEnd: return function == 0x10 ? kAckExpected : kAckOther;
    // Phases without an expected reply pause out the 150 ms and still end the wait with kAckNone.
    default: PauseUntil(attemptStart, kRetryPauseMs); return kAckNone;
  }
}

int DeviceLink::JudgeRegisterBlockAck(const InputFrame& reply) const {
  std::uint8_t function = reply.bytes[3], status = reply.bytes[9];
  if (state_.TransferPhase == kPhaseSettingsWrite && function == 0x17) return kAckExpected;
  if (state_.TransferPhase == kPhaseBlockCommit && function == 0x41) {
    if (status == 10) return kAckExpected;
    // During a commit, status 11 or 14 asks the caller to restart rather than counting as a plain
    // failure.
    if (status == 11 || status == 14) return kAckRestart;
  }
  return kAckOther;
}

// Up to `attempts` receives; an empty one pauses until 150 ms after it began.
// `judge` decides on a received frame and always ends the wait.
template <typename Judge>
int DeviceLink::WaitAttempts(int attempts, std::uint32_t timeoutMs, Judge judge) {
  // Without a listed adapter nothing is received.
  if (!AdapterListed()) return kAckNone;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    std::uint32_t attemptStart = Tick();
    InputFrame frame;
    if (ReceiveFrame(frame, timeoutMs)) return judge(frame, attemptStart);
    PauseUntil(attemptStart, kRetryPauseMs);
  }
  return kAckNone;
}

int DeviceLink::WaitAck(std::uint8_t c) {
  return WaitAttempts(kWaitAttempts, kAckReceiveMs, [&](const InputFrame& frame, std::uint32_t attemptStart) {
    if (IsAck(frame, c)) return kAckExpected;
    // Classic acknowledgements are checked first, so a register reply is judged only when the
    // frame starts with 0xFE.
    return frame.bytes[0] == kRegisterReply ? JudgeRegisterAck(c, frame, attemptStart) : kAckOther;
  });
}

int DeviceLink::WaitBlockAck(std::uint8_t c, std::uint32_t timeoutMs) {
  return WaitAttempts(kWaitAttempts, timeoutMs, [&](const InputFrame& frame, std::uint32_t) {
    if (IsAck(frame, c)) return kAckExpected;
    return frame.bytes[0] == kRegisterReply ? JudgeRegisterBlockAck(frame) : kAckOther;
  });
}

int DeviceLink::WaitAckShort(std::uint8_t c) {
  if (!AdapterListed()) return kAckNone;
  std::uint32_t start = Tick();
  InputFrame frame;
  if (!ReceiveFrame(frame, kShortReceiveMs)) return kAckNone;
  // A status frame for the command also counts as an answer, and its channel flags are kept.
  if (IsAck(frame, c) || TakeStatusFrame(frame, c)) return kAckExpected;
  if (frame.bytes[0] != kRegisterReply) return kAckOther;
  // With the program card selected, register replies never count.
  if (services_.view.ProgramCardChecked()) return kAckOther;
  if (c == kCmdHandshakeAnswer) return JudgeHandshakeReply(frame);
  // Only these three commands pause out the 150 ms before reporting no answer.
  if (c == kCmdBlockAccepted || c == kCmdChannelStatus || c == kCmdSetLinkMode) PauseUntil(start, kRetryPauseMs);
  return kAckNone;
}

int DeviceLink::WaitAckTimeout(std::uint8_t c, std::uint32_t timeoutMs) {
  if (!AdapterListed()) return kAckNone;
  InputFrame frame;
  if (!ReceiveFrame(frame, timeoutMs)) return kAckNone;
  // Makes a single receive. Register replies are not judged here, so they count as kAckOther.
  return IsAck(frame, c) || TakeStatusFrame(frame, c) ? kAckExpected : kAckOther;
}

int DeviceLink::WaitWriteAck(std::uint8_t function, std::uint8_t addressHigh, std::uint8_t addressLow) {
  return WaitAttempts(kWaitAttempts, kAckReceiveMs, [&](const InputFrame& frame, std::uint32_t) {
    if (frame.bytes[0] != kRegisterReply) return kAckOther;
    // Any function argument other than 0x17 makes every reply kAckOther.
    if (function != 0x17) return kAckOther;
    state_.ProtocolSelector = 0;
    // The reply's bytes 4 and 5 must echo the register address that was written.
    return frame.bytes[4] == addressHigh && frame.bytes[5] == addressLow ? kAckExpected : kAckOther;
  });
}

}  // namespace device
