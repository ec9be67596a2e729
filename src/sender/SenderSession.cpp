/*
 * Builds a session's parts, routes their events to one another and to the owner, and runs the
 * steps that several parts share. The constructor hands each part the callbacks made by the
 * methods ending in Events. run() then dials, waits for the capture permission and the receiver's
 * hello, and starts the display, while becomeReady() and handleHello() answer the connection as it
 * comes up. stop() ends the shared scope first and releases the parts afterwards, on their queues.
 */
#include "sender/SenderSession.h"

#include "base/log/Log.h"
#include "base/wire/WireProtocol.h"
#include "platform/Permissions.h"
#include "platform/UserDefaults.h"
#include "sender/ControlMessages.h"

namespace tessary {

namespace {
// Paces the ping and the watchdog alike, so a change here shifts both.
constexpr auto kMonitorPeriod = 2s;
constexpr auto kPermissionPollPeriod = 2s;
}  // namespace

// The member pointer is resolved when the callback runs, not when it is made. The constructor can
// therefore build these before the owner has assigned anything, and a callback left unset is
// skipped.
template <class... Arguments>
std::function<void(Arguments...)> SenderSession::toOwner(
    std::function<void(Arguments...)> SenderCallbacks::* callback) {
  return mainScope_.hop([this, callback](Arguments... arguments) {
    if (callbacks.*callback) (callbacks.*callback)(std::move(arguments)...);
  });
}

// The order is that of the members in the header, and it matters: the scopes derive from stopped_,
// and later parts take earlier ones, such as link_ and pipeline_. The event lambdas also name
// parts that are built further down (linkEvents() uses control_, the last), so no event may fire
// before the constructor has finished.
SenderSession::SenderSession(const Scope& scope, const SenderServices& services,
                             SenderOptions options)
    : options_(std::move(options)),
      localCursor_(services.defaults.flag("localCursor", true)),
      permissions_(services.permissions),
      scope_(scope.until(stopped_.get_token())),
      mainScope_(scope_.on(services.scheduler.mainQueue())),
      cursorScope_(scope_.on(services.scheduler.makeQueue("sender.cursor"))),
      reportStatus_(toOwner(&SenderCallbacks::onStatus)),
      route_{options_.transport, options_.wirelessPairingID},
      link_(scope_, linkEvents()),
      pairing_(scope_, route_, options_.androidTLSPin, services.keychain, services.host, link_,
               reportStatus_),
      dialer_(scope_, options_.name, route_, services.network, services.cables, pairing_, link_,
              dialerEvents()),
      liveness_(scope_, options_.name, options_.awaitingWake, route_, link_, dialer_,
                livenessEvents()),
      prober_(scope_, route_, services.network, services.defaults, link_,
              [this](ConnectionPtr probe) { migrate(std::move(probe)); }),
      cursorChannel_(scope_, options_.name, route_, services.network, link_,
                     [this] { cursorEcho_.sendPositionAgain(); }),
      cursorEcho_(cursorScope_, services.displays, services.pointer, cursorChannel_),
      pipeline_(scope_,
                {services.scheduler, services.defaults, services.displays, services.screenCapture,
                 services.encoders, services.hevcSupport},
                {options_.mode, options_.quality, localCursor_}, link_, pipelineEvents()),
      display_(
          scope_,
          {services.scheduler, services.defaults, services.displays, services.screenCapture,
           services.inputEvents, services.console, services.patternWindows, services.liveDisplays},
          options_.mode, {options_.name, options_.displaySerial, options_.identityOffset},
          lastHello_, pipeline_, displayEvents()),
      control_(
          scope_, link_, pairing_, pipeline_.pacer(), [this] { return display_.inputInjector(); },
          controlEvents()) {}

// The lambdas run directly where the link calls them; the statistics alone take the hop to the
// main thread.
Link::Events SenderSession::linkEvents() {
  return {.onMessage = [this](ByteView message) { control_.handleControl(message); },
          .onReceiveFailed = [this](const std::string& reason) { liveness_.linkDied(reason); },
          .onOpenedForStream =
              [this] {
                pipeline_.pacer().linkBecameReady();
                cursorEcho_.connectionChanged(link_.connectionGeneration());
              },
          .onClosed = [this] { cursorChannel_.closeCursorChannel(); },
          .onStats = toOwner(&SenderCallbacks::onStats)};
}

Dialer::Events SenderSession::dialerEvents() {
  return {.onReady = [this](Link::Peer peer) { becomeReady(peer); },
          .onFailed = [this](const DialFailure& failure) { liveness_.dialFailed(failure); },
          .onStatus = reportStatus_};
}

Liveness::Events SenderSession::livenessEvents() {
  return {.onStatus = reportStatus_,
          .onDisconnected = toOwner(&SenderCallbacks::onDisconnected),
          .onPeerClosed = toOwner(&SenderCallbacks::onPeerClosed)};
}

CapturePipeline::Events SenderSession::pipelineEvents() {
  return {.onStarted = std::bind_front(&SenderSession::captureStarted, this),
          .onHevcUnavailable = [this] { display_.hevcUnavailable(); },
          .onHevcFailing = [this] { display_.hevcFailing(); },
          .stream = {.onStopped = [this](const CaptureStop& why) { display_.captureStopped(why); },
                     .onWrongDisplay = [this] { display_.capturedWrongDisplay(); },
                     .onPreview =
                         [this](Image image) {
                           // Called without toOwner(), so the owner's handler runs on whatever
                           // thread delivers the image and not on the main one.
                           if (callbacks.onPreview) callbacks.onPreview(std::move(image));
                         }}};
}

SessionDisplay::Events SenderSession::displayEvents() {
  return {.onStatus = reportStatus_,
          .onDisplayIdentityBumped = toOwner(&SenderCallbacks::onDisplayIdentityBumped),
          .onCaptureStoppedByUser = toOwner(&SenderCallbacks::onCaptureStoppedByUser),
          .onGone = [this](const std::string& reason) { liveness_.reportGone(reason); }};
}

// Liveness reports a closed peer through the same owner callback, so onPeerClosed has two sources.
ControlChannel::Events SenderSession::controlEvents() {
  return {.onHello = [this](PhoneInfo hello) { handleHello(std::move(hello)); },
          .onCursorAck = [this] { cursorChannel_.confirm(); },
          .onPairingDeclined = [this] { pairingDeclined(); },
          .onPeerSleeping = toOwner(&SenderCallbacks::onPeerSleeping),
          .onPeerClosed = toOwner(&SenderCallbacks::onPeerClosed)};
}

// Dialling and the monitors start before the permission is there, so the receiver may connect and
// send its hello while the user is still deciding. Accessibility comes last because only touch
// input needs it: the display already runs without it.
Task<> SenderSession::run() {
  co_await checkCancellation();
  // Posted, so that what the dial has to say replaces the first status and not the other way round.
  scope_.post([this] { dialer_.connect(); });
  monitors_ = scope_.every(kMonitorPeriod, kMonitorPeriod, [this] {
    control_.sendPing();
    runWatchdog();
  });
  // False means that the session was stopped during the wait, so no display may be started any
  // more.
  if (!co_await waitForScreenRecording()) co_return;

  const bool extends = options_.mode == CaptureMode::extend;
  if (extends) reportStatus_(liveness_.waitingStatus("Waiting for the device to connect…"));
  co_await waitForHello();
  co_await display_.start();
  if (extends) co_await waitForAccessibility();
}

Task<bool> SenderSession::waitForScreenRecording() {
  if (permissions_.canCaptureScreen()) co_return true;
  reportStatus_("Screen Recording permission needed — see Permissions below");
  Log::info("Screen Recording permission missing — waiting for grant via the permission panel");
  if (!co_await waitUntilGranted(&Permissions::canCaptureScreen)) co_return false;
  Log::info("Screen Recording permission granted");
  co_return true;
}

// handleHello() stores lastHello_ before it looks for the continuation. A hello that came early is
// thus found by the first check, and a later one completes the continuation.
Task<> SenderSession::waitForHello() {
  if (lastHello_) co_return;
  co_await awaitCallback([this](Completion<> done) { helloContinuation_ = std::move(done); });
}

Task<> SenderSession::waitForAccessibility() {
  if (permissions_.canPostInput()) co_return;
  reportStatus_("Extending — grant Accessibility for touch input");
  if (co_await waitUntilGranted(&Permissions::canPostInput)) {
    Log::info("Accessibility permission granted — touch input live");
  }
}

// Polls, and returns true only for a grant in a session that still runs. With the period of 2 s, a
// grant given 3 s into the wait is noticed at about 4 s.
Task<bool> SenderSession::waitUntilGranted(bool (Permissions::*isGranted)()) {
  try {
    while (!(permissions_.*isGranted)()) co_await sleepFor(kPermissionPollPeriod);
  } catch (const CancellationError&) {
    // A cancellation caused by stop() becomes a plain false; one from elsewhere goes on to the
    // caller.
    if (!scope_.isStopped()) throw;
  }
  co_return !scope_.isStopped();
}

// request_stop() returns true for the first call alone, so the release is queued here once,
// whichever thread calls. The jobs go straight to the queues, because the scope is already stopped
// and would no longer run them. The cursor echo is stopped on its own queue, where it works.
void SenderSession::stop() {
  if (!stopped_.request_stop()) return;
  const auto self = scope_.share(this);
  cursorScope_.queue()->post([self] { self->cursorEcho_.stopCursorPositionEcho(); });
  scope_.queue()->post([self] { self->releaseEverything(); });
}

// After a declined pairing this runs twice, once directly and once through stop(), so each call in
// it has to bear repetition. Capture ends before the link that carries its frames is closed.
void SenderSession::releaseEverything() {
  monitors_.cancel();
  pipeline_.stop();
  display_.stop();
  dialer_.abandon();
  link_.close();
  prober_.stopUpgradeProbing();
}

void SenderSession::peerServiceWithdrawn() {
  scope_.post([this] { liveness_.peerServiceWithdrawn(); });
}

// The prober is stopped before the change is announced, since a probe that succeeds ends in
// migrate() and would replace the link.
void SenderSession::switchTransport(Route route) {
  scope_.post([this, route = std::move(route)] {
    route_ = route;
    prober_.stopUpgradeProbing();
    liveness_.routeChanged();
  });
}

void SenderSession::requestPower(PowerAction action) {
  scope_.post([this, action] {
    Log::info("asking the receiver to {}", rawValue(action));
    link_.sendJSONFrame(ControlMessages::power(action));
  });
}

// Both a dialled connection and a migrated one end up here. The link is opened before the stream
// is announced over it. On the first connection lastHello_ may still be empty; after a reconnect
// it holds the earlier hello until a new one arrives.
void SenderSession::becomeReady(Link::Peer peer) {
  Log::info("connection ready to {}", options_.name);
  link_.open(peer);
  pipeline_.announceStream();
  liveness_.linkBecameReady();
  liveness_.refreshDirectLinkClassification(lastHello_);
  if (const auto path = link_.connection()->currentPath()) {
    Log::info("connection path to {}: {} wired={} direct={}", options_.name, interfaceNames(*path),
              path->isWired(), liveness_.isDirectLink());
    // Reads the classification refreshed above, so the refresh has to stay ahead of this.
    toOwner (&SenderCallbacks::onTransportPath)(liveness_.isDirectLink());
  }
  prober_.linkBecameReady();
  reportStatus_("Connected to " + options_.name);
}

// Swaps the probe's connection in for the current one. The dialer is abandoned first, so that an
// attempt still under way does not compete with the adopted connection.
void SenderSession::migrate(ConnectionPtr probe) {
  dialer_.abandon();
  link_.adopt(std::move(probe), [this](Connection::State state, std::error_code error) {
    // Waiting counts as a loss just as failure does; other states are ignored.
    if (state != Connection::State::waiting && state != Connection::State::failed) return;
    logConnectionTrouble(state, error);
    liveness_.linkDied(fmt::format("{}: {}", toString(state), error.message()));
  });
  becomeReady(Link::Peer::verified);
}

void SenderSession::handleHello(PhoneInfo hello) {
  const std::optional<PhoneInfo> previous = std::exchange(lastHello_, hello);
  link_.helloAccepted(hello);
  liveness_.refreshDirectLinkClassification(lastHello_);
  toOwner (&SenderCallbacks::onHello)(hello);
  cursorChannel_.openCursorChannel(hello.cursorPort);
  prober_.setPeerAddresses(hello.addrs.value_or(std::vector<std::string>()));

  link_.sendJSONFrame(ControlMessages::welcome());
  pipeline_.announceStream();
  // An old receiver is told to update, but the session carries on with it. A version equal to the
  // minimum gets no such request.
  if (hello.protocolVersion() < WireProtocol::minSupportedPeer) {
    Log::info("receiver protocol {} below supported {} — requesting update",
              hello.protocolVersion(), WireProtocol::minSupportedPeer);
    link_.sendJSONFrame(ControlMessages::updateRequired(hello.kind()));
  }

  // Three cases: if run() is waiting, this hello resumes it; if there was an earlier hello, the
  // display compares the two; if it is the first and run() has not got that far, nothing happens
  // here and waitForHello() finds it later. The continuation is emptied before the call, so it
  // cannot complete twice.
  if (const auto waiting = std::exchange(helloContinuation_, std::nullopt)) {
    (*waiting)();
  } else if (previous) {
    display_.helloChanged(*previous);
  }
}

// Relies on lastHello_ being set, which holds because run() starts the display only after a hello.
// When mirroring at an encoded size of 1920 by 1080, the status reads "Mirroring to", the
// receiver's kind and "(1920×1080)".
void SenderSession::captureStarted(DisplayId display,
                                   const VideoStreamConfiguration& configuration) {
  if (localCursor_) cursorEcho_.startCursorEcho(display);
  display_.captureStarted();
  reportStatus_(fmt::format(
      "{} {} ({}×{})", options_.mode == CaptureMode::extend ? "Extending to" : "Mirroring to",
      lastHello_->kind(), configuration.encodedSize.width, configuration.encodedSize.height));
}

void SenderSession::pairingDeclined() {
  releaseEverything();
  reportStatus_("Connection declined on the receiving device.");
  // After the status, which a stopped session would no longer deliver.
  mainScope_.post([this] { stop(); });
}

// A screen that does not change may yield no new frame to encode. After a reconnect the last frame
// is therefore sent again as a keyframe, which a decoder can start from without earlier frames.
void SenderSession::runWatchdog() {
  liveness_.check();
  if (!pipeline_.pacer().owesKeyframeOfStillScreen()) return;
  Log::info("static screen after reconnect to {} — replaying last frame as keyframe",
            options_.name);
  pipeline_.pacer().replayLastFrame();
}

}  // namespace tessary
