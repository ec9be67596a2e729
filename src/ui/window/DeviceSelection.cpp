/*
 * Keeps the ids of the ticked devices and of the focused one, and turns them into entries by
 * looking them up in the controller's current list. Changes of the selection, of the controller
 * and of a session's failed state all reach observers through one signal. The failure
 * subscriptions are rebuilt whenever the controller reports a change.
 */
#include "ui/window/DeviceSelection.h"

namespace tessary {

DeviceSelection::DeviceSelection(SenderController& controller)
    : controller_(controller),
      controllerChanges_(controller.observe([this] { controllerChanged(); })) {
  // Subscribes to sessions that already exist, without waiting for the controller's first change.
  controllerChanged();
}

void DeviceSelection::controllerChanged() {
  // Dropped first, so that a session still present is not observed twice and one that has gone is
  // no longer observed.
  failures_.clear();
  for (const SessionPtr& session : controller_.sessions()) {
    failures_.push_back(session->failed.observe([this] { changed_.notify(); }));
  }
  changed_.notify();
}

void DeviceSelection::toggle(const std::string& id) {
  // erase returns 0 when the id was not ticked, which makes this a tick. Otherwise the device has
  // just been unticked, and its connects are cancelled if it is still listed.
  if (selectedIDs_.erase(id) == 0) {
    selectedIDs_.insert(id);
  } else if (const auto entry = entryWithID(id)) {
    controller_.cancelConnects(*entry);
  }
  // Also sends the notification, so observers hear once, after both the tick and the focus have
  // changed.
  focus(id);
}

void DeviceSelection::focus(const std::string& id) {
  focusedID_ = id;
  changed_.notify();
}

void DeviceSelection::clear() {
  selectedIDs_.clear();
  changed_.notify();
}

std::optional<DeviceEntry> DeviceSelection::focusedEntry() const {
  return focusedID_ ? entryWithID(*focusedID_) : std::nullopt;
}

std::optional<DeviceEntry> DeviceSelection::entryWithID(const std::string& id) const {
  for (DeviceEntry& entry : controller_.devices().deviceEntries()) {
    if (entry.id == id) return std::move(entry);
  }
  return std::nullopt;
}

std::vector<DeviceEntry> DeviceSelection::selectedEntries() const {
  std::vector<DeviceEntry> entries = controller_.devices().deviceEntries();
  // Keeps the controller's order. With A, B and C ticked but B absent from the list, the result is
  // A and C, while B's id stays ticked.
  std::erase_if(entries,
                [&](const DeviceEntry& entry) { return !selectedIDs_.contains(entry.id); });
  return entries;
}

bool DeviceSelection::isLive(const DeviceEntry& entry) const {
  const SessionPtr session = controller_.devices().session(entry);
  return session && !session->failed.get();
}

// With one live, one failed and one unconnected device ticked, this is 2.
std::size_t DeviceSelection::pendingCount() const {
  return std::ranges::count_if(selectedEntries(),
                               [&](const DeviceEntry& entry) { return !isLive(entry); });
}

bool DeviceSelection::hasSelectedSession() const {
  return std::ranges::any_of(selectedEntries(), [&](const DeviceEntry& entry) {
    return controller_.devices().session(entry) != nullptr;
  });
}

void DeviceSelection::connectSelected() {
  for (const DeviceEntry& entry : selectedEntries()) {
    // A failed session does not count as live, so its device is connected again. Entries without a
    // target are passed over.
    if (isLive(entry) || !entry.preferredTarget()) continue;
    controller_.connect(*entry.preferredTarget(), /*userInitiated=*/true, /*awaitingWake=*/false);
  }
}

void DeviceSelection::disconnectSelected() {
  for (const DeviceEntry& entry : selectedEntries()) {
    // Done for entries without a session too, since a connect may be waiting before any session
    // exists.
    controller_.cancelConnects(entry);
    if (SessionPtr session = controller_.devices().session(entry)) {
      controller_.disconnect(std::move(session));
    }
  }
}

}  // namespace tessary
