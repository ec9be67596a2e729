#pragma once

#include <avahi-client/publish.h>

#include "platform/Network.h"
#include "platform/Owned.h"

namespace tessary {

/// Publishes one service, under a numbered name when its own is taken. Belongs to the Avahi
/// session's thread.
class Advertisement final : public Activity {
 public:
  Advertisement(AvahiClient* client, AdvertisedService service, std::uint16_t port);

 private:
  void publish();
  int addService();
  void takeNextName();

  AdvertisedService service_;
  std::uint16_t port_;
  Owned<AvahiEntryGroup, avahi_entry_group_free> group_;
};

}  // namespace tessary
