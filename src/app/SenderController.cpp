/*
 * Turns a chosen target into a running session and takes it down again. connect() looks up the
 * pairing of a network receiver on the keychain's queue; connectPaired() then makes room, picks a
 * transport, installs the callbacks and starts the sender. A target that is no network result
 * skips the lookup. The callbacks lead back here to end or restart the session. devices_ holds the
 * list of sessions, and waitingConnects_ the connects whose lookup is still out. A running session
 * must be ended before its target is connected again, or the new connect is refused.
 */
#include "app/SenderController.h"

#include <charconv>

#include "app/Presenter.h"
#include "base/log/Log.h"
#include "base/text/ZorvLanguage.h"
#include "links/accessory/AOA.h"
#include "links/pairing/AndroidPinnedTLS.h"
#include "links/pairing/PairingTransport.h"

namespace tessary {

/// What the keychain holds for a receiver on the network.
struct StoredPairing {
  // Says which of the other two fields counts: the pin for an Android receiver, the key for any
  // other.
  bool android = false;
  bool hasPreSharedKey = false;
  std::optional<Bytes> androidPin;
};

namespace {

// A service also drops out for a moment when its record changes or the network does.
constexpr auto kVanishedServiceGrace = 3s;

/// FNV-1a, and never 0.
std::uint32_t displaySerial(const std::string& sessionID) {
  // The serial depends on the session ID alone, so a receiver gets the same one at every connect.
  std::uint32_t hash = 0x811c9dc5;
  for (const std::uint8_t byte : asBytes(sessionID)) hash = (hash ^ byte) * 16777619;
  return std::max(hash, 1U);
}

std::optional<std::uint16_t> parsePort(std::string_view text) {
  std::uint16_t port = 0;
  const auto [end, error] = std::from_chars(text.begin(), text.end(), port);
  // The whole text must be a number that fits 16 bits: "8080" gives 8080, while "80a", " 80" and
  // "65536" give none.
  return error == std::errc() && end == text.end() ? std::optional(port) : std::nullopt;
}

StoredPairing readStoredPairing(Keychain& keychain, const std::string& receiverID, bool android) {
  if (android) return {.android = true, .androidPin = AndroidPinnedTLS(keychain).read(receiverID)};
  try {
    return {.hasPreSharedKey = PairingTransport(keychain).read(receiverID).has_value()};
  } catch (const PairingTransport::Failure&) {
    // A key that cannot be read counts as no key: checkPairing() then refuses the connect.
    return {};
  }
}

// The ID and the callback are taken by value, as the coroutine outlives the call that starts it.
// The keychain is only referred to, and must outlast the lookup.
Task<> lookUpPairing(Keychain& keychain, std::string receiverID, bool android,
                     std::function<void(StoredPairing)> then) {
  const StoredPairing stored = co_await runOn(
      keychain.queue(), [&] { return readStoredPairing(keychain, receiverID, android); });
  then(stored);
}

void updatePowerActions(DeviceSession& session, const PhoneInfo& hello) {
  std::vector<PowerAction> actions;
  std::string names;
  for (const std::string& name : hello.power.value_or(std::vector<std::string>())) {
    // A name that this program does not know is skipped. A hello without a power list leaves no
    // actions, which clears those of an earlier one.
    if (const auto action = fromRawValue<PowerAction>(name)) {
      actions.push_back(*action);
      names += (names.empty() ? "" : ",") + name;
    }
  }
  if (actions == session.powerActions.get()) return;
  Log::info("session {} power actions: {}", session.id, names.empty() ? "none" : names);
  session.powerActions.set(std::move(actions));
}

Task<> runSender(Task<> start, std::weak_ptr<DeviceSession> weak) {
  try {
    co_await start;
  } catch (const CancellationError&) {
    // The session was ended while it started.
  } catch (const std::exception& error) {
    Log::info("sender failed to start: {}", error.what());
    // The session stays in the list, marked as failed and with the reason as its status, until it
    // is ended or the next connect to its target replaces it in makeRoomFor().
    if (const SessionPtr session = weak.lock()) {
      session->sender.stop();
      session->status.set(fmt::format("Failed: {}", error.what()));
      session->failed.set(true);
    }
  }
}

}  // namespace

// devices_ is built from settings_, which the class declares before it. The browser and the
// watchers are declared last, so they are released before the lists that their handlers fill.
SenderController::SenderController(const SenderServices& services, const UsbWatchers& watchers,
                                   Presenter& presenter)
    : services_(services),
      presenter_(presenter),
      scope_(services.scheduler.mainQueue()),
      settings_(services.defaults),
      devices_(settings_) {
  browser_ = services.network.browse(std::string(PairingTransport::serviceType), scope_.queue(),
                                     scope_.guard([this](std::vector<BrowseResult> results) {
                                       devices_.discovered = std::move(results);
                                       // Runs after the new results are stored, since it looks
                                       // each session's service up in them.
                                       endSessionsWhoseServiceVanished();
                                       changed_.notify();
                                     }));
  const auto storeIn = [this](std::vector<UsbmuxDevice>* list) {
    return scope_.guard([this, list](std::vector<UsbmuxDevice> devices) {
      *list = std::move(devices);
      wiredDevicesChanged();
    });
  };
  usbWatcher_ = watchers.apple(storeIn(&usbmuxDevices_));
  accessoryWatcher_ = watchers.android(storeIn(&accessoryDevices_));
}

void SenderController::wiredDevicesChanged() {
  // A reference, so this replaces the shared list and the next line extends it. Each watcher
  // reports only its own kind of device; joining both lists anew keeps the other's when one
  // reports.
  auto& all = devices_.usbDevices = usbmuxDevices_;
  all.insert(all.end(), accessoryDevices_.begin(), accessoryDevices_.end());
  changed_.notify();
}

void SenderController::endSessionsWhoseServiceVanished() {
  for (const SessionPtr& session : sessions()) {
    if (session->onUSB() || devices_.wifiService(*session)) continue;
    scope_.postAfter(kVanishedServiceGrace, [this, weak = std::weak_ptr(session)] {
      // Looked up afresh after the grace period: a service that is back by then ends nothing, and
      // a session that is gone by then is not kept alive by the wait.
      const SessionPtr remaining = weak.lock();
      if (remaining && !devices_.wifiService(*remaining)) remaining->sender.peerServiceWithdrawn();
    });
  }
}

void SenderController::setPresentation(AppPresentation presentation) {
  settings_.setPresentation(presentation);
  presenter_.setActivationPolicy(activationPolicy(presentation));
  if (presentation != AppPresentation::menuBar) presenter_.showMainWindow();
  changed_.notify();
}

void SenderController::setQuality(StreamQuality quality) {
  settings_.setDefaultQuality(quality);
  changed_.notify();
}

StreamOptions SenderController::options(const DeviceEntry& entry) const {
  const auto& target = entry.preferredTarget();
  return target ? settings_.options(*target) : settings_.defaultOptions();
}

void SenderController::setOptions(const DeviceEntry& entry, std::optional<CaptureMode> mode,
                                  std::optional<StreamQuality> quality) {
  const StreamOptions current = options(entry);
  // What the caller leaves out keeps the value of the preferred target. The result goes to both
  // paths, so cable and Wi-Fi have the same options afterwards, even if they differed before.
  const StreamOptions chosen{mode.value_or(current.mode), quality.value_or(current.quality)};
  for (const auto& target : {entry.usbTarget, entry.wifiTarget}) {
    if (target) settings_.setOptions(*target, chosen);
  }
  changed_.notify();
}

void SenderController::applyOptions(const DeviceEntry& entry) {
  const SessionPtr session = devices_.session(entry);
  // A failed session is not started again by a change of options.
  if (session && !session->failed.get()) retry(session);
}

void SenderController::connect(ConnectionTarget target, bool userInitiated, bool awaitingWake) {
  SenderOptions options{.awaitingWake = awaitingWake};
  const auto& result = target.result();
  if (!result) return connectPaired(std::move(target), userInitiated, std::move(options));
  const auto receiverID = options.wirelessPairingID = installID(*result);
  // Without an install ID there is nothing to look up, and no session is made.
  if (!receiverID) return;
  // The rules below run once the keychain has answered, on what the device list is by then.
  const bool android = isAndroid(*result);
  const std::uint64_t ticket = ++connectTickets_;
  // This copy is what cancelConnects() matches against; the original moves into the callback
  // below.
  waitingConnects_.emplace(ticket, target);
  spawn(scope_.queue(),
        lookUpPairing(services_.keychain, *receiverID, android,
                      scope_.guard([this, ticket, target = std::move(target), userInitiated,
                                    options = std::move(options)](const StoredPairing& stored) {
                        // The lookup itself is not stopped when a connect is given up; its answer
                        // is dropped here, as the ticket is gone. Of two lookups for one target,
                        // the second to finish is turned away by makeRoomFor() if the first one's
                        // session runs.
                        if (waitingConnects_.erase(ticket) == 0) return;
                        // The captured options are const here, and checkPairing() has to write the
                        // pin.
                        SenderOptions paired = options;
                        if (checkPairing(stored, userInitiated, paired)) {
                          connectPaired(target, userInitiated, std::move(paired));
                        }
                      })));
}

void SenderController::connectPaired(ConnectionTarget target, bool userInitiated,
                                     SenderOptions options) {
  if (!makeRoomFor(target, userInitiated)) return;
  settings_.setWanted(target, true);
  const auto transport = transportTo(target);
  if (!transport) return;

  const StreamOptions chosen = settings_.options(target);
  options.transport = *transport;
  options.name = devices_.label(target);
  options.mode = chosen.mode;
  options.quality = chosen.quality;
  // All that is needed from the target is read before it is moved into the session below.
  options.displaySerial = displaySerial(target.sessionID());
  options.identityOffset = settings_.identityOffset(target.sessionID());

  const auto session = std::make_shared<DeviceSession>(std::move(target), services_, options);
  // Callbacks and list entry come before the start, so that whatever the sender reports finds both
  // in place.
  installCallbacks(session);
  devices_.sessions.push_back(session);
  spawn(scope_.queue(), runSender(session->sender.start(), session));
  changed_.notify();
}

bool SenderController::checkPairing(const StoredPairing& stored, bool userInitiated,
                                    SenderOptions& options) {
  if (stored.android) {
    // Without a stored pin only a connect that the user asked for goes on, with empty bytes in its
    // place: this is how an Android device is first paired.
    options.androidTLSPin = stored.androidPin.value_or(Bytes());
    return stored.androidPin || userInitiated;
  }
  if (stored.hasPreSharedKey) return true;
  if (userInitiated) {
    presenter_.runAlert(
        {.message = QV("先用数据线配对", "Pair with a USB cable first"),
         .informativeText =
             QV("用数据线连接这台设备，并在设备上允许连接。配对后，就可以通过同一 Wi-Fi 安全连接。",
                "Connect this device with a USB cable and approve the connection on the device. "
                "After pairing, you can connect securely over the same Wi-Fi network.")});
  }
  return false;
}

bool SenderController::makeRoomFor(const ConnectionTarget& target, bool userInitiated) {
  if (const SessionPtr same = devices_.session(target.sessionID())) {
    // A running session for the same target refuses even the user's connect; a failed one is
    // cleared away and replaced.
    if (!same->failed.get()) return false;
    end(same);
  }
  if (const SessionPtr otherPath = devices_.activeSession(target)) {
    if (!userInitiated) return false;
    Log::info("user chose {} — taking over from {}", target.sessionID(), otherPath->id);
    end(otherPath);
  }
  return true;
}

std::optional<SenderTransport> SenderController::transportTo(const ConnectionTarget& target) const {
  if (target.result()) return TcpTransport{target.result()->endpoint};
  const auto port = parsePort(settings_.port());
  if (!port) return std::nullopt;
  const auto& udid = target.udid();
  // A target that names no device goes to the manual host if one is set. One whose UDID yields an
  // AOA serial uses the accessory link. The rest go over USB, without a UDID where none was named.
  if (!udid && settings_.hasManualHost()) return TcpTransport{HostPort{settings_.host(), *port}};
  if (const auto serial = udid ? AOA::serial(*udid) : std::nullopt) {
    return AccessoryTransport{*serial};
  }
  return UsbTransport{udid, *port};
}

void SenderController::installCallbacks(const SessionPtr& session) {
  const auto handler = [&](auto handle) {
    // The session owns the sender that holds these callbacks, so a strong pointer would keep it
    // alive for good. While a handler runs, the locked one does keep it, even after end() has
    // taken it off the list.
    return scope_.guard([weak = std::weak_ptr(session), handle](const auto&... arguments) {
      if (const SessionPtr held = weak.lock()) handle(held, arguments...);
    });
  };
  SenderCallbacks& on = session->sender.callbacks();

  on.onStatus = handler([](const SessionPtr& s, const std::string& status) {
    if (status == s->status.get()) return;
    Log::info("status[{}]: {}", s->id, status);
    s->status.set(status);
  });
  on.onHello = handler(std::bind_front(&SenderController::helloArrived, this));
  on.onStats = handler([this](const SessionPtr& s, std::int64_t framesSent, double /*rate*/) {
    if (framesSent > 0) settings_.notePicturesWereSent();
    s->framesSent.set(framesSent);
  });
  on.onTransportPath = handler([](const SessionPtr& s, bool direct) { s->wired.set(direct); });
  on.onDisplayIdentityBumped = handler([this](const SessionPtr& s, std::uint32_t offset) {
    // connectPaired() reads this offset back at the next connect.
    settings_.setIdentityOffset(s->id, offset);
    Log::info(
        "display identity for {} moved to offset {} — macOS saved hostile state for the old one",
        s->id, offset);
  });

  on.onDisconnected = handler([this](const SessionPtr& s) {
    Log::info("device disconnected — session {} stopped", s->id);
    end(s);
  });
  on.onPeerClosed = handler([this](const SessionPtr& s) {
    Log::info("session {} closed by the receiver — ending", s->id);
    end(s);
  });
  on.onPeerSleeping = handler([this](const SessionPtr& s) {
    Log::info("session {} asleep — display down, waiting for wake", s->id);
    // Ended first, or makeRoomFor() would find it running and refuse the connect that waits for
    // the wake.
    end(s);
    connect(s->target, /*userInitiated=*/false, /*awaitingWake=*/true);
  });
  on.onCaptureStoppedByUser = handler([this](const SessionPtr& s) {
    Log::info("session {} capture stopped via the system UI — honoring as disconnect", s->id);
    // Unlike the endings above, this clears the mark that the target is wanted.
    disconnect(s);
  });
}

void SenderController::helloArrived(const SessionPtr& session, const PhoneInfo& hello) {
  session->helloArrived(hello);
  updatePowerActions(*session, hello);
  // A hello over the cable shows UDID and install ID together, so the pair is stored, before
  // duplicates are looked for.
  if (session->usbUDID() && hello.id) settings_.setInstallID(*session->usbUDID(), *hello.id);
  dedupeSessions();
  changed_.notify();
}

void SenderController::end(SessionPtr session) {
  session->sender.stop();
  // A caller that waited in an alert may hold a session that another has replaced meanwhile.
  for (const SessionPtr& listed : sessions()) {
    // A session that is still listed is stopped here a second time, so stop() must bear being
    // repeated.
    if (listed->id == session->id) listed->sender.stop();
  }
  std::erase_if(devices_.sessions, [&](const SessionPtr& s) { return s->id == session->id; });
  changed_.notify();
}

void SenderController::disconnect(SessionPtr session) {
  // Done while the session is still listed, as activeSession() is asked about it. A connect left
  // waiting, also one over the device's other path, could bring the session back after the end.
  cancelConnects([&](const ConnectionTarget& waiting) {
    return waiting.sessionID() == session->id || devices_.activeSession(waiting) == session;
  });
  settings_.setWanted(session->target, false);
  end(std::move(session));
}

void SenderController::disconnectAll() {
  waitingConnects_.clear();
  // Walks a copy, because disconnect() removes from the list itself.
  for (const SessionPtr& session : std::vector(sessions())) disconnect(session);
}

void SenderController::cancelConnects(const DeviceEntry& entry) {
  cancelConnects([&](const ConnectionTarget& waiting) {
    return std::ranges::any_of(std::array{entry.usbTarget, entry.wifiTarget}, [&](const auto& own) {
      return own && own->sessionID() == waiting.sessionID();
    });
  });
}

void SenderController::cancelConnects(const std::function<bool(const ConnectionTarget&)>& matches) {
  std::erase_if(waitingConnects_, [&](const auto& waiting) { return matches(waiting.second); });
}

void SenderController::retry(SessionPtr session) {
  // The order matters: a session that still runs would make connect() do nothing.
  end(session);
  connect(session->target, /*userInitiated=*/true, /*awaitingWake=*/false);
}

void SenderController::restartAll() {
  // The copy keeps the ended sessions alive, so that their targets can be read below. All are
  // ended before the first is connected again, and none of these connects may show an alert.
  const std::vector<SessionPtr> previous = sessions();
  for (const SessionPtr& session : previous) end(session);
  for (const SessionPtr& session : previous) {
    connect(session->target, /*userInitiated=*/false, /*awaitingWake=*/false);
  }
}

void SenderController::dedupeSessions() {
  // A copy again, as end() changes the list; each session is judged by what is still listed at its
  // turn.
  for (const SessionPtr& session : std::vector(sessions())) {
    if (!devices_.duplicatesCableSession(*session)) continue;
    Log::info("two sessions for one device — keeping the cable, dropping {}", session->id);
    end(session);
  }
}

}  // namespace tessary
