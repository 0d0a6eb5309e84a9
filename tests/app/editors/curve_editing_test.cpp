// The curve editors' rules in plot units (nodes, drags, deletes, Init,
// presets, pointer mapping and texts) and the tables they are opened with
// and give back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/editors/CurveEditing.h"
#include "app/editors/EditorTables.h"
#include "platform/rtl/HexText.h"

namespace app {
namespace {

// Only the first nodeCount entries are nodes; the rest of the array is ignored.
std::vector<int> Nodes(const PlotCurve& curve) {
  return {curve.nodes.begin(), curve.nodes.begin() + curve.nodeCount};
}

// Points from..to, both ends included.
std::vector<int> Values(const PlotCurve& curve, int from, int to) {
  return {curve.values.begin() + from, curve.values.begin() + to + 1};
}

std::string Hex(const std::vector<std::uint8_t>& bytes) { return rtl::BytesToHex(bytes); }

// Two hex characters make one byte; a trailing odd character is not counted.
std::vector<std::uint8_t> Bytes(const std::string& hex) {
  std::vector<std::uint8_t> bytes(hex.size() / 2);
  rtl::HexToBytes(hex, bytes);
  return bytes;
}

// A 256-point curve after Init: the ramp 0..255 with nodes 0 and 255.
RpmCurve Ramp256() {
  RpmCurve curve;
  curve.Init();
  return curve;
}

// A 64-point curve as the launcher opens it, every point a node.
RpmCurve Curve64(int lockIndex) {
  // 128 zero bytes are 64 two-byte entries, all below the range's low of 1000.
  std::vector<std::uint8_t> table(128, 0);
  return CurveOfRpmTable(Hex(table), 1000, 9000, lockIndex, 64);
}

TEST(PointerMapping, ClampsIntoThePointAndValueRanges) {
  struct Case {
    float x;
    bool sixtyFour;
    int index;
  } cases[] = {{0, false, 0}, {15, false, 0}, {17, false, 0}, {50, false, 17}, {525, false, 254}, {527, false, 255},
               {600, false, 255}, {50, true, 4}, {600, true, 63}, {18, false, 1}, {19, false, 2}};
  for (const Case& c : cases) EXPECT_EQ(PointerIndex(c.x, c.sixtyFour), c.index) << c.x;
  struct ValueCase {
    float y;
    int floor, value;
  } values[] = {{286, 0, 0}, {271, 0, 0}, {270, 0, 0}, {269.5f, 0, 0}, {200, 0, 70}, {10, 0, 255},
                {270, 8, 8}, {262, 8, 8}, {261, 8, 9}, {-5, 8, 255}};
  for (const ValueCase& c : values) EXPECT_EQ(PointerValue(c.y, kPlotHeight, c.floor), c.value) << c.y;
}

TEST(RpmCurve, InitGivesARampToTheLockPoint) {
  RpmCurve ramp = Ramp256();
  EXPECT_EQ(Nodes(ramp), (std::vector<int>{0, 255}));
  for (int i = 0; i < 256; ++i) EXPECT_EQ(ramp.values[static_cast<std::size_t>(i)], i);

  RpmCurve curve = Curve64(40);
  curve.Init();
  // Lock index 40 puts the top at point 39: that point and each later one is a node at 255, point
  // 0 stays a node at 0, and the points between lie on a straight line.
  std::vector<int> nodes{0};
  for (int i = 39; i <= 63; ++i) nodes.push_back(i);
  EXPECT_EQ(Nodes(curve), nodes);
  EXPECT_EQ(curve.nodeCount, 26);
  EXPECT_EQ(curve.values[0], 0);
  EXPECT_EQ(curve.values[20], 131);  // 20 x 255 / 39, rounded
  for (int i = 39; i < 64; ++i) EXPECT_EQ(curve.values[static_cast<std::size_t>(i)], 255) << i;
}

TEST(RpmCurve, AClickSelectsOrInsertsANodeUpToTheMaximum) {
  RpmCurve curve = Ramp256();
  curve.SetMaxNodeCount(3);
  curve.LeftDown(100, 150);
  EXPECT_EQ(Nodes(curve), (std::vector<int>{0, 100, 255}));
  EXPECT_EQ(curve.values[100], 150);
  // Points between nodes lie on straight lines, so point 50, halfway from 0 to 150, gets 75.
  EXPECT_EQ(curve.values[50], 75);
  EXPECT_EQ(curve.values[200], 218);  // 150 + 100 x 105 / 155

  // The table is full: a click elsewhere only ends up with no selection...
  curve.EndDrag();
  curve.LeftDown(30, 10);
  EXPECT_FALSE(curve.dragging);
  EXPECT_EQ(Nodes(curve), (std::vector<int>{0, 100, 255}));
  // ...while one up to 7 points left of a node and within 7 values selects it.
  curve.LeftDown(94, 155);
  EXPECT_TRUE(curve.dragging);
  EXPECT_EQ(curve.selected, 1);
}

TEST(RpmCurve, DraggingKeepsTheCurveRisingAtTheNodes) {
  RpmCurve curve = Ramp256();
  curve.LeftDown(80, 100);
  curve.EndDrag();
  curve.LeftDown(160, 180);
  // The value is clamped at its predecessor node's value of 100, so the curve does not fall at a
  // node.
  curve.Drag(160, 50);  // below its predecessor: stops at 100
  EXPECT_EQ(curve.values[160], 100);
  curve.Drag(160, 250);  // above the later node 255 (at 255) lowers nothing, raises nothing
  EXPECT_EQ(curve.values[255], 255);
  curve.EndDrag();
  curve.LeftDown(80, 100);
  // Raising node 80 above its successor lifts node 160 to the same value, and point 120 between
  // them becomes level at 252.
  curve.Drag(80, 252);  // raises node 160 to 252
  EXPECT_EQ(curve.values[160], 252);
  EXPECT_EQ(curve.values[120], 252);

  // The last node dragged down lowers the interior nodes above it; node 0 keeps its value.
  RpmCurve lowered = Ramp256();
  lowered.Value(0) = 20;
  lowered.LeftDown(100, 150);
  lowered.EndDrag();
  lowered.LeftDown(255, 60);
  EXPECT_EQ(lowered.values[100], 60);
  EXPECT_EQ(lowered.values[255], 60);
  EXPECT_EQ(lowered.values[0], 20);
}

TEST(RpmCurve, OnlyInteriorNodesMoveSidewaysBetweenTheirNeighbours) {
  RpmCurve curve = Ramp256();
  curve.LeftDown(100, 100);
  curve.EndDrag();
  curve.LeftDown(200, 200);
  curve.EndDrag();
  curve.LeftDown(100, 100);
  // Moves node 100 to point 150, which still lies between its neighbours 0 and 200.
  curve.Drag(150, 100);
  EXPECT_EQ(Nodes(curve), (std::vector<int>{0, 150, 200, 255}));
  curve.Drag(230, 100);  // beyond the next node: stays
  EXPECT_EQ(Nodes(curve), (std::vector<int>{0, 150, 200, 255}));
  curve.EndDrag();
  // End nodes keep their points when dragged sideways: 255 dragged to 240 and 0 dragged to 40
  // leave the node list unchanged.
  curve.LeftDown(255, 255);
  curve.Drag(240, 255);
  curve.EndDrag();
  curve.LeftDown(0, 0);
  curve.Drag(40, 0);
  EXPECT_EQ(Nodes(curve), (std::vector<int>{0, 150, 200, 255}));
}

TEST(RpmCurve, RightClickDeletesOnlyInteriorNodes) {
  RpmCurve curve = Ramp256();
  curve.LeftDown(100, 100);
  curve.EndDrag();
  // Right clicks on the two end nodes change nothing; one within 7 points left and 7 values of
  // node 100 deletes it.
  curve.RightDown(0, 0);
  curve.RightDown(255, 255);
  EXPECT_EQ(Nodes(curve), (std::vector<int>{0, 100, 255}));
  curve.RightDown(95, 103);
  EXPECT_EQ(Nodes(curve), (std::vector<int>{0, 255}));
}

TEST(RpmCurve, SixtyFourPointsHoldTheFirstPointAndTheLockedTop) {
  RpmCurve curve = Curve64(40);
  // Point 0 stays at 0 wherever the click puts it.
  curve.LeftDown(0, 120);
  EXPECT_EQ(curve.values[0], 0);
  curve.EndDrag();
  curve.LeftDown(45, 10);  // a locked point keeps the top
  EXPECT_EQ(curve.values[45], 255);
  curve.EndDrag();
  curve.LeftDown(63, 10);
  EXPECT_EQ(curve.values[63], 255);
  curve.EndDrag();
  curve.LeftDown(20, 100);
  EXPECT_EQ(curve.values[20], 100);
  EXPECT_GE(curve.values[21], 100);

  curve.RightDown(45, 255);  // locked: stays
  EXPECT_EQ(curve.nodeCount, 64);
  // Deleting node 20 shifts the later entries down, so node index 20 now holds point 21.
  curve.RightDown(20, 100);
  EXPECT_EQ(curve.nodeCount, 63);
  EXPECT_EQ(curve.Node(20), 21);
}

TEST(RpmCurve, PointerTextsInPercentAndRpm) {
  RpmCurve ramp = Ramp256();
  EXPECT_EQ(ramp.PointerText(255, 255, false), "X: 100%    Y: 100%");
  EXPECT_EQ(ramp.PointerText(0, 0, true), "X: 0%   Y: 0%");
  RpmCurve curve = Curve64(40);  // y scale 31.25, offset 1000
  // Point 9 reads as X 10, and value 99 reads as 1000 + 100 × 31.25 = 4125. The third argument
  // only narrows the gap between the two parts from four spaces to three.
  EXPECT_EQ(curve.PointerText(9, 99, false), "X: 10    Y: 4125");
  EXPECT_EQ(curve.PointerText(9, 99, true), "X: 10   Y: 4125");
}

TEST(FrequencyCurve, FallsFreelyButNotBelowItsFloor) {
  FrequencyCurve curve;
  curve.Init();
  EXPECT_EQ(Values(curve, 0, 63), std::vector<int>(64, 8));
  curve.LeftDown(20, 200);
  // A pointer far below the plot maps to the floor, so the drag stops at 8.
  curve.Drag(20, PointerValue(400, kPlotHeight, FrequencyCurve::kFloor));
  EXPECT_EQ(curve.values[20], 8);
  curve.Drag(20, 200);
  curve.EndDrag();
  curve.LeftDown(40, 50);  // below its predecessor: the curve falls there
  EXPECT_EQ(curve.values[40], 50);
  // Point 30 lies halfway between 200 at point 20 and 50 at point 40, so it gets 125.
  EXPECT_EQ(curve.values[30], 125);
  // Right clicks on the end nodes leave them; the later one near node 40 removes that node.
  curve.RightDown(0, 8);
  curve.RightDown(63, 8);
  EXPECT_EQ(Nodes(curve), (std::vector<int>{0, 20, 40, 63}));
  curve.RightDown(38, 52);
  EXPECT_EQ(Nodes(curve), (std::vector<int>{0, 20, 63}));
}

TEST(FrequencyCurve, PresetsSetOneLevelWithNodesAtTheEnds) {
  struct Case {
    int index, level;
  } cases[] = {{-1, 8}, {0, 8}, {1, 16}, {4, 96}, {8, 224}, {9, 256}};
  for (const Case& c : cases) {
    FrequencyCurve curve = CurveOfFrequencyBytes(Hex(std::vector<std::uint8_t>(64, 30)), 2, 64, 64);
    curve.LeftDown(30, 100);
    // A preset sets every point to one level and drops the interior nodes, including the one just
    // added at point 30; indexes -1 and 0 both give the floor of 8.
    curve.ApplyPreset(c.index);
    EXPECT_EQ(Values(curve, 0, 63), std::vector<int>(64, c.level)) << c.index;
    EXPECT_EQ(Nodes(curve), (std::vector<int>{0, 63}));
  }
  FrequencyCurve top = CurveOfFrequencyBytes("", 1, 32, 64);
  top.ApplyPreset(9);
  // With a range of 1..32, the top preset writes 32, the range's high, into all 64 bytes.
  EXPECT_EQ(Bytes(FrequencyBytesOfCurve(top, 1)), std::vector<std::uint8_t>(64, 32));
  EXPECT_EQ(top.PointerText(63, 255), "X: 100%   Y: 16k");
}

TEST(EditorTables, AStraightRampHasNodesOnlyAtItsEnds) {
  std::vector<std::uint8_t> ramp(256);
  for (int i = 0; i < 256; ++i) ramp[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(Nodes(CurveOf256Bytes(Hex(ramp), 16)), (std::vector<int>{0, 255}));

  // Two straight pieces meet at 100; a dip between two equal values gets no node.
  std::vector<std::uint8_t> bent(256, 100);
  for (int i = 0; i <= 100; ++i) bent[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  // A single dip at point 180 makes no node, yet its value is kept, and the table comes back byte
  // for byte.
  bent[180] = 40;
  RpmCurve curve = CurveOf256Bytes(Hex(bent), 16);
  EXPECT_EQ(Nodes(curve), (std::vector<int>{0, 100, 255}));
  EXPECT_EQ(curve.values[180], 40);
  EXPECT_EQ(BytesOf256PointCurve(curve), Hex(bent));
}

TEST(EditorTables, RpmTableKeepsTheFirstPointLowAndTheLastHigh) {
  std::vector<std::uint8_t> table(128);
  for (int i = 0; i < 64; ++i) {
    const int rpm = 2000 + i * 100;
    table[static_cast<std::size_t>(2 * i)] = static_cast<std::uint8_t>(rpm >> 8);
    table[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::uint8_t>(rpm & 0xFF);
  }
  // The y scale is (9000 - 1000) / 256 = 31.25 rpm per plot unit.
  const int low = 1000, high = 9000, lock = 40;  // y scale 31.25
  RpmCurve curve = CurveOfRpmTable(Hex(table), low, high, lock, 64);
  EXPECT_EQ(curve.nodeCount, 64);
  // Point 0 is forced to the bottom, and points from lock - 1 = 39 onward go to the top, although
  // the table holds 2000 and 5900 there.
  EXPECT_EQ(curve.values[0], 0);
  EXPECT_EQ(curve.values[10], 64);  // (3000 - 1000) / 31.25
  EXPECT_EQ(curve.values[38], 154);  // (5800 - 1000) / 31.25, rounded
  EXPECT_EQ(curve.values[39], 255);
  const std::vector<std::uint8_t> back = Bytes(RpmTableOfCurve(curve, low, high));
  auto word = [&](int i) { return back[static_cast<std::size_t>(2 * i)] << 8 | back[static_cast<std::size_t>(2 * i + 1)]; };
  EXPECT_EQ(word(0), low);
  EXPECT_EQ(word(10), 3000);
  EXPECT_EQ(word(39), 8968);  // low + 255 x 31.25, truncated
  // Word 62 holds only the top plot value in rpm, 8968; just the last word is written as the exact
  // high.
  EXPECT_EQ(word(62), 8968);
  EXPECT_EQ(word(63), high);
}

TEST(EditorTables, AFrequencyCurveTakenOverUneditedGivesBackItsBytes) {
  for (const auto& [low, high] : {std::pair{2, 64}, std::pair{1, 32}}) {
    std::vector<std::uint8_t> bytes(64);
    // A zigzag (every point a turning point), then a level.
    for (int i = 0; i < 64; ++i)
      bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(low + (i >= 32 ? 20 : i % 2 ? 10 : 3));
    const FrequencyCurve curve = CurveOfFrequencyBytes(Hex(bytes), low, high, 64);
    EXPECT_EQ(curve.Node(0), 0);
    EXPECT_EQ(curve.LastPoint(), 63);
    // The unedited round trip must give back each byte, for both the 2..64 range and the 1..32
    // range.
    EXPECT_EQ(FrequencyBytesOfCurve(curve, low), Hex(bytes)) << high;
  }
}

TEST(EditorTables, FrequencyNodesSitAtTurningPoints) {
  std::vector<std::uint8_t> bytes(64, 10);
  for (int i = 20; i < 30; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(10 + (i - 20) * 2);
  for (int i = 30; i < 40; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(28 - (i - 30) * 2);
  const FrequencyCurve curve = CurveOfFrequencyBytes(Hex(bytes), 2, 64, 64);
    // The steps of 8 or 9 plot units climb without a node; the turns are nodes.
  EXPECT_EQ(Nodes(curve), (std::vector<int>{0, 20, 29, 30, 39, 63}));
}

TEST(EditorTables, TablesThatDoNotDecodeStartFromZeros) {
  for (const std::string& text : {std::string(""), std::string("ABC"), std::string(600, 'F'), std::string(128, 'G')}) {
    // Empty, odd-length, over-long and non-hex texts all give zeros: 256 of them for byte tables
    // and 64 for rpm tables.
    EXPECT_EQ(TableValues(text, params::ItemMode::ByteTable), std::vector<int>(256, 0)) << text.size();
    EXPECT_EQ(TableValues(text, params::ItemMode::RpmTable), std::vector<int>(64, 0)) << text.size();
    EXPECT_EQ(Values(CurveOf256Bytes(text, 16), 0, 255), std::vector<int>(256, 0));
  }
  std::vector<int> words(64);
  for (int i = 0; i < 64; ++i) words[static_cast<std::size_t>(i)] = 1000 + 250 * i;
  const params::ItemMode rpm = params::ItemMode::RpmTable, bytes = params::ItemMode::ByteTable;
  EXPECT_EQ(TableValues(TableText(words, rpm), rpm), words);
  // Each word takes four hex characters, so 64 words make 256.
  EXPECT_EQ(TableText(words, rpm).size(), 256u);
  EXPECT_EQ(TableText(std::vector<int>(256, 7), bytes), Hex(std::vector<std::uint8_t>(256, 7)));
}

}  // namespace
}  // namespace app
