#pragma once
// The link adapter's five modes, one per radio menu item PORTAVEX1..PORTAVEX5.
// The menu item's number is the mode's value.

#include <string>

namespace device {

enum class LinkMode {
  None = 0,       ///< another device kind is chosen
  Adapter = 1,    ///< PORTAVEX: the adapter itself
  UartToEsc = 2,  ///< PORTAVEX UART->ESC
  Can = 3,        ///< PORTAVEX CAN
  CanToEsc = 4,   ///< PORTAVEX CAN->ESC
  EscParams = 5,  ///< the speed controllers' parameters through the adapter
};

/// The modes whose channels can be scanned and upgraded with the firmware of
/// the link page.
constexpr bool IsLinkFirmwareMode(LinkMode mode) {
  return mode == LinkMode::UartToEsc || mode == LinkMode::Can || mode == LinkMode::CanToEsc;
}

/// The argument of the link command that sets the mode: 1 for the adapter
/// itself, 2 for the firmware modes, 3 for the parameters; 0 for None.
constexpr int LinkCommandArgument(LinkMode mode) {
  if (mode == LinkMode::None) return 0;
  return mode == LinkMode::Adapter ? 1 : mode == LinkMode::EscParams ? 3 : 2;
}

/// The sub-mode byte that tells the firmware modes apart: 1 for CAN, 2 for
/// CAN->ESC, else 0.
constexpr int LinkSubMode(LinkMode mode) { return mode == LinkMode::Can ? 1 : mode == LinkMode::CanToEsc ? 2 : 0; }

/// The menu item of a mode ("PORTAVEX3"); not for None.
inline std::string LinkModeMenuItem(LinkMode mode) { return "PORTAVEX" + std::to_string(static_cast<int>(mode)); }

}  // namespace device
