/*
 * Watches for hidraw devices arriving and leaving through a libudev netlink monitor whose socket
 * is registered in the default GLib main loop. When the socket is readable, the trampoline calls
 * DispatchPending, which drains every queued event. It takes the vendor and product from the HID
 * bus id in each event's device path and passes add and remove events for the two adapter pairs to
 * the handler. If any setup step fails, no source is registered and the monitor stays inert.
 */
#include "platform/hid/UdevHotplug.h"

#include <glib-unix.h>
#include <libudev.h>

#include <cstring>
#include <cctype>
#include <sstream>

#include "platform/rtl/Handle.h"

namespace hid {

namespace {

using UdevPtr = rtl::THandle<udev, udev_unref>;
using UdevMonitorPtr = rtl::THandle<udev_monitor, udev_monitor_unref>;
using UdevDevicePtr = rtl::THandle<udev_device, udev_device_unref>;

// The run must fit inside the text; a run that would pass its end is rejected rather than read out
// of range.
bool HexRun(const std::string& text, std::size_t from, std::size_t count) {
  if (from + count > text.size()) return false;
  for (std::size_t i = from; i < from + count; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// "BBBB:VVVV:PPPP.NNNN", the name the kernel gives a HID device.
bool IsHidBusId(const std::string& name) {
  // For "0003:10C4:82CD.0001", the vendor is at 5..8 and the product at 10..13. Requiring a size
  // above 15 means the instance part after the dot has at least one hex digit.
  return name.size() > 15 && HexRun(name, 0, 4) && name[4] == ':' && HexRun(name, 5, 4) && name[9] == ':' &&
         HexRun(name, 10, 4) && name[14] == '.' && HexRun(name, 15, name.size() - 15);
}

}  // namespace

std::optional<UsbId> UsbIdFromDevpath(const std::string& devpath) {
  std::istringstream parts(devpath);
  std::string name;
  // The first path component in HID bus id form wins; later parts such as "hidraw" never match.
  // stoul cannot throw here because IsHidBusId has already checked the hex digits.
  while (std::getline(parts, name, '/')) {
    if (!IsHidBusId(name)) continue;
    return UsbId{static_cast<std::uint16_t>(std::stoul(name.substr(5, 4), nullptr, 16)),
                 static_cast<std::uint16_t>(std::stoul(name.substr(10, 4), nullptr, 16))};
  }
  return std::nullopt;
}

// Only these exact pairs match; a known vendor with any other product is rejected.
bool IsAdapterId(std::uint16_t vendorId, std::uint16_t productId) {
  return (vendorId == 0x10C4 && productId == 0x82CD) || (vendorId == 0x0483 && productId == 0x5720);
}

struct UdevSourceTrampoline {
  // Returning G_SOURCE_CONTINUE keeps the fd watch installed for later events.
  static gboolean OnReadable(gint /*fd*/, GIOCondition /*condition*/, gpointer self) {
    static_cast<UdevHotplugMonitor*>(self)->DispatchPending();
    return G_SOURCE_CONTINUE;
  }
};

struct UdevHotplugMonitor::Connection {
  UdevPtr udev;
  UdevMonitorPtr monitor;
};

UdevHotplugMonitor::UdevHotplugMonitor(IHotplugHandler& handler)
    : handler_(handler), connection_(std::make_unique<Connection>()) {
  connection_->udev.reset(udev_new());
  // Every early return leaves sourceId_ at 0. Active() is then false and no callback can reach
  // DispatchPending.
  if (!connection_->udev) return;
  connection_->monitor.reset(udev_monitor_new_from_netlink(connection_->udev.get(), "udev"));
  udev_monitor* monitor = connection_->monitor.get();
  if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0 ||
      udev_monitor_enable_receiving(monitor) < 0)
    return;
  sourceId_ = g_unix_fd_add(udev_monitor_get_fd(monitor), G_IO_IN, &UdevSourceTrampoline::OnReadable, this);
}

// Removing the source before the members are destroyed stops GLib from calling back into a
// destroyed monitor.
UdevHotplugMonitor::~UdevHotplugMonitor() {
  if (sourceId_) g_source_remove(sourceId_);
}

void UdevHotplugMonitor::DispatchPending() {
  // Events are received until none is left, so one readiness callback handles every queued event.
  // Each device is released at the end of its iteration.
  while (const UdevDevicePtr device{udev_monitor_receive_device(connection_->monitor.get())}) {
    const char* action = udev_device_get_action(device.get());
    const char* devpath = udev_device_get_devpath(device.get());
    // A null devpath becomes an empty string, which yields no id, so the event is skipped.
    auto id = UsbIdFromDevpath(devpath ? devpath : "");
    bool arrived = action && std::strcmp(action, "add") == 0;
    bool removed = action && std::strcmp(action, "remove") == 0;
    // Other actions, such as "change", reach here with both flags false and are ignored.
    if (!id || !IsAdapterId(id->vendorId, id->productId)) continue;
    try {
      if (arrived) handler_.AdapterArrived();
      if (removed) handler_.AdapterRemoved();
    } catch (...) {
      handler_.HandleException(std::current_exception());
    }
  }
}

}  // namespace hid
