#pragma once

#include <gmock/gmock.h>

#include "links/pairing/PairingTransport.h"
#include "support/LogCapture.h"
#include "support/session/FakePlatform.h"
#include "support/session/WatchedSender.h"

namespace tessary {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

inline const std::string kReceiverID = "0A1B2C3D-0000-4000-8000-123456789ABC";
inline const HostPort kReceiverAddress{"192.0.2.7", 9012};
inline constexpr std::string_view kDecodesHevc =
    R"(,"videoCaps":[{"codec":"h264"},{"codec":"HEVC"}])";

/// A whole session on the manual clock, whose receiver the test plays.
class SessionTest : public testing::Test, public FakePlatform {
 protected:
  using State = Connection::State;

  SenderOptions options{.transport = UsbTransport{"udid", 9012},
                        .name = "Pad",
                        .quality = StreamQuality::best,
                        .displaySerial = 255};
  LogCapture log;
  std::optional<WatchedSender> session;

  void start();
  /// Starts over the cable and says hello.
  void connect(const std::string& hello = helloText());
  /// Makes `options` those of an Apple receiver on the network whose key is stored.
  void pairOverWiFi();
  /// The newest network dial succeeds.
  void answer(InterfaceType over = InterfaceType::wifi, HostPort from = kReceiverAddress);
  void breakLink(std::errc error = std::errc::broken_pipe);
  /// Lets time pass with a receiver that keeps giving signs of life.
  void advanceAlive(Duration duration);
  /// The screen changes, one frame interval after it last did.
  void repaint();

  /// The control messages of this type that the newest connection has carried.
  std::vector<std::string> sent(std::string_view type) { return sent(peer(), type); }
  static std::vector<std::string> sent(const FakeConnection& connection, std::string_view type);
  /// "key" or "delta" for each picture on the newest connection.
  std::vector<std::string> pictures();
  /// "h264 1920x1080" for each "streamConfig" on the newest connection.
  std::vector<std::string> streams();
};

}  // namespace tessary
