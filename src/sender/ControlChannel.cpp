/*
 * Turns each control payload into a call on the part of the sender that handles it.
 * handleControl() parses the JSON and picks a handler by "type"; input goes to the injector,
 * pairing messages to Pairing, and session changes out through Events. Touch and pencil messages
 * also leave latency samples, which sendPing() reports along with the pacer's figures. Malformed
 * messages and unknown types are logged sparingly and do not end the session.
 */
#include "sender/ControlChannel.h"

#include <numbers>

#include "base/log/Log.h"
#include "base/wire/Json.h"
#include "base/wire/PhoneInfo.h"
#include "base/wire/WireProtocol.h"
#include "media/FramePacer.h"
#include "media/InputInjector.h"
#include "sender/ControlMessages.h"
#include "sender/Pairing.h"

namespace tessary {

namespace {

void reportUnparseableControl(const ThrottledLog<std::size_t>::Report& report) {
  Log::info("unparseable control message ({} bytes, {} since last report)", report.detail,
            report.count);
}

// Gives a point only when both keys hold numbers, so a message with "x" but no "y" yields none
// rather than a half-filled point.
std::optional<Point> numberPair(const Json& message, std::string_view xKey, std::string_view yKey) {
  const auto x = jsonNumber(message, xKey);
  const auto y = jsonNumber(message, yKey);
  return x && y ? std::optional(Point{*x, *y}) : std::nullopt;
}

}  // namespace

// The log is built from the member scope_, because the parameter has been moved from by then. That
// relies on scope_ being declared above unparseableControlLog_.
ControlChannel::ControlChannel(Scope scope, Link& link, Pairing& pairing, FramePacer& pacer,
                               std::function<InputInjector*()> inputInjector, Events events)
    : scope_(std::move(scope)),
      link_(link),
      pairing_(pairing),
      pacer_(pacer),
      inputInjector_(std::move(inputInjector)),
      events_(std::move(events)),
      unparseableControlLog_(scope_, reportUnparseableControl) {}

void ControlChannel::handleControl(ByteView payload) {
  const auto parsed = parseJsonObject(payload);
  const auto type = parsed ? jsonString(*parsed, "type") : std::nullopt;
  // Bad JSON and a missing "type" end up in the same throttled log, so a stream of broken payloads
  // does not flood it.
  if (!type) return unparseableControlLog_.record(payload.size());
  // Refers into parsed, which dies when this call returns. A handler that defers work has to copy
  // the message, as handleHello() does.
  const Json& message = *parsed;

  if (type == "touch") return handleTouch(message);
  if (type == "scroll") return handleScroll(message);
  if (type == "pencil") return handlePencil(message);
  if (type == "proximity") return handleProximity(message);
  if (type == "ping") return handlePing(message);
  if (type == "stats") return handleStats(message);
  if (type == "cursorAck") return events_.onCursorAck();
  if (type == "hello") return handleHello(message);
  if (type == "pairing") return pairing_.handlePairing(message);
  if (type == "pairingChallenge") return pairing_.handlePairingChallenge(message);
  if (type == "pairingDeclined") return events_.onPairingDeclined();
  if (type == "kf") {
    Log::info("phone requested keyframe");
    return pacer_.requestKeyframe();
  }
  if (type == WireMessage::sleeping) {
    Log::info("receiver went to sleep — ending session, reconnect armed for wake");
    return events_.onPeerSleeping();
  }
  if (type == WireMessage::closing) {
    Log::info("receiver app closed — ending session");
    return events_.onPeerClosed();
  }
  handleUnknown(*type);
}

void ControlChannel::sendPing() {
  // Checked before the figures are gathered, so takeCaptureRate() is not called for a ping that
  // cannot be sent.
  if (!link_.isReady()) return;
  const DropCounts drops = pacer_.dropsTotal();
  link_.sendJSONFrame(ControlMessages::ping({.encoderDrops = drops.encoder,
                                             .networkDrops = drops.network,
                                             .pendingSends = link_.pendingSends(),
                                             .inputLatencyP50 = inputLatencies_.percentile(0.5),
                                             .inputLatencyP95 = inputLatencies_.percentile(0.95),
                                             .captureRate = pacer_.takeCaptureRate()}));
}

// Pairing decides whether the hello is acted on now. The action is passed along with its own copy
// of the message, so it stays usable after the parsed payload is gone. A hello that does not
// decode raises no event.
void ControlChannel::handleHello(const Json& message) {
  const auto act = [this, message] {
    if (auto hello = PhoneInfo::decode(message)) events_.onHello(std::move(*hello));
  };
  if (pairing_.admitsHello(message, act)) act();
}

// Returns the receiver's own time stamp next to this machine's clock. A ping without a numeric "t"
// gets no answer.
void ControlChannel::handlePing(const Json& message) {
  if (const auto sentAt = jsonNumber(message, "t")) {
    link_.sendJSONFrame(ControlMessages::pong(*sentAt, scope_.clock().wallMilliseconds()));
  }
}

// Puts the receiver's figures and the sender's drops on one log line, so both sides can be
// compared for the same moment.
void ControlChannel::handleStats(const Json& message) {
  const DropCounts drops = pacer_.takeDropsThisWindow();
  Log::info("PHONE-STATS {} | mac enc↓={} net↓={} pending={}", serializeJson(message),
            drops.encoder, drops.network, link_.pendingSends());
}

void ControlChannel::handleTouch(const Json& message) {
  const auto phase = jsonString(message, "phase");
  const auto at = numberPair(message, "x", "y");
  if (!phase || !at) return;
  if (auto* input = injector()) input->handleTouch(*phase, at->x, at->y);
  // Sampled after the injector call, so the time spent posting the event is included. The sample
  // is taken even when there is no injector.
  sampleLatency(message);
}

void ControlChannel::handleScroll(const Json& message) {
  const auto delta = numberPair(message, "dx", "dy");
  // Scroll and proximity messages leave no latency sample, unlike touch and pencil.
  if (auto* input = injector(); input && delta) input->handleScroll(delta->x, delta->y);
}

void ControlChannel::handlePencil(const Json& message) {
  const auto phase = jsonString(message, "phase");
  const auto at = numberPair(message, "x", "y");
  if (!phase || !at) return;
  if (auto* input = injector()) {
    // Missing pen details do not reject the message: pressure, azimuth and rotation fall back to
    // 0, and altitude to a right angle, which is an upright pen.
    input->handlePencil(*phase, at->x, at->y, jsonNumber(message, "pressure").value_or(0),
                        jsonNumber(message, "azimuth").value_or(0),
                        jsonNumber(message, "altitude").value_or(std::numbers::pi / 2),
                        jsonNumber(message, "rotation").value_or(0));
  }
  sampleLatency(message);
}

void ControlChannel::handleProximity(const Json& message) {
  const auto entering = jsonBool(message, "entering");
  const auto at = numberPair(message, "x", "y");
  if (!entering || !at) return;
  if (auto* input = injector()) input->handleProximity(*entering, at->x, at->y);
}

// The policy keeps track of the types seen. A new type is logged, reaching the limit on distinct
// types is logged, and for any other action nothing is written.
void ControlChannel::handleUnknown(const std::string& type) {
  using Policy = UnknownControlTypeLogPolicy;
  const Policy::Action action = unknownTypeLogPolicy_.record(type);
  if (std::holds_alternative<Policy::LogType>(action)) {
    Log::info("unknown control message type: {} — ignoring (logged once)", type);
  } else if (const auto* suppression = std::get_if<Policy::LogSuppression>(&action)) {
    Log::info("additional unknown control message types suppressed after {} distinct types",
              suppression->limit);
  }
}

// Asked anew for each message and not stored, because the injector can come and go with the
// display. Callers must expect null, both from the provider and while the link carries no stream.
InputInjector* ControlChannel::injector() const {
  return link_.carriesStream() ? inputInjector_() : nullptr;
}

// "t" has to be on this machine's wall clock for the difference to be a delay: sent at 1000 and
// handled at 1012 gives 12 ms.
void ControlChannel::sampleLatency(const Json& message) {
  if (const auto sentAt = jsonNumber(message, "t")) {
    inputLatencies_.record(scope_.clock().wallMilliseconds() - *sentAt);
  }
}

}  // namespace tessary
