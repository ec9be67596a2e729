#pragma once

#include <set>

#include "linux/net/bonjour/ServiceBrowser.h"

namespace tessary {

/// Merges the sightings of a type's services into one result each, and reports the list when it
/// changes. The list empties when it is destroyed. Belongs to the Avahi session's thread.
class ServiceList final : public Activity {
 public:
  using Handler = std::function<void(std::vector<BrowseResult>)>;

  ServiceList(AvahiClient* client, const std::string& type, Handler onResults);
  ~ServiceList() override;

 private:
  struct Service {
    BrowseResult result;
    std::set<Sighting> sightings;
  };

  void update(const Sighting& sighting, const TxtRecord& txt);
  void remove(const Sighting& sighting);
  void report() const;

  Handler onResults_;
  /// By name.
  std::map<std::string, Service> services_;
  ServiceBrowser browser_;
};

}  // namespace tessary
