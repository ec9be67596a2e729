#pragma once

#include <map>

#include "app/ControllerSettings.h"
#include "app/DeviceDirectory.h"

namespace tessary {

class Presenter;
struct StoredPairing;

/// Finds receivers, and creates, replaces and ends their sessions so that each device has one.
/// Main thread. Operations take their arguments by value, as they may end what those came from.
class SenderController {
 public:
  /// Each starts a watcher, which runs for as long as its result is held.
  struct UsbWatchers {
    std::function<std::shared_ptr<void>(DeviceListHandler)> apple;
    std::function<std::shared_ptr<void>(DeviceListHandler)> android;
  };

  /// Starts browsing and watching.
  SenderController(const SenderServices& services, const UsbWatchers& watchers,
                   Presenter& presenter);

  /// Told of every change to the devices, the list of sessions, the options or the presentation.
  Subscription observe(std::function<void()> observer) const {
    return changed_.observe(std::move(observer));
  }

  const DeviceDirectory& devices() const { return devices_; }
  const std::vector<SessionPtr>& sessions() const { return devices_.sessions; }
  /// Browsing never stops, so the list is current; this only has the views read it again.
  void refreshDevices() { changed_.notify(); }

  AppPresentation presentation() const { return settings_.presentation(); }
  void setPresentation(AppPresentation presentation);

  /// For the devices that have no options of their own.
  void setQuality(StreamQuality quality);
  StreamOptions options(const DeviceEntry& entry) const;
  /// For later sessions. applyOptions() restarts a running one.
  void setOptions(const DeviceEntry& entry, std::optional<CaptureMode> mode,
                  std::optional<StreamQuality> quality);
  void applyOptions(const DeviceEntry& entry);

  /// Only a connect that the user asked for may show an alert, pair with an Android device or take
  /// a device over from its other path. A receiver on the network is looked up in the keychain
  /// first, so its session may come after the call has returned.
  void connect(ConnectionTarget target, bool userInitiated, bool awaitingWake);
  void end(SessionPtr session);
  /// Ends the session, and records that the user wanted that. Also gives up a connect to its device
  /// that waits for the keychain; disconnectAll() gives up all of them.
  void disconnect(SessionPtr session);
  void disconnectAll();
  /// Gives up the connects to the entry's device that wait for the keychain: the user has changed
  /// their mind.
  void cancelConnects(const DeviceEntry& entry);
  void retry(SessionPtr session);
  void restartAll();
  /// Keeps the cable session of a device that has two.
  void dedupeSessions();

 private:
  void wiredDevicesChanged();
  void endSessionsWhoseServiceVanished();

  /// Creates the session, unless the device's other session stands in the way.
  void connectPaired(ConnectionTarget target, bool userInitiated, SenderOptions options);
  void cancelConnects(const std::function<bool(const ConnectionTarget&)>& matches);
  bool checkPairing(const StoredPairing& stored, bool userInitiated, SenderOptions& options);
  bool makeRoomFor(const ConnectionTarget& target, bool userInitiated);
  std::optional<SenderTransport> transportTo(const ConnectionTarget& target) const;
  void installCallbacks(const SessionPtr& session);
  void helloArrived(const SessionPtr& session, const PhoneInfo& hello);

  const SenderServices services_;
  Presenter& presenter_;
  LocalScope scope_;
  ChangeSignal changed_;
  ControllerSettings settings_;
  DeviceDirectory devices_;

  /// The connects that wait for the keychain, by ticket. One that has left is not made.
  std::map<std::uint64_t, ConnectionTarget> waitingConnects_;
  std::uint64_t connectTickets_ = 0;

  std::vector<UsbmuxDevice> usbmuxDevices_;
  std::vector<UsbmuxDevice> accessoryDevices_;
  std::unique_ptr<Activity> browser_;
  std::shared_ptr<void> usbWatcher_;
  std::shared_ptr<void> accessoryWatcher_;
};

}  // namespace tessary
