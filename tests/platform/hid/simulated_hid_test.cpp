/*
 * Exercises the simulated HID adapter, which is driven by a virtual clock. A fixture plugs an
 * echoing device at "/sim/0" and opens it. Reads wait on the clock rather than on real time, and
 * injected faults drop, corrupt, fail or unplug. A hotplug monitor reports unplugging and
 * replugging only once the GLib main loop runs. The last test checks that setting
 * ESCTOOL_SIMULATED_HID makes the factory return the simulated adapter, which
 * SimulatedAdapterOfThisRun then also gives.
 */
#include <gtest/gtest.h>

#include <glib.h>

#include <cstdlib>
#include <string>

#include "platform/hid/HidBackendChoice.h"
#include "platform/hid/SimulatedHid.h"
#include "platform/hid/SimulatedHotplug.h"
#include "tests/support/scoped_env.h"

namespace {

// Echoes every frame back after a configurable delay.
struct EchoDevice : hid::ISimDevice {
  std::uint32_t delay = 0;
  void OnOutputReport(const hid::Bytes& report, hid::ISimReplies& replies) override {
    // Replies with bytes 1 to 4 of the written report, leaving out its leading report ID. For the
    // fixture's report that is A5 00 FF 5A, due after delay milliseconds of virtual time.
    replies.Reply(hid::Bytes(report.begin() + 1, report.begin() + 5), delay);
  }
};

struct SimFixture : ::testing::Test {
  // Starts 256 ticks before the 32-bit tick count wraps. The elapsed-time checks subtract unsigned
  // ticks, which stays right across a wrap.
  hid::VirtualClock clock{0xFFFFFF00u};  // near the wrap
  hid::SimulatedHid sim{clock};
  std::shared_ptr<EchoDevice> echo = std::make_shared<EchoDevice>();
  hid::Device* handle = nullptr;
  std::uint8_t buffer[65] = {};
  // Report ID 1 followed by the four payload bytes; the remaining bytes of the 65 are zero.
  const std::uint8_t report[65] = {1, 0xA5, 0x00, 0xFF, 0x5A};

