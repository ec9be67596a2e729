#pragma once

#include <avahi-client/lookup.h>

#include <list>

#include "platform/Network.h"
#include "platform/Owned.h"

namespace tessary {

/// A service as it was seen on one interface over one address family.
struct Sighting {
  AvahiIfIndex interface = 0;
  AvahiProtocol protocol = 0;
  std::string name;
  std::string type;
  std::string domain;

  auto operator<=>(const Sighting&) const = default;
};

/// Follows the services of one type and keeps each sighting's records current. Belongs to the
/// Avahi session's thread.
class ServiceBrowser final : public Activity {
 public:
  struct Records {
    TxtRecord txt;
    /// Only for a browser of one name.
    std::optional<HostPort> address;
  };

  using RecordsHandler = std::function<void(const Sighting&, const Records&)>;
  using GoneHandler = std::function<void(const Sighting&)>;

  /// With `onlyName`, it follows that one service and asks for its addresses too.
  ServiceBrowser(AvahiClient* client, const std::string& type, std::optional<std::string> onlyName,
                 RecordsHandler onRecords, GoneHandler onGone);

 private:
  struct Resolver {
    ServiceBrowser* browser;
    Sighting sighting;
    Owned<AvahiServiceResolver, avahi_service_resolver_free> handle;
  };

  void appeared(const Sighting& sighting);
  void vanished(const Sighting& sighting);
  void resolve(const Sighting& sighting, AvahiProtocol addressFamily, AvahiLookupFlags flags);

  AvahiClient* client_;
  std::optional<std::string> onlyName_;
  RecordsHandler onRecords_;
  GoneHandler onGone_;
  std::list<Resolver> resolvers_;
  Owned<AvahiServiceBrowser, avahi_service_browser_free> handle_;
};

}  // namespace tessary
