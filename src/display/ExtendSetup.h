#pragma once

#include "base/sizing/VirtualCanvasSizing.h"
#include "display/ExtendedDesktop.h"

namespace tessary {

/// How a session's virtual display presents itself to the system.
struct DisplayIdentity {
  std::string endpointName;
  std::uint32_t displaySerial = 0;
  /// Added to the serial number and the product id. The system keeps state for each identity, and
  /// bad state can keep a display from ever coming online.
  std::uint32_t baseIdentityOffset = 0;
};

/// Turns a receiver's hello into a new virtual display with input and capture. Belongs to the
/// session queue.
class ExtendSetup {
 public:
  struct Events {
    std::function<void(std::string)> onStatus;
    std::function<void(std::uint32_t offset)> onDisplayIdentityBumped;
    std::function<void(VirtualCanvasSize)> onModeRefused;
  };

  ExtendSetup(Scope scope, const DisplayServices& services, DisplayIdentity identity,
              const DesktopPlanner& planner, ExtendedDesktop& desktop, Events events);

  Task<> setupExtend(PhoneInfo hello);

 private:
  void logHello(const PhoneInfo& hello);
  VirtualDisplay::Request requestFor(const PhoneInfo& hello, const VirtualCanvasPlan& plan,
                                     std::uint32_t offset) const;
  Task<VirtualDisplayPtr> bringOnline(PhoneInfo hello, VirtualCanvasPlan plan);
  Task<VirtualDisplayPtr> create(PhoneInfo hello, VirtualCanvasPlan plan, std::uint32_t offset,
                                 int attempts);
  Task<bool> comesOnline(VirtualDisplayPtr display);
  Task<> promote(VirtualDisplayPtr display, VirtualCanvasPlan plan);

  Scope scope_;
  const DisplayServices services_;
  DisplayIdentity identity_;
  const DesktopPlanner& planner_;
  ExtendedDesktop& desktop_;
  Events events_;
  bool loggedInvalidPanel_ = false;
};

}  // namespace tessary
