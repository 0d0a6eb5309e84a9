// Adapters and hot-plug on the simulated adapter: the adapter list and its
// slots, the chooser, the no-adapter reset, reopening and the frame markers.
#include <gtest/gtest.h>

#include "tests/support/DeviceJobsFakes.h"

namespace device {
namespace {

using fakes::JobsRig;

// Builds a descriptor whose location is "1-" plus the path's last character, so "/dev/hidraw2"
// gives "1-2", the text that leads its adapter line. The sixth field, 65, is the value the
// single-adapter test reads back as the output report length.
hid::DeviceInfo Adapter(const std::string& path, std::uint16_t vendor, std::uint16_t product,
                        const std::u16string& name) {
  return {path, vendor, product, name, 64, 65, "1-" + path.substr(path.size() - 1)};
}

// The first two descriptors are listed as adapters. The third is never listed or offered in the
// chooser in these tests; plugged alone, it brings the no-adapter reset.
const hid::DeviceInfo kCp2110 = Adapter("/dev/hidraw1", 0x10C4, 0x82CD, u"CP2110");
const hid::DeviceInfo kLinkAdapter = Adapter("/dev/hidraw2", 0x0483, 0x5720, u"FS PORTAVEX");
const hid::DeviceInfo kMouse = Adapter("/dev/hidraw0", 0x046D, 0xC077, u"Mouse");

// Each call builds a new simulated device from the named model, so every plugged descriptor
// answers on a device of its own.
std::shared_ptr<hid::ISimDevice> AnEsc() {
  return hid::MakeSimModelDevice(*hid::FindSimModel("AIRPLANE_ESC")).Device();
}

TEST(Adapters, ChooserListsSeveralAndItsAnswerPicksTheSlot) {
  struct Case {
    std::optional<int> doubleClick;
    int modalResult;
    std::string selected;
  };
  // A double click, when set, picks its line's slot. Without one, the modal answer is used, and an
  // answer outside the two lines falls back to slot 0.
  const Case cases[] = {
      {1, 0, kLinkAdapter.path},         // double click on the second line: slot 1
      {0, 0, kCp2110.path},              // the first line: slot 0
      {std::nullopt, 0, kCp2110.path},   // closed without a choice: slot 0
      {std::nullopt, 7, kCp2110.path},   // an answer beyond the list: slot 0
  };
  // Each case gets a fresh rig, so the chooser's record holds only this arrival's showing.
  for (const Case& c : cases) {
    JobsRig rig;
    rig.hid.Plug(kMouse, AnEsc());
    rig.hid.Plug(kCp2110, AnEsc());
    rig.hid.Plug(kLinkAdapter, AnEsc());
    rig.chooser.doubleClick = c.doubleClick;
    rig.chooser.modalResult = c.modalResult;
    rig.link.HidCtlDeviceArrival();
    // The chooser opens once with two lines, and the device plugged first is left out.
    ASSERT_EQ(rig.chooser.shown.size(), 1u);
    EXPECT_EQ(rig.chooser.shown[0], (std::vector<std::string>{"1-1           CP2110    DUR Udazedi Ved",
                                                              "1-2           FS PORTAVEX    PORTAVEX"}));
    EXPECT_EQ(rig.link.SelectedAdapter().path, c.selected);
    // Whichever slot is chosen is opened and the timer is started.
    EXPECT_TRUE(rig.link.AdapterOpen());
    EXPECT_TRUE(rig.timer.enabled);
  }
}

TEST(Adapters, OneAdapterIsSelectedWithoutChooserAndReopenedWithFreshCounters) {
  JobsRig rig;
  rig.hid.Plug(kMouse, AnEsc());
  rig.hid.Plug(kLinkAdapter, AnEsc());
  // A nonzero read counter and an open progress window are seeded so that the arrival's reset of
  // both can be seen.
  rig.link.State().SettingsReadAttempts = 2;
  rig.progress.exists = true;
  rig.link.HidCtlDeviceArrival();
  // A single adapter skips the chooser. Its adapter line carries only the location and the name,
  // without the text that the chooser's lines add.
  EXPECT_TRUE(rig.chooser.shown.empty());
  EXPECT_EQ(rig.link.AdapterLines(), std::vector<std::string>{"1-2           FS PORTAVEX"});
  EXPECT_EQ(rig.link.SelectedAdapter().path, kLinkAdapter.path);
  EXPECT_EQ(rig.link.SelectedAdapter().outputReportLength, 65);
  EXPECT_TRUE(rig.link.AdapterOpen());
  EXPECT_EQ(rig.link.State().SettingsReadAttempts, 0);
  EXPECT_FALSE(rig.progress.exists);
  EXPECT_TRUE(rig.timer.enabled);
  // The arrival writes its debug line before any other.
  EXPECT_EQ(rig.view.debug.front(), "USB设备插入");
}

TEST(Adapters, AThirteenthAdapterGetsNeitherLineNorSlot) {
  JobsRig rig;
  // Thirteen adapters, /dev/hidraw10 to /dev/hidraw22, each with its own location, "2-0" to
  // "2-12".
  for (int i = 0; i < 13; ++i)
    rig.hid.Plug({"/dev/hidraw" + std::to_string(10 + i), 0x10C4, 0x82CD, u"CP2110", 64, 65, "2-" + std::to_string(i)},
                 AnEsc());
  // Slot 11 is the twelfth and last line, the path 10 + 11 = /dev/hidraw21. The thirteenth,
  // /dev/hidraw22, is never offered.
  rig.chooser.doubleClick = 11;
  rig.link.HidCtlDeviceArrival();
  EXPECT_EQ(rig.link.AdapterLines().size(), 12u);
  EXPECT_EQ(rig.chooser.shown.at(0).size(), 12u);
  EXPECT_EQ(rig.link.SelectedAdapter().path, "/dev/hidraw21");
}

TEST(Adapters, OnlyAForeignDeviceResetsToNoAdapterUnlessUpgrading) {
  // Runs once plainly and once during an upgrade, which defers most of the no-adapter reset.
  for (bool upgrading : {false, true}) {
    JobsRig rig;
    rig.hid.Plug(kMouse, AnEsc());
    DeviceState& s = rig.link.State();
    s.Upgrading = upgrading;
    // Seeds a connected, busy state, scan markers, CAN mode and a disabled window, so each part of
    // the reset can be seen.
    s.Connected = s.Busy = true;
    s.Markers = kScanMarkers;
    s.ChosenLinkMode = LinkMode::Can;
    rig.view.mainWindowEnabled = false;
    // HID calls are counted from here, after the plug, so only the arrival's calls are measured.
    int callsBefore = rig.hid.CallCount();
    rig.link.HidCtlDeviceArrival();
    EXPECT_FALSE(rig.link.AdapterListed());
    EXPECT_FALSE(rig.link.AdapterOpen());
    EXPECT_FALSE(rig.timer.enabled);
    // While upgrading, Connected stays set and the window, page, editor and channel handlers are
    // left alone. Otherwise all of them are reset.
    EXPECT_EQ(s.Connected, upgrading);
    EXPECT_EQ(rig.view.mainWindowEnabled, !upgrading) << upgrading;
    EXPECT_EQ(rig.pages.shown, upgrading ? std::vector<int>{} : std::vector<int>{kAboutPage});
    EXPECT_EQ(rig.editor.loads, upgrading ? std::vector<std::string>{} : std::vector<std::string>{""});
    EXPECT_EQ(rig.handlers.channelClears, upgrading ? 0 : 1);
    // Enumerate only, or enumerate plus the library reset (exit and init).
    EXPECT_EQ(rig.hid.CallCount() - callsBefore, upgrading ? 1 : 3);
    EXPECT_EQ(s.Markers, kLinkMarkers);  // the CAN link mode chosen
  }
}

TEST(Adapters, ArrivalSetsFrameMarkersByDeviceKind) {
  struct Case {
    LinkMode linkMode;
    bool programCard;
    FrameMarkers before, expected;
  };
  // CAN mode gives link markers whatever the program card says, and adapter mode with a card does
  // too. With no link mode, the card chooses card markers; without a card, ESC markers replace
  // whatever was set.
  const Case cases[] = {
      {LinkMode::Can, false, kEscMarkers, kLinkMarkers},
      {LinkMode::Adapter, true, kEscMarkers, kLinkMarkers},
      {LinkMode::None, true, kEscMarkers, kCardMarkers},
      {LinkMode::None, false, kScanMarkers, kEscMarkers},  // the motor checker's markers are not kept
  };
  for (const Case& c : cases) {
    JobsRig rig;
    rig.hid.Plug(kCp2110, AnEsc());
    rig.link.State().ChosenLinkMode = c.linkMode;
    rig.view.programCard = c.programCard;
    rig.link.State().Markers = c.before;
    rig.link.HidCtlDeviceArrival();
    // The streamed mode and card flag name the failing case.
    EXPECT_EQ(rig.link.State().Markers, c.expected) << static_cast<int>(c.linkMode) << c.programCard;
  }
}

TEST(Adapters, RemovalListsWhatIsLeft) {
  JobsRig rig;
  rig.link.HidCtlDeviceRemove();  // before the first arrival: nothing to do
  EXPECT_EQ(rig.hid.CallCount(), 0);

  rig.hid.Plug(kCp2110, AnEsc());
  rig.hid.Plug(kLinkAdapter, AnEsc());
  // The second adapter is chosen by double click and then unplugged, so the removal must fall back
  // to what is left.
  rig.chooser.doubleClick = 1;
  rig.link.HidCtlDeviceArrival();
  rig.hid.Unplug(kLinkAdapter.path);
  rig.link.HidCtlDeviceRemove();
  // The list is rebuilt from the remaining adapter, which becomes the selection.
  EXPECT_EQ(rig.link.AdapterLines(), std::vector<std::string>{"1-1           CP2110"});
  EXPECT_EQ(rig.link.SelectedAdapter().path, kCp2110.path);
  EXPECT_TRUE(rig.link.AdapterOpen());  // the remaining adapter keeps working
  EXPECT_EQ(rig.view.debug.back(), "USB设备移除");

  // With nothing left, the adapter is neither listed nor open.
  rig.hid.Unplug(kCp2110.path);
  rig.link.HidCtlDeviceRemove();
  EXPECT_FALSE(rig.link.AdapterListed());
  EXPECT_FALSE(rig.link.AdapterOpen());
}

TEST(Adapters, EnumerateKeepsAnAdapterThatAnswersTheProbe) {
  JobsRig rig;
  rig.PlugModel(*hid::FindSimModel("AIRPLANE_ESC"));
  // The baseline is taken after the plug, so only this enumeration's writes are counted.
  std::size_t written = rig.Written().size();
  EXPECT_TRUE(rig.link.HidCtlEnumerate());
  EXPECT_TRUE(rig.link.AdapterOpen());
  EXPECT_EQ(rig.Written().size(), written + 5);  // five probes, no new enumeration
}

// A node the user may not open (no udev rule) is listed but stays closed, and
// the user is told why, naming the rule, once per arrival: a reopen of the
// same arrival stays quiet, the next arrival says it again.
TEST(Adapters, AnAdapterThatCannotBeOpenedIsExplainedOncePerArrival) {
  JobsRig rig;
  rig.hid.Plug(kCp2110, AnEsc());
  // Opening this node is refused, while enumeration still lists it.
  rig.hid.Faults(kCp2110.path).denyOpen = true;
  // Counts the information boxes shown so far.
  const auto boxes = [&rig] { return rig.InfoBoxes().size(); };
  rig.link.HidCtlDeviceArrival();
  EXPECT_EQ(rig.link.SelectedAdapter().path, kCp2110.path);
  EXPECT_FALSE(rig.link.AdapterOpen());
  // A closed adapter reports no input report length.
  EXPECT_EQ(rig.link.SelectedAdapter().inputReportLength, 0);
  ASSERT_EQ(boxes(), 1u);
  const std::string told = rig.InfoBoxes().back();
  // The box names both the rules file to copy and the folder it goes to. The streamed text shows
  // the whole message when a check fails.
  EXPECT_NE(told.find("/opt/esctool/70-esctool-adapters.rules "), std::string::npos) << told;
  EXPECT_NE(told.find("/etc/udev/rules.d/"), std::string::npos) << told;
  // The same failure goes to the status line, with the path and the system's error text.
  EXPECT_EQ(rig.messages.shown.front(),
            std::make_pair(std::string("cannot open /dev/hidraw1: Permission denied (is the udev rule "
                                       "70-esctool-adapters.rules installed?)"),
                           int{IMessageSink::kStatusLine}));

  // A reopen within the same arrival shows no further box.
  rig.link.ReopenDevice();
  EXPECT_EQ(boxes(), 1u);
  rig.link.HidCtlDeviceArrival();
  EXPECT_EQ(boxes(), 2u);

  // Once opening is allowed, a reopen succeeds and the recorded open failure is cleared.
  rig.hid.Faults(kCp2110.path).denyOpen = false;
  rig.link.ReopenDevice();
  EXPECT_TRUE(rig.link.AdapterOpen());
  EXPECT_EQ(rig.hid.LastOpenFailure().text, "");
}

}  // namespace
}  // namespace device
