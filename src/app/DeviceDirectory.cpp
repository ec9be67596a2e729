/*
 * Works out which services, cable devices and sessions are one physical device. Install ids and
 * names decide this; the id of a cable device comes from the settings, where an earlier hello left
 * it. deviceEntries builds the rows from these rules, and the activeSession overloads use them to
 * find a session that runs over the device's other path. Nothing is cached: a call reads the
 * public lists as they stand.
 */
#include "app/DeviceDirectory.h"

#include <set>

#include "app/ControllerSettings.h"
#include "links/accessory/AOA.h"

namespace tessary {

namespace {

// The pointer leads into the vector, so it holds only until that list changes.
template <class T, class Predicate>
const T* first(const std::vector<T>& items, Predicate matches) {
  const auto found = std::ranges::find_if(items, matches);
  return found == items.end() ? nullptr : &*found;
}

template <class Predicate>
SessionPtr firstSession(const std::vector<SessionPtr>& sessions, Predicate matches) {
  const auto* found = first(sessions, [&](const SessionPtr& session) { return matches(*session); });
  return found ? *found : nullptr;
}

}  // namespace

std::string DeviceEntry::transportLabel() const {
  if (usbTarget) return wifiTarget ? "USB · WiFi" : "USB";
  return wifiTarget ? "WiFi" : "";
}

std::vector<DeviceEntry> DeviceDirectory::deviceEntries() const {
  std::vector<DeviceEntry> entries;
  // Ids of sessions that some row already stands for; the last loop gives the others a row of
  // their own.
  std::set<std::string> coveredSessions;
  // The entry needs at least one target, as preferredTarget is dereferenced.
  const auto add = [&](DeviceEntry entry) {
    for (const auto& target : {entry.usbTarget, entry.wifiTarget}) {
      if (target) coveredSessions.insert(target->sessionID());
    }
    // The device may be served over its other path by a session with another id, which must not
    // get a second row.
    if (const auto active = activeSession(*entry.preferredTarget())) {
      coveredSessions.insert(active->id);
    }
    entries.push_back(std::move(entry));
  };

  // Services that already share a row with a cable device, so that the Wi-Fi loop passes over
  // them.
  std::set<std::optional<std::string>> mergedServices;
  for (const UsbmuxDevice& device : usbDevices) {
    add(entryFor(device));
    // Read back from the list, as add has moved the entry there.
    if (const auto& twin = entries.back().wifiTarget) {
      mergedServices.insert(serviceName(*twin->result()));
    }
  }
  if (settings_.hasManualHost()) {
    const auto manual = ConnectionTarget::usb(std::nullopt);
    add({.id = manual.sessionID(), .name = label(manual), .usbTarget = manual});
  }
  for (const BrowseResult& result : discovered) {
    const auto name = serviceName(result);
    if (!name || mergedServices.contains(name)) continue;
    add({.id = "service:" + *name, .name = *name, .wifiTarget = ConnectionTarget::wifi(result)});
  }
  // A session whose device is no longer found still gets a row. It has no target, so it cannot go
  // through add.
  for (const SessionPtr& orphan : sessions) {
    if (!coveredSessions.contains(orphan->id)) {
      entries.push_back({.id = orphan->id, .name = orphan->name});
    }
  }
  return entries;
}

DeviceEntry DeviceDirectory::entryFor(const UsbmuxDevice& device) const {
  const auto target = ConnectionTarget::usb(device.udid);
  const auto* twin =
      first(discovered, [&](const auto& found) { return sameDevice(found, device); });
  // The name comes from the first source that has one: the device, its Wi-Fi twin, the kind in the
  // session's last hello, then the general label.
  auto name = device.name;
  if (!name && twin) name = serviceName(*twin);
  if (const auto own = session(target.sessionID()); !name && own) name = own->deviceKind();
  return {.id = "device:" + device.udid,
          .name = name.value_or(label(target)),
          .usbTarget = target,
          .wifiTarget = twin ? std::optional(ConnectionTarget::wifi(*twin)) : std::nullopt};
}

std::string DeviceDirectory::label(const ConnectionTarget& target) const {
  if (target.result()) return serviceName(*target.result()).value_or("WiFi device");
  if (!target.udid()) return "Manual (" + settings_.host() + ":" + settings_.port() + ")";
  if (const auto* device = usbDevice(target.udid()); device && device->name) return *device->name;
  return AOA::serial(*target.udid()) ? "Android device" : "iPhone / iPad";
}

// One matching fact is enough. Two unknown facts do not match, or devices without an id would all
// be one.
bool DeviceDirectory::sameDevice(const BrowseResult& result, const UsbmuxDevice& device) const {
  return agree(installID(result), settings_.installID(device.udid)) ||
         agree(serviceName(result), device.name);
}

const BrowseResult* DeviceDirectory::wifiService(const DeviceSession& session) const {
  return first(discovered, [&](const BrowseResult& result) {
    const auto id = installID(result);
    // When both ids are known they alone decide, so two devices with the same name stay apart.
    // Names count only when an id is missing.
    if (id && session.deviceID()) return id == session.deviceID();
    const auto name = serviceName(result);
    return agree(name, session.wifiServiceName()) || name == session.name;
  });
}

SessionPtr DeviceDirectory::session(const std::string& id) const {
  return firstSession(sessions, [&](const DeviceSession& candidate) { return candidate.id == id; });
}

// For each path, the target's own session comes first, even a failed one, then a live session over
// the other path. The entry's id finds rows without targets, since there it is the session's id.
SessionPtr DeviceDirectory::session(const DeviceEntry& entry) const {
  for (const auto& target : {entry.usbTarget, entry.wifiTarget}) {
    if (!target) continue;
    if (auto own = session(target->sessionID())) return own;
    if (auto active = activeSession(*target)) return active;
  }
  return session(entry.id);
}

SessionPtr DeviceDirectory::activeSession(const UsbmuxDevice& coveringUSB) const {
  if (auto own = liveSession(ConnectionTarget::usb(coveringUSB.udid))) return own;
  return firstSession(sessions, [&](const DeviceSession& other) {
    // onUSB has to be tested before the result is dereferenced, as a cable target has none.
    return !other.failed.get() && !other.onUSB() &&
           (agree(other.deviceID(), settings_.installID(coveringUSB.udid)) ||
            sameDevice(*other.target.result(), coveringUSB));
  });
}

SessionPtr DeviceDirectory::activeSession(const BrowseResult& coveringWiFi) const {
  if (auto own = liveSession(ConnectionTarget::wifi(coveringWiFi))) return own;
  return firstSession(sessions, [&](const DeviceSession& other) {
    // Null once the cable device has left the list; the hello's id and the session's name can
    // still match.
    const auto* device = usbDevice(other.usbUDID());
    return !other.failed.get() && other.onUSB() &&
           (agree(installID(coveringWiFi), other.deviceID()) ||
            (device && sameDevice(coveringWiFi, *device)) ||
            serviceName(coveringWiFi) == other.name);
  });
}

SessionPtr DeviceDirectory::activeSession(const ConnectionTarget& covering) const {
  if (covering.result()) return activeSession(*covering.result());
  // A target without a UDID matches no device and gives null here, even while its own session
  // runs.
  const auto* device = usbDevice(covering.udid());
  return device ? activeSession(*device) : nullptr;
}

bool DeviceDirectory::duplicatesCableSession(const DeviceSession& session) const {
  if (session.onUSB()) return false;
  const BrowseResult& result = *session.target.result();
  // The ids from both hellos are compared first. The id in the TXT record also serves before the
  // Wi-Fi session has had its hello, and the names serve when ids are missing.
  return std::ranges::any_of(sessions, [&](const SessionPtr& cable) {
    const auto* device = usbDevice(cable->usbUDID());
    return cable->onUSB() && !cable->failed.get() &&
           (agree(cable->deviceID(), session.deviceID()) ||
            agree(cable->deviceID(), installID(result)) ||
            (device && agree(device->name, serviceName(result))));
  });
}

const UsbmuxDevice* DeviceDirectory::usbDevice(const std::optional<std::string>& udid) const {
  return first(usbDevices, [&](const UsbmuxDevice& device) { return device.udid == udid; });
}

SessionPtr DeviceDirectory::liveSession(const ConnectionTarget& target) const {
  auto own = session(target.sessionID());
  // A failed session stays listed, so finding it is not enough.
  return own && !own->failed.get() ? own : nullptr;
}

}  // namespace tessary
