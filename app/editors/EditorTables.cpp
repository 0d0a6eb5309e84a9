/*
 * Converts between parameters' hex table texts and the editors' curve and table states. Each
 * reader decodes the hex to a fixed byte count and, where the table has a low to high range,
 * scales it into curve units with yScale = (high - low) / 256 and yOffset = low. It then chooses
 * the curve's nodes. Each writer scales back, clamps to the byte or word range and encodes with
 * rtl::BytesToHex. RpmTable data is stored as big-endian words, two bytes per point.
 */
#include "app/editors/EditorTables.h"

#include <algorithm>
#include <cstdlib>

#include "platform/rtl/HexText.h"
#include "platform/rtl/Rounding.h"

namespace app {
namespace {

std::vector<std::uint8_t> Decode(const std::string& hex, std::size_t length) {
  std::vector<std::uint8_t> bytes(length);
  // The whole table is zeroed unless exactly `length` bytes decode; a text of 127 bytes for a
  // 128-byte table gives 128 zeros.
  if (rtl::HexToBytes(hex, bytes) != static_cast<int>(length)) std::fill(bytes.begin(), bytes.end(), 0);
  return bytes;
}

int WordAt(const std::vector<std::uint8_t>& bytes, int i) {
  // Big-endian: bytes 0x0D, 0xAC give word 3500.
  return bytes[static_cast<std::size_t>(2 * i)] << 8 | bytes[static_cast<std::size_t>(2 * i + 1)];
}

void PutWord(std::vector<std::uint8_t>& bytes, int i, std::int64_t value) {
  // Out-of-range values are clamped rather than wrapped: -5 is stored as 0 and 70000 as 65535.
  const auto word = static_cast<std::uint16_t>(std::clamp<std::int64_t>(value, 0, 0xFFFF));
  bytes[static_cast<std::size_t>(2 * i)] = static_cast<std::uint8_t>(word >> 8);
  bytes[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::uint8_t>(word & 0xFF);
}

std::uint8_t ToByte(std::int64_t value) { return static_cast<std::uint8_t>(std::clamp<std::int64_t>(value, 0, 255)); }

// Table units per curve unit; low 0 and high 8192 give 32, so curve value 100 stands for 3200.
float ScaleOf(int low, int high) { return static_cast<float>(high - low) / 256.0f; }

// Whether the points strictly between start and end lie on the straight
// line between them.
bool OnStraightLine(const std::array<int, 256>& v, int start, int end) {
  const float slope = static_cast<float>(v[static_cast<std::size_t>(end)] - v[static_cast<std::size_t>(start)]) /
                      static_cast<float>(end - start);
  for (int r = start + 1; r < end; ++r) {
    // Example: start value 0 and end value 8 four points later give slope 2, so points 1 to 3 must
    // be exactly 2, 4 and 6.
    const auto expected = rtl::Round(v[static_cast<std::size_t>(start)] + static_cast<double>(r - start) * slope);
    if (v[static_cast<std::size_t>(r)] != expected) return false;
  }
  return true;
}

// The farthest end after start that closes a straight segment, or -1.
int SegmentEnd(const std::array<int, 256>& v, int start) {
  // Scanning down from point 255 makes the longest segment win. An end whose value equals the
  // start's is accepted without checking the points between. The neighbour start + 1 is accepted
  // only on an equal value, so -1 means no longer run exists.
  for (int end = 255; end > start; --end) {
    if (v[static_cast<std::size_t>(end)] == v[static_cast<std::size_t>(start)]) return end;
    if (end >= start + 2 && OnStraightLine(v, start, end)) return end;
  }
  return -1;
}

}  // namespace

RpmCurve CurveOf256Bytes(const std::string& hex, int maxNodeCount) {
  RpmCurve curve;
  curve.SetMaxNodeCount(maxNodeCount);
  const std::vector<std::uint8_t> bytes = Decode(hex, 256);
  std::copy(bytes.begin(), bytes.end(), curve.values.begin());
  int start = 0, found = 0;
  // At most 16 segments are followed; the loop stops early once a segment reaches point 255.
  // Example: values 0, 1, ..., 255 form one straight run, so the only node added is 255 and
  // nodeCount becomes 2.
  for (int round = 0; round < 16 && start != 255; ++round) {
    const int end = SegmentEnd(curve.values, start);
    if (end < 0) break;
    curve.nodes[static_cast<std::size_t>(++found)] = end;
    start = end;
  }
  // found is at least 1, so the slot written with 255 is never slot 0.
  found = std::max(found, 1);
  curve.nodes[static_cast<std::size_t>(found)] = 255;
  curve.nodeCount = found + 1;
  return curve;
}

std::string BytesOf256PointCurve(const RpmCurve& curve) {
  std::vector<std::uint8_t> bytes(256);
  // Only the low byte of each value is kept, so 300 would come out as 44.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(curve.values[i] & 0xFF);
  return rtl::BytesToHex(bytes);
}

RpmCurve CurveOfRpmTable(const std::string& hex, int low, int high, int lockIndex, int maxNodeCount) {
  RpmCurve curve;
  curve.SetMaxNodeCount(maxNodeCount);
  curve.xStep = 8;
  curve.yScale = ScaleOf(low, high);
  curve.yOffset = static_cast<float>(low);
  curve.lockIndex = std::clamp(lockIndex, 2, 64);
  const std::vector<std::uint8_t> bytes = Decode(hex, 128);
  for (int i = 0; i < 64; ++i) {
    // Each word becomes rounded (word - low) / yScale. With low 0 and high 8192, word 3500 gives
    // 109.375, which rounds to 109.
    auto value = rtl::Trunc(static_cast<double>(rtl::Round((WordAt(bytes, i) - low) / static_cast<double>(curve.yScale))));
    // lockIndex is clamped to 2..64 above, so point 0 is never locked and at least point 63 is
    // always forced to the top.
    if (i >= curve.lockIndex - 1) value = 255;
    if (value < 0 || i == 0) value = 0;
    curve.Value(i) = static_cast<int>(std::min<std::int64_t>(value, 255));
    curve.nodes[static_cast<std::size_t>(i)] = i;
  }
  curve.nodeCount = 64;
  return curve;
}

std::string RpmTableOfCurve(const RpmCurve& curve, int low, int high) {
  std::vector<std::uint8_t> bytes(128);
  for (int i = 0; i < 64; ++i)
    PutWord(bytes, i, rtl::Trunc(curve.values[static_cast<std::size_t>(i)] * static_cast<double>(curve.yScale) + low));
  PutWord(bytes, 63, high);
  return rtl::BytesToHex(bytes);
}

FrequencyCurve CurveOfFrequencyBytes(const std::string& hex, int low, int high, int maxNodeCount) {
  FrequencyCurve curve;
  curve.SetMaxNodeCount(maxNodeCount);
  curve.xStep = 8;
  curve.yScale = ScaleOf(low, high);
  curve.yOffset = static_cast<float>(low);
  const std::vector<std::uint8_t> bytes = Decode(hex, 64);
  for (int i = 0; i < 64; ++i)
    curve.Value(i) = static_cast<int>(rtl::Trunc((bytes[static_cast<std::size_t>(i)] - low) / static_cast<double>(curve.yScale)));
  int found = 0;
  for (int i = 1; i <= 62; ++i) {
    const int d1 = curve.Value(i) - curve.Value(i - 1), d2 = curve.Value(i + 1) - curve.Value(i);
    // A node marks a change of direction or a slope change of 8 or more. Around point i, values
    // 10, 20, 10 change direction; 0, 0, 8 change slope by 8.
    if ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0) || std::abs(d1 - d2) >= 8)
      curve.nodes[static_cast<std::size_t>(++found)] = i;
  }
  curve.nodes[static_cast<std::size_t>(++found)] = 63;
  curve.nodeCount = found + 1;
  // The points between the chosen nodes are refilled from the nodes, so points that were not
  // chosen as nodes are recomputed.
  curve.Interpolate();
  return curve;
}

