#include "sender/Liveness.h"

#include "base/log/Log.h"
#include "base/wire/PhoneInfo.h"
#include "links/DirectCable.h"

namespace tessary {

namespace {
constexpr auto kRedialDelay = 1s;
constexpr auto kSilenceLimit = 5s;
constexpr auto kGoneLimit = 10s;
// An Android device leaves the bus and comes back twice for every dial.
constexpr auto kAccessoryGoneLimit = 20s;
constexpr int refusalsBeforeGivingUp = 3;
}  // namespace

Liveness::Liveness(Scope scope, std::string endpointName, bool awaitingWake, const Route& route,
                   Link& link, Dialer& dialer, Events events)
    : scope_(std::move(scope)),
      endpointName_(std::move(endpointName)),
      route_(route),
      link_(link),
      dialer_(dialer),
      events_(std::move(events)),
      awaitingWake_(awaitingWake) {}

void Liveness::linkBecameReady() {
  everConnected_ = true;
  awaitingWake_ = false;
  consecutiveRefusals_ = 0;
  disconnectedSince_.reset();
  redial_.cancel();
  link_.connection()->setViabilityHandler(
      scope_.guard([this, generation = link_.connectionGeneration()](bool viable) {
        if (!viable && currentPathDirectLink_ && generation == link_.connectionGeneration()) {
          linkDied("path no longer viable");
        }
      }));
}

void Liveness::refreshDirectLinkClassification(const std::optional<PhoneInfo>& lastHello) {
  currentPathDirectLink_ = route_.is<TcpTransport>() && lastHello && lastHello->device == "Mac" &&
                           DirectCable::hasLinkLocalWiredPath(*link_.connection());
}

void Liveness::dialFailed(const DialFailure& failure) {
  const bool isNoApp = failure.kind == DialFailure::Kind::noApp;
  if (isNoApp && !everConnected_ && !awaitingWake_) {
    // The status goes first: it would not reach an owner that has already ended the session.
    events_.onStatus(
        "Install Brightweave on the Android device and allow it to use the USB accessory");
    reportEnd("Brightweave did not open on the Android device — ending session",
              events_.onPeerClosed);
  } else {
    if (failure.status) {
      events_.onStatus(failure.maySleep ? waitingStatus(*failure.status) : *failure.status);
    }
    if (failure.kind != DialFailure::Kind::other) dialRefused();
  }
  scheduleReconnect();
}

void Liveness::linkDied(const std::string& reason) {
  if (!currentPathDirectLink_) return scheduleReconnect();
  reportGone("cable link lost (" + reason + ") — unplugging means disconnect, ending session");
}

void Liveness::peerServiceWithdrawn() {
  if (!everConnected_ || link_.isReady()) return;
  reportGone("service withdrawn and connection down — receiver app is gone, ending session");
}

void Liveness::routeChanged() {
  Log::info("switching {} to {}", endpointName_, route_.is<TcpTransport>() ? "WiFi" : "USB");
  disconnectedSince_ = scope_.now();
  tearDown();
  dialer_.connect();
}

void Liveness::check() {
  if (link_.silence() > kSilenceLimit) {
    if (!currentPathDirectLink_) {
      Log::info("watchdog: nothing from the phone for >5s — reconnecting");
      events_.onStatus(endpointName_ +
                       " is silent — keeping the display (app in background or brief stall)");
    }
    linkDied("silent for >5s");
  }
  endIfGoneTooLong();
}

std::string Liveness::waitingStatus(std::string awake) const {
  return awaitingWake_ ? endpointName_ + " is asleep — reconnects when it wakes…"
                       : std::move(awake);
}

void Liveness::scheduleReconnect() {
  if (everConnected_ && !disconnectedSince_) {
    disconnectedSince_ = scope_.now();
    events_.onStatus(fmt::format("Connection lost — retrying for {}s…", goneLimit().count()));
  }
  tearDown();
  if (!endIfGoneTooLong()) redial_ = scope_.after(kRedialDelay, [this] { dialer_.connect(); });
}

void Liveness::tearDown() {
  currentPathDirectLink_ = false;
  redial_.cancel();
  dialer_.abandon();
  link_.close();
}

void Liveness::dialRefused() {
  if (!everConnected_ || ++consecutiveRefusals_ < refusalsBeforeGivingUp) return;
  reportGone(
      fmt::format("dial refused {}x — receiver app is gone, ending session", consecutiveRefusals_));
}

std::chrono::seconds Liveness::goneLimit() const {
  return route_.is<AccessoryTransport>() ? kAccessoryGoneLimit : kGoneLimit;
}

bool Liveness::endIfGoneTooLong() {
  if (!everConnected_ || !disconnectedSince_ || scope_.now() - *disconnectedSince_ <= goneLimit()) {
    return false;
  }
  reportGone(fmt::format("device gone for >{}s — ending session", goneLimit().count()));
  return true;
}

void Liveness::reportEnd(const std::string& reason, const Job& tellOwner) {
  if (scope_.isStopped() || std::exchange(goneReported_, true)) return;
  Log::info(reason);
  tellOwner();
}

}  // namespace tessary
