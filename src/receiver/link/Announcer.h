#pragma once

#include "platform/Network.h"
#include "receiver/ReceiverDescription.h"
#include "receiver/link/CursorListener.h"

namespace tessary {

/// Says who the receiver is, in its advertisement and its hellos, and remembers what the session's
/// sender has been told. Receiver queue.
class Announcer {
 public:
  Announcer(ReceiverDescription description, std::string installID, Network& network,
            const SessionLink& link, const CursorListener& cursor);

  const ReceiverDescription& description() const { return description_; }
  void setDescription(ReceiverDescription description) { description_ = std::move(description); }

  AdvertisedService advertisedService() const;
  bool offersPower(const Connection& connection) const;

  /// Does nothing without a session.
  void greetSession();
  void greetNewcomer(Connection& connection) { sendHello(connection, std::nullopt); }

  // These greet a ready session again when what it was told no longer holds.
  void refreshCursorPort();
  void refreshAddresses();

 private:
  void sendHello(Connection& connection, std::optional<std::uint16_t> cursorPort);
  std::vector<std::string> reachableAddresses() const;

  ReceiverDescription description_;
  std::string installID_;
  Network& network_;
  const SessionLink& link_;
  const CursorListener& cursor_;
  std::optional<std::uint16_t> cursorPortAnnounced_;
  std::vector<std::string> lastAdvertisedAddrs_;
};

}  // namespace tessary
