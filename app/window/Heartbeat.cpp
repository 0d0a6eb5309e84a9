/*
 * Picks one tick's action; scan mode is tested first, so a scan keeps polling even while busy,
 * upgrading or in demo.
 */
#include "app/window/Heartbeat.h"

namespace app {

HeartbeatAction DecideHeartbeat(const HeartbeatInputs& in) {
  if (in.scanMode) return HeartbeatAction::ScanChannels;
  if (in.demoChecked || !in.adapterListed || in.busy || in.identifying || in.upgrading) return HeartbeatAction::Idle;
  return in.deviceKindChanged ? HeartbeatAction::IdentifyAfresh : HeartbeatAction::Identify;
}

}  // namespace app
