/*
 * Emulates firmware reception for the simulated controllers. The classic loader collects framed
 * pieces into two parts, then goes silent for a restart after part A. The register loader follows
 * start, announce, pieced data frame, commit and end, and reassembles each data frame from its
 * report pieces. When a transfer finishes, the received image is unmasked and its version text is
 * written into the wrapped device's information. From then on the wrapped device reports the
 * uploaded version. Any frame that is not part of a transfer is passed to the wrapped device.
 */
#include "platform/hid/SimFirmware.h"

#include <algorithm>

#include "platform/hid/Crc16.h"

namespace hid {
namespace {

constexpr std::size_t kPieceBytes = 32;
constexpr std::size_t kBlockBytes = 1024;
constexpr std::size_t kVersionBytes = 16;  // also the firmware text of the information block

// Checks a CRC stored with its low byte first.
bool CrcAt(std::uint16_t crc, const std::uint8_t* at) { return at[0] == (crc & 0xFF) && at[1] == (crc >> 8); }

// XOR is its own inverse, so the same pass masks and unmasks. Only whole 16-byte blocks are
// touched: in a 40-byte image, bytes 0 to 31 change and bytes 32 to 39 keep their values.
Bytes Unmasked(Bytes image, const SimFirmwareMask& mask) {
  for (std::size_t block = 0; block + mask.size() <= image.size(); block += mask.size())
    for (std::size_t k = 0; k < mask.size(); ++k) image[block + k] ^= mask[k];
  return image;
}

// Echoes bytes 4 to 7 of the request, then adds the status and a Modbus CRC.
Bytes RegisterReply(const std::uint8_t* frame, std::uint8_t function, std::uint8_t status) {
  Bytes reply{0xFE, 0x01, 0x04, function, frame[4], frame[5], frame[6], frame[7], 0x00, status};
  AppendCrcModbus(reply);
  return reply;
}

}  // namespace

// Truncating to 15 characters always leaves the terminating NUL that SimFirmwareVersion requires.
// An image shorter than 16 bytes is grown to 16.
void NameSimFirmwareVersion(Bytes& image, const std::string& version) {
  if (image.size() < kVersionBytes) image.resize(kVersionBytes);
  std::fill_n(image.begin(), kVersionBytes, 0);
  std::copy_n(version.begin(), std::min(version.size(), kVersionBytes - 1), image.begin());
}

// "1.2" followed by 13 NULs gives "1.2". Sixteen printable bytes with no NUL give "". A space, a
// stray nonzero byte after the NUL, or a first byte of NUL also give "".
std::string SimFirmwareVersion(const Bytes& image) {
  if (image.size() < kVersionBytes) return {};
  const auto end = std::find(image.begin(), image.begin() + kVersionBytes, 0);
  const bool padded = end != image.begin() + kVersionBytes && std::all_of(end, image.begin() + kVersionBytes,
                                                                            [](std::uint8_t b) { return b == 0; });
  const bool printable = std::all_of(image.begin(), end, [](std::uint8_t b) { return b > 32 && b < 127; });
  return padded && printable ? std::string(image.begin(), end) : std::string();
}

void SimClassicFirmware::OnOutputReport(const Bytes& report, ISimReplies& replies) {
  // During the silence reports get no answer. Taking the signed difference of the ticks keeps the
  // comparison right when the 32-bit counter wraps.
  if (restarting_ && static_cast<std::int32_t>(clock_.GetTickCount() - restartEnds_) < 0) return;
  restarting_ = false;
  const std::uint8_t* frame = report.data() + 1;
  std::size_t room = report.size() - 1;
  // A frame whose third byte is the complement of its command goes to the wrapped device, even
  // when the command is 12 or 4.
  bool firmwareFrame = room >= 8 && frame[0] == device.start && (frame[1] == 12 || frame[1] == 4) &&
                       frame[2] != static_cast<std::uint8_t>(~frame[1]);
  if (!firmwareFrame) return device.OnOutputReport(report, replies);
  std::size_t n = frame[2];
  // Layout: a payload of n bytes starting at byte 5, a CRC over bytes 0 to n+4, then the end byte
  // at n+7. A 16-byte payload therefore needs 24 bytes. Malformed frames get no reply.
  if (n > 16 || n + 8 > room || !CrcAt(Crc16Xmodem(frame, n + 5), frame + n + 5) || frame[n + 7] != device.end)
    return;
  Bytes& part = frame[1] == 12 ? partA : partB;
  // The index, stored low byte first, counts 16-byte units, so index 3 writes at byte 48. The part
  // grows to fit, and any gap is zero-filled.
  std::size_t at = 16 * static_cast<std::size_t>(frame[3] | frame[4] << 8);
  if (part.size() < at + n) part.resize(at + n);
  std::copy_n(frame + 5, n, part.begin() + static_cast<std::ptrdiff_t>(at));
  replies.Reply({device.start, 2, static_cast<std::uint8_t>(~2), device.end});
  // A full 16-byte payload means more pieces follow; a shorter one, even an empty one, ends the
  // part.
  if (n == 16) return;
  if (frame[1] == 4) {
    partBComplete = true;
    // The version is named only once part A is also complete.
    if (std::string version = SimFirmwareVersion(Unmasked(partA, mask)); partAComplete && !version.empty())
      NameSimFirmwareVersion(device.infoBlock, version);
    return;
  }
  partAComplete = true;
  ++restarts;
  restarting_ = true;
  restartEnds_ = clock_.GetTickCount() + restartMs;
}

// Appends up to 32 payload bytes after the report ID, never past the announced length.
void SimRegisterFirmware::TakePiece(const Bytes& report, ISimReplies&) {
  std::size_t n = std::min({kPieceBytes, expected_ - block_.size(), report.size() - 1});
  block_.insert(block_.end(), report.begin() + 1, report.begin() + 1 + static_cast<std::ptrdiff_t>(n));
}

void SimRegisterFirmware::OnOutputReport(const Bytes& report, ISimReplies& replies) {
  // While a data frame is incomplete, every report is taken as a piece of it.
  if (block_.size() < expected_) return TakePiece(report, replies);
  const std::uint8_t* frame = report.data() + 1;
  std::size_t room = report.size() - 1;
  bool request = room >= 12 && frame[0] == 0x01 && frame[1] == 0xFE && frame[2] == 0x04;
  std::uint8_t function = request ? frame[3] : 0;
  if (function == 0x06 && frame[4] == 0x2A && frame[5] == 0xF8 && CrcAt(Crc16Modbus(frame, 8), frame + 8)) {
    started = true;
    image.clear();
    return replies.Reply(RegisterReply(frame, 0x06, 0));
  }
  if (function == 0x41 && CrcAt(Crc16Modbus(frame, 10), frame + 10)) {
    // Block index and size are stored big-endian. The data frame is 8 header bytes, size payload
    // bytes and a 2-byte CRC, so a 1024-byte block is 1034 bytes: 32 full pieces and one of 10.
    std::size_t blockIndex = static_cast<std::size_t>(frame[4] << 8 | frame[5]);
    std::size_t size = static_cast<std::size_t>(frame[6] << 8 | frame[7]);
    if (frame[9] == 0) {  // announce: the data frame follows in pieces
      block_.clear();
      expected_ = size + 10;
      return replies.Reply(RegisterReply(frame, 0x41, 0));
    }
    // An intact block is kept only when commitStatus is 10, at 1024 times its index, so block 2
    // lands at byte 2048. The reply carries commitStatus for an intact block, even one it did not
    // keep, and 0 for a damaged one.
    bool intact = block_.size() == size + 10 && CrcAt(Crc16Modbus(block_.data(), size + 8), block_.data() + size + 8);
    if (intact && commitStatus == 10) {
      std::size_t at = kBlockBytes * blockIndex;
      if (image.size() < at + size) image.resize(at + size);
      std::copy_n(block_.begin() + 8, size, image.begin() + static_cast<std::ptrdiff_t>(at));
    }
    block_.clear();
    expected_ = 0;
    return replies.Reply(RegisterReply(frame, 0x41, intact ? commitStatus : 0));
  }
  if (function == 0x10 && frame[4] == 0x2A && frame[5] == 0xF9 && room >= 27 &&
      CrcAt(Crc16Modbus(frame, 25), frame + 25)) {
    ended = true;
    // Its parts arrive as one image, so its blocks are counted from the start.
    if (std::string version = SimFirmwareVersion(Unmasked(image, mask)); !version.empty())
      NameSimFirmwareVersion(device.info, version);
    return replies.Reply(RegisterReply(frame, 0x10, 0));
  }
  // Every other frame goes to the wrapped device.
  device.OnOutputReport(report, replies);
}

}  // namespace hid
