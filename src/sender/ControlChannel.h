#pragma once

#include "base/log/ThrottledLog.h"
#include "base/log/UnknownControlTypeLogPolicy.h"
#include "base/wire/JsonFwd.h"
#include "platform/Bytes.h"
#include "sender/InputLatencies.h"

namespace tessary {

class FramePacer;
class InputInjector;
class Link;
class Pairing;
struct PhoneInfo;

/// The conversation with the receiver apart from the pictures: acts on each of its messages and
/// sends the ping. Belongs to the session queue.
class ControlChannel {
 public:
  struct Events {
    /// A hello that has passed the pairing check.
    std::function<void(PhoneInfo)> onHello;
    Job onCursorAck;
    Job onPairingDeclined;
    Job onPeerSleeping;
    Job onPeerClosed;
  };

  /// `inputInjector` gives null while there is no display to post input on.
  ControlChannel(Scope scope, Link& link, Pairing& pairing, FramePacer& pacer,
                 std::function<InputInjector*()> inputInjector, Events events);

  void handleControl(ByteView payload);
  void sendPing();

 private:
  void handleHello(const Json& message);
  void handlePing(const Json& message);
  void handleStats(const Json& message);
  void handleTouch(const Json& message);
  void handleScroll(const Json& message);
  void handlePencil(const Json& message);
  void handleProximity(const Json& message);
  void handleUnknown(const std::string& type);

  InputInjector* injector() const;
  void sampleLatency(const Json& message);

  Scope scope_;
  Link& link_;
  Pairing& pairing_;
  FramePacer& pacer_;
  std::function<InputInjector*()> inputInjector_;
  Events events_;

  InputLatencies inputLatencies_;
  UnknownControlTypeLogPolicy unknownTypeLogPolicy_;
  ThrottledLog<std::size_t> unparseableControlLog_;
};

}  // namespace tessary
