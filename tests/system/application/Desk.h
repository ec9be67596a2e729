#pragma once

#include <gmock/gmock.h>

#include "support/services/AvahiDaemon.h"
#include "support/services/Cable.h"
#include "support/services/KeyringDaemon.h"
#include "support/x11/WindowManager.h"
#include "support/x11/XClient.h"
#include "system/application/Program.h"

namespace tessary {

/// A wireless network to another machine, with Avahi at both ends, and a keyring for the pairings.
class WirelessNetwork {
 public:
  explicit WirelessNetwork(const MessageBus& session) : keyring_(session) {}

  /// `command`, made to run on the other machine.
  std::vector<std::string> farCommand(std::vector<std::string> command) const;
  const KeyringDaemon& keyring() const { return keyring_; }

 private:
  KeyringDaemon keyring_;
  Cable air_{
      {.name = "wlan0", .nearAddress = "192.168.7.1", .farAddress = "192.168.7.2", .isWiFi = true}};
  MessageBus nearBus_ = MessageBus::system();
  MessageBus farBus_{"/run/phone/bus"};
  AvahiDaemon nearAvahi_{nearBus_};
  AvahiDaemon farAvahi_{farBus_, "phone", air_.farCommand()};
};

/// tessary-device, filling an X server of its own.
class Tablet {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  /// Without a network it has only its USB socket.
  Tablet(const AccessibilityBus& accessibility, const std::string& name,
         const std::vector<std::string>& options, const WirelessNetwork* network = nullptr);

  const Program& program() const { return program_; }
  RgbImage screenshot() const { return XClient(screen_).screenshot({0, 0, kWidth, kHeight}); }
  void waitUntilShowing(Rgb colour) const;

 private:
  XServer screen_{{.width = kWidth, .height = kHeight}};
  Program program_;
};

/// Carries the application's USB multiplexer socket to a device's, for as long as it lives.
class UsbLead {
 public:
  static constexpr const char* kComputerSocket = "/run/usb-computer";
  static constexpr const char* kDeviceSocket = "/run/usb-device";

  UsbLead();
  ~UsbLead();

 private:
  Process relay_;
};

/// A user's desktop with a window manager. It has no tray, and no other service until a test
/// starts one.
class Desk : public testing::Test {
 protected:
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 800;
  /// Of the primary monitor, and of the first display that extends it.
  static constexpr PixelRect kPrimary{0, 0, kWidth, kHeight};
  static constexpr PixelRect kExtension{kWidth, 0, Tablet::kWidth, Tablet::kHeight};

  Program launch() const;
  /// The same for a new user, who puts the install guide off.
  std::unique_ptr<Program> launchFirstTime() const;
  /// Ticks the device, connects, and waits until it is one of `connected` that say so.
  static void connect(const Program& application, const std::string& name,
                      std::size_t connected = 1);
  /// Paints `area` of the desktop in a colour not used before, which has to reach the tablet.
  void expectStreaming(const PixelRect& area, const Tablet& tablet);
  void waitForMonitors(std::size_t count) const;
  /// As the window manager asks when the user closes the window.
  void askToClose(xcb_window_t window) const { painter_.askToClose(window); }
  static std::filesystem::path defaultsFile();

  MessageBus session_ = MessageBus::session();
  AccessibilityBus accessibility_{session_};
  XServer desktop_{{.width = kWidth, .height = kHeight}};
  const std::string untouched_ = desktop_.configuration();

 private:
  WindowManager windowManager_{desktop_};
  XClient painter_{desktop_};
  int coats_ = 0;
};

}  // namespace tessary