std::string FrequencyBytesOfCurve(const FrequencyCurve& curve, int low) {
  std::vector<std::uint8_t> bytes(64);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = ToByte(rtl::Round(curve.values[i] * static_cast<double>(curve.yScale) + low));
  return rtl::BytesToHex(bytes);
}

std::vector<int> TableValues(const std::string& hex, params::ItemMode mode) {
  if (mode == params::ItemMode::RpmTable) {
    const std::vector<std::uint8_t> bytes = Decode(hex, 128);
    std::vector<int> words(64);
    for (int i = 0; i < 64; ++i) words[static_cast<std::size_t>(i)] = WordAt(bytes, i);
    return words;
  }
  const std::vector<std::uint8_t> bytes = Decode(hex, 256);
  // Every mode other than RpmTable is read as 256 single bytes.
  return {bytes.begin(), bytes.end()};
}

std::string TableText(const std::vector<int>& values, params::ItemMode mode) {
  if (mode == params::ItemMode::RpmTable) {
    std::vector<std::uint8_t> bytes(2 * values.size());
    // Each value is clamped into 0..65535, or in byte mode into 0..255, before encoding.
    for (std::size_t i = 0; i < values.size(); ++i) PutWord(bytes, static_cast<int>(i), values[i]);
    return rtl::BytesToHex(bytes);
  }
  std::vector<std::uint8_t> bytes(values.size());
  std::transform(values.begin(), values.end(), bytes.begin(), [](int v) { return ToByte(v); });
  return rtl::BytesToHex(bytes);
}

}  // namespace app
