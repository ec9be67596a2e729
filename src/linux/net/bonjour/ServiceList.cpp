#include "linux/net/bonjour/ServiceList.h"

#include <utility>

namespace tessary {

ServiceList::ServiceList(AvahiClient* client, const std::string& type, Handler onResults)
    : onResults_(std::move(onResults)),
      browser_(
          client, type, std::nullopt,
          [this](const Sighting& sighting, const auto& records) { update(sighting, records.txt); },
          [this](const Sighting& sighting) { remove(sighting); }) {}

ServiceList::~ServiceList() {
  if (!services_.empty()) onResults_({});
}

void ServiceList::update(const Sighting& sighting, const TxtRecord& txt) {
  const BrowseResult result{ServiceEndpoint{sighting.name, sighting.type, sighting.domain}, txt};
  Service& service = services_[sighting.name];
  service.sightings.insert(sighting);
  if (std::exchange(service.result, result) != result) report();
}

void ServiceList::remove(const Sighting& sighting) {
  const auto service = services_.find(sighting.name);
  if (service == services_.end()) return;
  service->second.sightings.erase(sighting);
  if (!service->second.sightings.empty()) return;
  services_.erase(service);
  report();
}

void ServiceList::report() const {
  std::vector<BrowseResult> results;
  results.reserve(services_.size());
  for (const auto& [name, service] : services_) results.push_back(service.result);
  onResults_(std::move(results));
}

}  // namespace tessary
