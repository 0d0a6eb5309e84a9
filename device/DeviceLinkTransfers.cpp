// Block writes of both protocols.
#include <algorithm>

#include "device/DeviceLink.h"
#include "device/ProtocolCommands.h"

namespace device {
namespace {

// The maximum number of attempts for a single chunk; a chunk that stays unacknowledged this many
// times ends the whole transfer with 0.
constexpr int kChunkAttempts = 20;
// Only the first frame of firmware part A, on its first attempt, waits this long for its
// acknowledgement.
constexpr std::uint32_t kFirstFirmwareAckMs = 300;
constexpr std::uint32_t kSettleMs = 50;
// Register writes start at this address and advance by RegisterWordCounter words.
constexpr std::uint16_t kRegisterWriteBase = 0x3538;

}  // namespace

void DeviceLink::AddProgress(int step) {
  IProgressBox& progress = services_.progress;
  // Progress that would go past the maximum is dropped, not clipped. For example, at 990 of 1000 a
  // step of 16 is skipped.
  if (progress.Exists() && progress.Value() + step <= progress.Maximum()) {
    progress.SetValue(progress.Value() + step);
    progress.Repaint();
  }
}

void DeviceLink::BeginTransfer() {
  // Resetting the word counter makes register addresses start again from their base.
  state_.RegisterWordCounter = 0;
  services_.view.SetLedBlinking(Led::Activity, true);
  Delay(kSettleMs);
  WaitAck(kCmdHandshakeAnswer);  // drains a stale reply
}

// Pumps, then tells whether another attempt may start: gives up (clearing
// Connected) after 20 attempts or when Connected or Busy was cleared; every
// retry starts 150 ms after the previous attempt began.
bool DeviceLink::NextAttemptAllowed(int attempts, std::uint32_t& attemptStart) {
  services_.pump.ProcessMessages();
  if (attempts >= kChunkAttempts || !state_.Connected || !state_.Busy) {
    state_.Connected = false;
    return false;
  }
  // Only retries pause; the first attempt of each chunk starts at once.
  if (attempts > 0) PauseUntil(attemptStart, kRetryPauseMs);
  attemptStart = Tick();
  return true;
}

int DeviceLink::RunChunks(int chunkSize, int total, std::uint32_t tailMs, const ChunkStep& step) {
  int chunk = 0, attempt = 0;
  std::uint32_t attemptStart = Tick();
  for (;;) {
    if (!NextAttemptAllowed(attempt, attemptStart)) return 0;
    // For a total of 40 bytes in 16-byte chunks, n is 16, 16, then 8. A total of 32 ends with a
    // chunk where n is 0.
    int n = std::clamp(total - chunkSize * chunk, 0, chunkSize);
    if (n < chunkSize && services_.view.ProgramCardChecked()) services_.progress.Show();
    // Progress is added on every attempt, retries included.
    AddProgress(n);
    ChunkResult result = step(chunk, n, attempt);
    if (result == ChunkResult::Finished) return 1;
    if (result == ChunkResult::Acknowledged) {
      // Byte counts become 16-bit words, so a 32-byte chunk adds 16.
      state_.RegisterWordCounter += n / 2;
      if (n == chunkSize) {
        ++chunk;
        attempt = 0;
        continue;
      }
      // A short chunk is the last one; the tail delay follows only its acknowledgement.
      if (tailMs > 0) Delay(tailMs);
      return 1;
    }
    if (result == ChunkResult::NotAcknowledged) services_.view.DebugOutput("Recv Error");
    ++attempt;
  }
}

int DeviceLink::GuardedTransfer(const std::function<int()>& transfer) {
  int result = 0;
  try {
    BeginTransfer();
    result = transfer();
  } catch (const hid::EDeviceRemoved&) {
    result = 0;
  }
  services_.view.SetLedBlinking(Led::Activity, false);
  return result;
}

int DeviceLink::WriteClassicBlocks(std::uint8_t c, const std::uint8_t* data, std::uint32_t tailMs, int total) {
  return GuardedTransfer([&] {
    return RunChunks(16, total, tailMs, [&](int chunk, int n, int attempt) {
      auto idx = static_cast<std::uint16_t>(chunk);
      if (!SendFrame(ClassicDataFrame(state_.Markers, c, idx, data + 16 * chunk, n))) return ChunkResult::NotSent;
      // The program card's short final chunk is not acknowledged. The transfer ends after the tail
      // delay.
      if (n < 16 && services_.view.ProgramCardChecked()) {
        if (tailMs > 0) Delay(tailMs);
        return ChunkResult::Finished;
      }
      bool firstFirmwareFrame = c == kCmdFirmwarePartA && chunk == 0 && attempt == 0;
      int ack = WaitBlockAck(kCmdBlockAccepted, firstFirmwareFrame ? kFirstFirmwareAckMs : kBlockAckMs);
      return ack == kAckExpected ? ChunkResult::Acknowledged : ChunkResult::NotAcknowledged;
    });
  });
}

int DeviceLink::WriteRegisterBlocks(const std::uint8_t* data, std::uint32_t tailMs, int total) {
  return GuardedTransfer([&] {
    return RunChunks(32, total, tailMs, [&](int chunk, int n, int) {
      // The phase is set again on every attempt, since the waits read it to judge the reply.
      state_.TransferPhase = kPhaseSettingsWrite;
      auto address = static_cast<std::uint16_t>(kRegisterWriteBase + state_.RegisterWordCounter);
      if (!SendFrame(RegisterWriteFrame(address, data + 32 * chunk, n))) return ChunkResult::NotSent;
      int ack = WaitWriteAck(0x17, address >> 8, address & 0xFF);
      return ack == 0 ? ChunkResult::Acknowledged : ChunkResult::NotAcknowledged;
    });
  });
}

}  // namespace device
