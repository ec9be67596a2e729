/*
 * Runs a receiver's session on its queue. An arriving connection is adopted by the link, or held
 * among the newcomers while the present link is alive; its payloads then go to the video parser
 * or, as JSON, to a handler chosen by "type". Pings, keyframe requests, reports and input leave
 * through the same link, and what the owner sees goes out through the publisher. Closing tells the
 * sender first and tears down afterwards, within a fixed time.
 */
#include "receiver/ReceiverCore.h"

#include "base/log/Log.h"
#include "base/text/Encoding.h"
#include "base/wire/Json.h"
#include "receiver/SenderNotices.h"
#include "receiver/link/Peer.h"

namespace tessary {

namespace {

constexpr Duration kPingInterval = 2s;
constexpr Duration kWatchdogInterval = 2s;
constexpr Duration kAddressWatchInterval = 5s;
/// How long a close waits for its announcement to leave.
constexpr Duration kAnnouncementLimit = 1s;
constexpr const char* kHasConnectedBeforeKey = "hasConnectedBefore";

}  // namespace

// Members are built in the header's order, so a collaborator can take a reference to one declared
// above it. Callbacks may also reach later ones, as the cursor's does with `announcer_`, and so
// must not run before construction ends. They keep `this`, which ties the object to one address.
ReceiverCore::ReceiverCore(Scope scope, ReceiverServices services, ReceiverPublisher publisher,
                           ReceiverDescription description, std::string installID)
    : scope_(std::move(scope)),
      defaults_(services.defaults),
      images_(services.images),
      publisher_(std::move(publisher)),
      statistics_(scope_.clock(), clockEstimate_,
                  {.onWindow = std::bind_front(&ReceiverCore::publish, this),
                   .onReport = [this](const Json& report) { link_.send(report); }}),
      output_(services.displayLayer, services.decoders, defaults_, scope_.clock(), statistics_,
              [this] { requestKeyframe(); }),
      parser_(output_, publisher_),
      link_(scope_, {.onReady = std::bind_front(&ReceiverCore::greet, this),
                     .onBytes = [this](std::size_t count) { statistics_.countBytes(count); },
                     .onPayload = std::bind_front(&ReceiverCore::handlePayload, this),
                     .onLost = [this] { publisher_.setConnected(false); }}),
      cursor_(scope_, services.network, link_, statistics_, publisher_,
              [this] { announcer_.refreshCursorPort(); }),
      announcer_(std::move(description), std::move(installID), services.network, link_, cursor_),
      newcomers_(scope_, {.onReady = std::bind_front(&Announcer::greetNewcomer, &announcer_),
                          .onProved = std::bind_front(&ReceiverCore::adopt, this)}),
      listener_(scope_, services.network, publisher_,
                {.advertisedService = [this] { return announcer_.advertisedService(); },
                 .onCreated = [this](std::uint16_t port) { cursor_.startCursorListener(port + 1); },
                 .onConnection = std::bind_front(&ReceiverCore::handleArrival, this)}) {}

void ReceiverCore::start(std::uint16_t port) {
  listener_.start(port);
  armLivenessTimers();
}

// Sleep and shutdown call `closeSession` directly and leave the timers armed; this also cancels
// them and the newcomers.
void ReceiverCore::stop(Job completion) {
  for (Timer* timer : {&pingTimer_, &watchdogTimer_, &addrWatchTimer_}) timer->cancel();
  newcomers_.cancelAll();
  closeSession(WireMessage::closing, "Stopped", std::move(completion));
}

void ReceiverCore::closeSession(std::string_view announcement, std::string status, Job completion) {
  // Both the sent announcement and the time limit call this job, each through its own copy. The
  // flag is shared between the copies, so the first call does the work: if the announcement has
  // left after 20 ms, the call at 1 s returns at once and `completion` is not repeated.
  const Job finish = [this, status = std::move(status), completion = std::move(completion),
                      finished = std::make_shared<bool>(false)] {
    if (std::exchange(*finished, true)) return;
    link_.cancel();
    listener_.stop();
    cursor_.stopCursorListener();
    // Going to disconnected also publishes "Ready to connect", so the closing status must come
    // after it to be the one that stays.
    publisher_.setConnected(false);
    publisher_.setStatus(status);
    if (completion) completion();
  };
  // With nobody to tell, the session is torn down at once and `completion` runs before this method
  // returns.
  if (!link_.isReady()) {
    Log::info("closing session ({}) — no live connection", announcement);
    return finish();
  }
  Log::info("closing session — announcing {} to the Mac", announcement);
  sendControl(*link_.connection(), {{"type", announcement}}, scope_.guard(finish));
  scope_.postAfter(kAnnouncementLimit, finish);
}

void ReceiverCore::setRenderingPaused(bool paused) {
  if (output_.setRenderingPaused(paused) && link_.isReady()) requestKeyframe();
}

void ReceiverCore::sendInput(Json message, std::optional<double> happenedMs) {
  const auto offset = clockEstimate_.clockOffsetMs();
  // The offset leads from our clock to the sender's: an event at 5000 with an offset of -120 is
  // sent as 4880. Without an estimate "t" is left out, since our own time would mean nothing to
  // the sender.
  if (happenedMs && offset) message["t"] = *happenedMs + *offset;
  link_.send(message);
}

void ReceiverCore::armLivenessTimers() {
  pingTimer_ = scope_.every(kPingInterval, kPingInterval, [this] {
    // `handlePong` reads this time back from the answer as "t", so both ends of the round trip are
    // measured on our clock.
    if (link_.isReady()) link_.send({{"type", "ping"}, {"t", scope_.clock().wallMilliseconds()}});
  });
  watchdogTimer_ =
      scope_.every(kWatchdogInterval, kWatchdogInterval, [this] { link_.runWatchdog(); });
  // Decided once, at the start: a description set later neither adds nor removes this timer.
  if (announcer_.description().announcesAddresses()) {
    addrWatchTimer_ = scope_.every(kAddressWatchInterval, kAddressWatchInterval,
                                   [this] { announcer_.refreshAddresses(); });
  }
}

void ReceiverCore::handleArrival(ConnectionPtr connection) {
  const HostPort peer = peerOf(*connection);
  Log::info("new connection from {}:{}", peer.host, peer.port);
  // A mere arrival does not displace a live session. The newcomer is held, and `adopt` runs for it
  // only once it has proved itself.
  if (link_.isAlive()) {
    newcomers_.hold(std::move(connection));
  } else {
    adopt(std::move(connection), {});
  }
}

void ReceiverCore::adopt(ConnectionPtr connection, const Bytes& initialData) {
  // All of this comes before the link takes the connection, so that no byte of the new session,
  // `initialData` included, meets the parser state or the figures of the one before.
  newcomers_.cancelAll();
  parser_.reset();
  statistics_.beginSession();
  cursor_.beginSession();
  link_.adopt(std::move(connection), initialData);
}

void ReceiverCore::greet(std::string transport) {
  statistics_.setTransport(std::move(transport));
  publisher_.setConnected(true);
  // Written once and then left alone. The lenient `flag` also accepts a "YES" entered by hand,
  // which therefore stays as it is.
  if (!defaults_.flag(kHasConnectedBeforeKey)) defaults_.set(kHasConnectedBeforeKey, true);
  announcer_.greetSession();
}

void ReceiverCore::requestKeyframe() { link_.send({{"type", "kf"}}); }

void ReceiverCore::publish(PerfStats stats) {
  publisher_.set(&ReceiverState::fps, stats.fps);
  publisher_.set(&ReceiverState::perf, std::move(stats));
}

void ReceiverCore::handlePayload(ByteView payload) {
  if (isControlPayload(payload)) {
    handleVideoChannelJSON(payload);
  } else {
    parser_.handleAnnexB(payload);
  }
}

void ReceiverCore::handleVideoChannelJSON(ByteView payload) {
  const auto message = parseJsonObject(payload);
  // A payload that is no JSON object is dropped without ending the session, and a missing or
  // unknown "type" falls through the comparisons below with the same result.
  if (!message) return;
  const auto type = jsonString(*message, "type");
  if (type == "pong") return handlePong(*message);
  if (type == "ping") return statistics_.recordSenderFigures(*message);
  if (type == "cursor") return cursor_.applyCursor(*message);
  if (type == "cursorImg") return handleCursorImage(*message);
  if (type == WireMessage::welcome) return handleWelcome(*message);
  if (type == WireMessage::streamConfig) return handleStreamConfig(*message);
  if (type == WireMessage::power) return handlePower(*message);
  if (type == WireMessage::updateRequired) {
    publisher_.set(&ReceiverState::peerSignal, SenderNotices::updateReceiver(*message));
  }
}

void ReceiverCore::handlePong(const Json& message) {
  const auto sentMs = jsonNumber(message, "t");
  const auto senderMs = jsonNumber(message, "mt");
  // A sample needs three times: ours at sending, the sender's, and ours on arrival. With 1000,
  // 6020 and 1040 the round trip took 40 ms. A pong that lacks either figure is ignored.
  if (sentMs && senderMs) {
    clockEstimate_.addSample(*sentMs, *senderMs, scope_.clock().wallMilliseconds());
  }
}

void ReceiverCore::handleCursorImage(const Json& message) {
  if (auto sprite = SenderNotices::cursorSprite(message, images_)) {
    publisher_.setCursorSprite(std::move(*sprite));
  }
}

void ReceiverCore::handleWelcome(const Json& message) {
  // A sender that gives no version is taken to have the assumed one, and is judged by it below.
  // Being too old is only reported to the owner here; the link is not closed.
  const std::int64_t version = jsonInteger(message, "pv").value_or(WireProtocol::assumedWhenAbsent);
  publisher_.set(&ReceiverState::macProtocolVersion, version);
  if (version < WireProtocol::minSupportedPeer) {
    publisher_.set(&ReceiverState::peerSignal,
                   SenderNotices::updateMac(announcer_.description().deviceKind));
  }
}

void ReceiverCore::handleStreamConfig(const Json& message) {
  const std::string codec = lowercased(jsonString(message, "codec").value_or("h264"));
  // HEVC counts only if this receiver has the capability. Without it "hevc" fails both tests on
  // the next line, and the parser keeps the codec that it had.
  const bool isHevc = codec == "hevc" && announcer_.description().hevcCapability;
  if (!isHevc && codec != "h264") return Log::info("unsupported stream codec selected: {}", codec);
  parser_.setCodec(isHevc ? VideoCodec::hevc : VideoCodec::h264);
  // These figures serve the log alone, so a missing one may show as 0.
  const auto figure = [&](std::string_view key) { return jsonInteger(message, key).value_or(0); };
  Log::info("stream configuration: {} {}x{} @{}fps", uppercased(codec), figure("width"),
            figure("height"), figure("framesPerSecond"));
}

void ReceiverCore::handlePower(const Json& message) {
  const Json* field = jsonField(message, "action");
  // The name is also what the log shows: an action that is not text, such as 7, appears as its
  // JSON, and an absent one as "?".
  const std::string name =
      jsonString(message, "action").value_or(field ? serializeJson(*field) : "?");
  const auto action = fromRawValue<PowerAction>(name);
  // The sender's word is not enough: the action must be known, be listed in the description, and
  // be offered on this very connection.
  if (!action || std::ranges::count(announcer_.description().powerActions, *action) == 0 ||
      !announcer_.offersPower(*link_.connection())) {
    return Log::info("ignored power {}: not offered on this session", name);
  }
  Log::info("power {} requested by the sender", name);
  publisher_.requestPowerAction(*action);
}

}  // namespace tessary
