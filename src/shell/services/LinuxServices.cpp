#include "shell/services/LinuxServices.h"

#include <malloc.h>

#include "links/accessory/AccessoryDeviceWatcher.h"
#include "links/usbmux/UsbmuxDeviceWatcher.h"

namespace tessary {

namespace {
constexpr int kPictureSizedBytes = 256 * 1024;
constexpr int kMostHeaps = 2;
}  // namespace

LinuxServices::LinuxServices(Scheduler& scheduler) : scheduler_(scheduler) {
  // Left to itself, glibc opens a heap for each of a session's threads, serves even picture
  // buffers from them, and keeps all that when the session is long gone.
  mallopt(M_MMAP_THRESHOLD, kPictureSizedBytes);
  mallopt(M_ARENA_MAX, kMostHeaps);
}

SenderServices LinuxServices::senderServices(PatternWindows& patternWindows) {
  return {.scheduler = scheduler_,
          .host = host_,
          .defaults = defaults_,
          .permissions = desktop_.permissions(),
          .network = network_,
          .cables = cables_,
          .keychain = keychain_,
          .displays = desktop_.displays(),
          .liveDisplays = liveDisplays_,
          .screenCapture = desktop_.screenCapture(),
          .console = desktop_.console(),
          .patternWindows = patternWindows,
          .encoders = encoders_,
          .hevcSupport = hevcSupport_,
          .inputEvents = desktop_.inputEvents(),
          .pointer = desktop_.pointer()};
}

SenderController::UsbWatchers LinuxServices::usbWatchers() {
  const auto apple = [this](DeviceListHandler onChange) {
    return std::make_shared<UsbmuxDeviceWatcher>(scheduler_, usbmux_, std::move(onChange));
  };
  const auto android = [this](DeviceListHandler onChange) {
    return std::make_shared<AccessoryDeviceWatcher>(scheduler_, usbBus_, std::move(onChange));
  };
  return {.apple = apple, .android = android};
}

}  // namespace tessary