  void SetUp() override {
    // The echo device is shared with the fixture, so a test can change its delay after plugging.
    sim.Plug({"/sim/0", 0x10C4, 0x82CD, u"adapter", 64, 65, "1-1"}, echo);
    handle = sim.OpenPath("/sim/0");
    ASSERT_NE(handle, nullptr);
  }
  void TearDown() override { sim.Close(handle); }
};

TEST_F(SimFixture, ReadWaitsOnTheVirtualClockAndDeliversPaddedReports) {
  std::uint32_t start = clock.GetTickCount();
  // With nothing queued, the read returns 0 once the virtual clock has advanced by the full 150 ms
  // timeout.
  EXPECT_EQ(sim.ReadTimeout(handle, buffer, 64, 150), 0);
  EXPECT_EQ(clock.GetTickCount() - start, 150u);

  echo->delay = 40;
  ASSERT_EQ(sim.WriteTo(handle, report, 65, 300), 65);
  start = clock.GetTickCount();
  // The echo falls due 40 ms after the write. The read therefore returns at 40 ms rather than 150,
  // with a full 64-byte report in which the 4-byte frame is padded with zeros.
  EXPECT_EQ(sim.ReadTimeout(handle, buffer, 64, 150), 64);
  EXPECT_EQ(clock.GetTickCount() - start, 40u);
  EXPECT_EQ(buffer[0], 1);  // a 4-byte frame travels as report ID 1
  EXPECT_EQ(buffer[1], 0xA5);
  EXPECT_EQ(buffer[63], 0);
}

TEST_F(SimFixture, FaultsDropCorruptFailAndUnplug) {
  // The drop fault takes the first reply, so the first read times out with 0. The corrupt fault
  // then applies to the second reply.
  sim.Faults("/sim/0").dropReplies = 1;
  sim.Faults("/sim/0").corruptReplies = 1;
  sim.WriteTo(handle, report, 65, 300);
  EXPECT_EQ(sim.ReadTimeout(handle, buffer, 64, 15), 0);
  sim.WriteTo(handle, report, 65, 300);
  ASSERT_EQ(sim.ReadTimeout(handle, buffer, 64, 15), 64);
  // Frame byte 3 of 4 was 0xFF, so the flip leaves it as 0.
  EXPECT_EQ(buffer[3], 0xFF ^ 0xFF);  // next-to-last frame byte flipped

  sim.Faults("/sim/0").failWrites = 1;
  // A failed write is not recorded: Written still holds only the two earlier reports.
  EXPECT_LT(sim.WriteTo(handle, report, 65, 300), 0);
  EXPECT_EQ(sim.Written("/sim/0").size(), 2u);

  sim.Faults("/sim/0").unplugAfterWrites = 1;
  // With unplugAfterWrites at 1, this write succeeds and the device is then gone. The next write
  // fails, a read throws EDeviceRemoved, enumeration is empty and the path no longer opens.
  EXPECT_GT(sim.WriteTo(handle, report, 65, 300), 0);
  EXPECT_LT(sim.WriteTo(handle, report, 65, 300), 0);
  EXPECT_THROW(sim.ReadTimeout(handle, buffer, 64, 15), hid::EDeviceRemoved);
  EXPECT_TRUE(sim.Enumerate().empty());
  EXPECT_EQ(sim.OpenPath("/sim/0"), nullptr);
}

struct RecordingHotplug : hid::IHotplugHandler {
  std::string seen;
  void AdapterArrived() override { seen += "+"; }
  void AdapterRemoved() override { seen += "-"; }
  void HandleException(std::exception_ptr) override { seen += "!"; }
};

// What the monitor has told once the main loop ran past its next check.
std::string AfterNextCheck(RecordingHotplug& handler) {
  // Runs blocking main-loop iterations until the handler records something new or two seconds of
  // monotonic time pass, then returns everything recorded so far.
  const std::size_t before = handler.seen.size();
  const gint64 give_up = g_get_monotonic_time() + 2 * G_USEC_PER_SEC;
  while (handler.seen.size() == before && g_get_monotonic_time() < give_up) g_main_context_iteration(nullptr, TRUE);
  return handler.seen;
}

TEST_F(SimFixture, PullingOutAndPluggingBackAreToldFromTheMainLoop) {
  RecordingHotplug handler;
  hid::SimulatedHotplugMonitor monitor(sim, handler);
  // A count of 0 unplugs at the very next write, which therefore fails.
  sim.Faults("/sim/0").unplugAfterWrites = 0;
  EXPECT_LT(sim.WriteTo(handle, report, 65, 300), 0);
  EXPECT_EQ(handler.seen, "");  // never from inside the library call
  EXPECT_EQ(AfterNextCheck(handler), "-");

  // After the replug the handler has seen "-" and then "+".
  sim.Replug("/sim/0");
  EXPECT_EQ(AfterNextCheck(handler), "-+");
  hid::Device* again = sim.OpenPath("/sim/0");
  ASSERT_NE(again, nullptr);
  // The new handle's write succeeds because the replug cleared the unplug fault.
  EXPECT_GT(sim.WriteTo(again, report, 65, 300), 0);  // the unplug fault is spent
  sim.Close(again);
}

TEST_F(SimFixture, TheMonitorLeavesAnIdleLoopAsleep) {
  RecordingHotplug handler;
  hid::SimulatedHotplugMonitor monitor(sim, handler);
  bool guardFired = false;
  // A 300 ms guard timer. One blocking iteration returns only when a source fires, so the guard
  // firing shows that the monitor scheduled nothing sooner.
  g_timeout_add(
      300,
      [](gpointer fired) {
        *static_cast<bool*>(fired) = true;
        return G_SOURCE_REMOVE;
      },
      &guardFired);
  g_main_context_iteration(nullptr, TRUE);
  EXPECT_TRUE(guardFired);  // nothing woke the loop before the guard's 300 ms
  EXPECT_EQ(handler.seen, "");
}

}  // namespace

namespace {

TEST(HidBackendChoice, EnvironmentSelectsTheSimulatedAdapter) {
  hid::VirtualClock clock;
  {
    const test_support::ScopedEnv model("ESCTOOL_SIMULATED_HID", "register");
    auto simulated = hid::CreateHidApi(clock);
    // The factory's result is the simulated adapter, and it enumerates exactly one device with
    // vendor ID 0x10C4.
    ASSERT_NE(dynamic_cast<hid::SimulatedHid*>(simulated.get()), nullptr);
    EXPECT_EQ(hid::SimulatedAdapterOfThisRun(), simulated.get());
    auto devices = simulated->Enumerate();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].vendorId, 0x10C4);
  }
  const test_support::ScopedEnv none("ESCTOOL_SIMULATED_HID", std::nullopt);
  // With the variable unset, the factory builds another back end and no simulated adapter is
  // recorded for the run.
  EXPECT_EQ(dynamic_cast<hid::SimulatedHid*>(hid::CreateHidApi(clock).get()), nullptr);
  EXPECT_EQ(hid::SimulatedAdapterOfThisRun(), nullptr);
}

}  // namespace
