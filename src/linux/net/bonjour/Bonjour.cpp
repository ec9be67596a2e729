#include "linux/net/bonjour/Bonjour.h"

#include "linux/net/bonjour/Advertisement.h"
#include "linux/net/bonjour/AvahiSession.h"
#include "linux/net/bonjour/ServiceList.h"

namespace tessary {

class Bonjour::Handle final : public Activity {
 public:
  Handle(std::shared_ptr<Bonjour> bonjour, std::uint64_t id)
      : bonjour_(std::move(bonjour)), id_(id) {}
  ~Handle() override { bonjour_->remove(id_); }

 private:
  std::shared_ptr<Bonjour> bonjour_;
  std::uint64_t id_;
};

Bonjour::Bonjour() : session_(std::make_unique<AvahiSession>()) {}
Bonjour::~Bonjour() = default;

void Bonjour::stop() {
  std::unique_lock lock(mutex_);
  const auto session = std::move(session_);
  lock.unlock();
}

std::unique_ptr<Activity> Bonjour::browse(
    std::string type, std::function<void(std::vector<BrowseResult>)> onResults) {
  return add([type = std::move(type), onResults = std::move(onResults)](AvahiClient* client) {
    return std::make_unique<ServiceList>(client, type, onResults);
  });
}

std::unique_ptr<Activity> Bonjour::resolve(ServiceEndpoint service,
                                           std::function<void(HostPort)> onAddress) {
  auto onRecords = [onAddress = std::move(onAddress)](const Sighting&, const auto& records) {
    if (records.address) onAddress(*records.address);
  };
  return add([service = std::move(service), onRecords = std::move(onRecords)](AvahiClient* client) {
    return std::make_unique<ServiceBrowser>(client, service.type, service.name, onRecords, nullptr);
  });
}

std::unique_ptr<Activity> Bonjour::advertise(AdvertisedService service, std::uint16_t port) {
  return add([service = std::move(service), port](AvahiClient* client) {
    return std::make_unique<Advertisement>(client, service, port);
  });
}

std::unique_ptr<Activity> Bonjour::add(AvahiSession::Work work) {
  const std::scoped_lock lock(mutex_);
  return std::make_unique<Handle>(shared_from_this(),
                                  session_ ? session_->add(std::move(work)) : 0);
}

void Bonjour::remove(std::uint64_t id) {
  const std::scoped_lock lock(mutex_);
  if (session_) session_->remove(id);
}

}  // namespace tessary
