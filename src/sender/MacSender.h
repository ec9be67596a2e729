#pragma once

#include <vector>

#include "base/sizing/DesktopPolicy.h"
#include "base/wire/CaptureMode.h"
#include "base/wire/PhoneInfo.h"
#include "base/wire/PowerAction.h"
#include "platform/PixelBuffer.h"
#include "platform/Task.h"
#include "sender/SenderServices.h"
#include "sender/SenderTransport.h"

namespace tessary {

class SenderSession;

struct SenderOptions {
  SenderTransport transport;
  /// The receiver's name, for statuses and the log.
  std::string name;
  CaptureMode mode = CaptureMode::mirror;
  StreamQuality quality = StreamQuality::balanced;
  std::uint32_t displaySerial = 0;
  std::uint32_t identityOffset = 0;
  /// The receiver is known to be asleep.
  bool awaitingWake = false;
  std::optional<std::string> wirelessPairingID;
  /// Only for an Android receiver on the network: its pin, or empty at first contact.
  std::optional<Bytes> androidTLSPin;
};

/// How a session reports. All but onPreview run on the main thread, and none starts after stop().
struct SenderCallbacks {
  /// On the session queue, at most once a second and 600 pixels wide.
  std::function<void(Image)> onPreview;
  /// In English.
  std::function<void(std::string)> onStatus;
  std::function<void(std::int64_t framesSent, double megabitsPerSecond)> onStats;
  /// The session has ended by itself. Told once.
  Job onDisconnected;
  Job onPeerSleeping;
  Job onPeerClosed;
  std::function<void(bool isDirectCable)> onTransportPath;
  std::function<void(PhoneInfo)> onHello;
  Job onCaptureStoppedByUser;
  /// The next session for this receiver should start at this identity offset.
  std::function<void(std::uint32_t)> onDisplayIdentityBumped;
};

/// One run of streaming to one receiver. Any thread may call it; the work happens in a
/// SenderSession on a queue of its own.
class MacSender {
 public:
  /// Starts nothing.
  MacSender(const SenderServices& services, SenderOptions options);
  MacSender(const MacSender&) = delete;
  MacSender& operator=(const MacSender&) = delete;
  /// Stops the session.
  ~MacSender();

  /// To be set before start().
  SenderCallbacks& callbacks();

  /// Dials, waits for the permissions and the hello, and starts capture. Ends in
  /// CancellationError when stop() interrupts it; after any other error the owner calls stop().
  Task<> start();
  /// For good, and at any moment.
  void stop();

  /// Ends the session if its link is down as well.
  void peerServiceWithdrawn();
  void switchTransport(SenderTransport to, std::optional<std::string> wirelessPairingID);
  void requestPower(PowerAction action);

  std::string displaySizeKey(const PhoneInfo& hello) const;
  void setDisplaySize(DisplaySize choice, const PhoneInfo& hello);
  std::vector<DisplaySizeOutcome> displaySizeOutcomes(const PhoneInfo& hello) const;

 private:
  std::shared_ptr<SenderSession> session_;
};

}  // namespace tessary
