#pragma once

#include <mutex>

#include "platform/Network.h"

struct AvahiClient;

namespace tessary {

class AvahiSession;

/// Browsing, resolving and advertising, each until its result is destroyed. Any thread may call
/// it; handlers run on a thread of its own, and may still run just after that.
class Bonjour : public std::enable_shared_from_this<Bonjour> {
 public:
  Bonjour();
  ~Bonjour();

  /// Ends everything, and the thread. Later calls do nothing.
  void stop();

  std::unique_ptr<Activity> browse(std::string type,
                                   std::function<void(std::vector<BrowseResult>)> onResults);
  /// Reports each address as it becomes known, some more than once.
  std::unique_ptr<Activity> resolve(ServiceEndpoint service,
                                    std::function<void(HostPort)> onAddress);
  std::unique_ptr<Activity> advertise(AdvertisedService service, std::uint16_t port);

 private:
  class Handle;

  std::unique_ptr<Activity> add(std::function<std::unique_ptr<Activity>(AvahiClient*)> work);
  void remove(std::uint64_t id);

  std::mutex mutex_;
  std::unique_ptr<AvahiSession> session_;
};

}  // namespace tessary
