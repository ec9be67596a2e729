#pragma once

#include <gmock/gmock.h>

#include <list>

#include "links/accessory/AOA.h"
#include "links/usbmux/Usbmux.h"
#include "linux/encode/LibavEncoders.h"
#include "linux/net/LinuxNetwork.h"
#include "linux/plist/XmlPropertyListCodec.h"
#include "linux/x11/X11Desktop.h"
#include "support/LogCapture.h"
#include "support/session/FakePlatform.h"
#include "support/session/WatchedSender.h"
#include "support/usb/FakeUsbBus.h"
#include "support/x11/XClient.h"
#include "system/session/ScriptedReceiver.h"

namespace tessary {

inline const std::string kInstallID = "0A1B2C3D-0000-4000-8000-123456789ABC";
inline constexpr Rgb kRed{200, 30, 40};
inline constexpr Rgb kGreen{20, 180, 60};
inline constexpr Rgb kBlue{30, 60, 220};

/// Sessions on real threads, a real X server, real encoders and real sockets.
class RealSession : public testing::Test {
 protected:
  using Heard = ScriptedReceiver::Heard;

  ~RealSession() override;

  ScriptedReceiver& makeReceiver(std::string greeting);
  /// A receiver behind the multiplexer, for a session with the default transport.
  ScriptedReceiver& plugIn(std::string greeting);
  /// A receiver on the network that shares a key with this computer. Sets `options` to reach it.
  ScriptedReceiver& pairOverWiFi(std::string greeting);
  WatchedSender& startSession();
  /// Starts a session with a new receiver over Wi-Fi. The serial names the display's saved place.
  ScriptedReceiver& connect(std::uint32_t serial, std::string greeting);
  /// Stops every session and waits until all their threads have ended.
  void endSessions();

  [[nodiscard]] bool until(const std::function<bool()>& condition) {
    return scheduler.runUntil(condition);
  }
  /// Waits until ffmpeg finds that the receiver's newest picture has this size and, in its middle,
  /// this colour.
  testing::AssertionResult shows(const ScriptedReceiver& receiver, PixelSize size, Rgb colour);
  /// Where the monitors are, whichever output each has, sorted: such as "1024x768+1280+0".
  std::vector<std::string> places() const;
  /// Waits until the monitors stand at these places, in any order.
  testing::AssertionResult placesBecome(std::vector<std::string> expected);

  LogCapture log;
  XServer server;
  XClient client{server};
  TemporaryFolder folder;

  ThreadedScheduler scheduler;
  X11Desktop desktop{server.name()};
  LinuxNetwork network;
  XmlPropertyListCodec propertyLists;
  Usbmux usbmux{network, propertyLists, folder / "usbmuxd"};
  FakeUsbBus usbBus;
  AOA aoa{scheduler, network, usbBus};
  UsbCableDialer cables{usbmux, aoa};
  LibavEncoders encoders = withSoftwareHevc();
  HevcSupport hevcSupport{encoders};
  LiveDisplays liveDisplays;
  FakeHost host;
  MemoryDefaults defaults;
  MemoryKeychain keychain;
  FakePatternWindows patternWindows;

  SenderOptions options{
      .transport = UsbTransport{"UDID", 9012}, .name = "Pad", .quality = StreamQuality::best};
  std::list<WatchedSender> sessions;
  std::vector<std::shared_ptr<ScriptedReceiver>> receivers;

 private:
  static LibavEncoders withSoftwareHevc();

  std::shared_ptr<ThreadQueue> receiverQueue_ = std::make_shared<ThreadQueue>("receivers");
};

}  // namespace tessary
