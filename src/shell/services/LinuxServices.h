#pragma once

#include "app/SenderController.h"
#include "display/LiveDisplays.h"
#include "links/accessory/AOA.h"
#include "links/usbmux/Usbmux.h"
#include "linux/encode/LibavEncoders.h"
#include "linux/keychain/SecretServiceKeychain.h"
#include "linux/net/LinuxNetwork.h"
#include "linux/plist/XmlPropertyListCodec.h"
#include "linux/system/JsonDefaults.h"
#include "linux/system/LinuxHost.h"
#include "linux/usb/LibusbBus.h"
#include "linux/x11/X11Desktop.h"
#include "media/HevcSupport.h"
#include "sender/CableDialer.h"

namespace tessary {

/// The real services that the session controller and its sessions stand on, as the environment
/// names them. It needs no Qt. Destroy it only once every queue of the scheduler has ended.
class LinuxServices {
 public:
  /// Throws std::runtime_error when there is no X display.
  explicit LinuxServices(Scheduler& scheduler);

  X11Desktop& desktop() { return desktop_; }
  /// For the end: a keychain call that waits for an unlock prompt ends at once, and no other asks
  /// again. Those that need no prompt finish.
  void closeKeychain() { keychain_.close(); }
  SenderServices senderServices(PatternWindows& patternWindows);
  SenderController::UsbWatchers usbWatchers();

 private:
  Scheduler& scheduler_;
  X11Desktop desktop_;
  LinuxHost host_;
  JsonDefaults defaults_{LinuxHost::defaultsFile()};
  SecretServiceKeychain keychain_;

  LinuxNetwork network_;
  XmlPropertyListCodec propertyLists_;
  Usbmux usbmux_{network_, propertyLists_,
                 usbmuxSocketFromEnvironment().value_or(Usbmux::socketPath)};
  LibusbBus usbBus_;
  AOA aoa_{scheduler_, network_, usbBus_};
  UsbCableDialer cables_{usbmux_, aoa_};

  LiveDisplays liveDisplays_;
  LibavEncoders encoders_;
  HevcSupport hevcSupport_{encoders_};
};

}  // namespace tessary
