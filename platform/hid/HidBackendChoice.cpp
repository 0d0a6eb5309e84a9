/*
 * Chooses the HID backend for this run from ESCTOOL_SIMULATED_HID. Unset or empty gives hidapi.
 * Any other value gives a simulated adapter with one device plugged in at a fixed simulated path:
 * either the link adapter, or a simulated model wrapped in the firmware loader of its protocol.
 * The simulator is remembered so that tests can reach it afterwards.
 */
#include "platform/hid/HidBackendChoice.h"

#include <cstdlib>
#include <string>

#include "platform/hid/HidapiBackend.h"
#include "platform/hid/SimFirmware.h"
#include "platform/hid/SimLinkAdapter.h"
#include "platform/hid/SimModels.h"

namespace hid {
namespace {

// Not owned: it points into the object that CreateHidApi returns. Only CreateHidApi sets or clears
// it.
SimulatedHid* g_simulatedAdapter = nullptr;

// A model behind the firmware loader of its protocol, so the versions the
// sample databases offer it can be installed.
std::shared_ptr<ISimDevice> ModelWithLoader(const SimModel& model, ITickClock& clock) {
  // A model made with registers gets the register-protocol loader. Any other model gets the
  // classic loader, which needs the clock to time its restart silence.
  SimModelDevice made = MakeSimModelDevice(model);
  if (made.registers) {
    auto loader = std::make_shared<SimRegisterFirmware>();
    loader->device = std::move(*made.registers);
    loader->mask = SimFirmwareMaskOf(model);
    return loader;
  }
  auto loader = std::make_shared<SimClassicFirmware>(clock);
  loader->device = std::move(*made.classic);
  loader->mask = SimFirmwareMaskOf(model);
  return loader;
}

}  // namespace

SimulatedHid* SimulatedAdapterOfThisRun() { return g_simulatedAdapter; }

std::unique_ptr<IHidApi> CreateHidApi(ITickClock& clock) {
  // Cleared first, so a call that picks real adapters leaves no pointer to the simulator of an
  // earlier call.
  g_simulatedAdapter = nullptr;
  const char* choice = std::getenv("ESCTOOL_SIMULATED_HID");
  if (!choice || !*choice) return std::make_unique<HidapiBackend>();
  auto simulated = std::make_unique<SimulatedHid>(clock);
  // Taken before ownership moves to the caller, so it stays valid exactly as long as the returned
  // object lives.
  g_simulatedAdapter = simulated.get();
  std::string name = choice;
  if (name == "PORTAVEX") {
    simulated->Plug({"/sim/hidraw0", 0x0483, 0x5720, u"FS PORTAVEX", 49, 49, "1-1"}, MakeSimLinkAdapter(clock));
    return simulated;
  }
  if (name == "register") name = "CAR_ESC_QV4";
  const SimModel* model = FindSimModel(name);
  // Unknown names fall back to the classic model; for example "FOO" finds nothing and gets
  // "CAR_ESC".
  if (!model) model = FindSimModel("CAR_ESC");
  simulated->Plug({"/sim/hidraw0", 0x10C4, 0x82CD, u"CP2110 HID USB-to-UART Bridge", 64, 64, "1-1"},
                  ModelWithLoader(*model, clock));
  return simulated;
}

}  // namespace hid
