#include "linux/net/bonjour/Advertisement.h"

#include <avahi-common/alternative.h>
#include <avahi-common/domain.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>

#include "base/log/Log.h"
#include "base/text/Encoding.h"

namespace tessary {

namespace {

/// Valid UTF-8 that fits one DNS label. Anything else would make the D-Bus library abort.
std::string toLabel(std::string_view name) {
  const std::string text = repairedUtf8(name);
  std::string label;
  for (const std::string_view character : characters(text)) {
    if (label.size() + character.size() >= AVAHI_LABEL_MAX) break;
    label += character;
  }
  return label;
}

void logFailure(int error) { Log::info("Bonjour advertising failed: {}", avahi_strerror(error)); }

}  // namespace

Advertisement::Advertisement(AvahiClient* client, AdvertisedService service, std::uint16_t port)
    : service_(std::move(service)), port_(port) {
  const char* host = service_.name.empty() ? avahi_client_get_host_name(client) : nullptr;
  service_.name = toLabel(host ? host : service_.name);

  const auto onState = [](AvahiEntryGroup* group, AvahiEntryGroupState state, void* context) {
    auto& self = *static_cast<Advertisement*>(context);
    if (state == AVAHI_ENTRY_GROUP_FAILURE) {
      logFailure(avahi_client_errno(avahi_entry_group_get_client(group)));
    } else if (state == AVAHI_ENTRY_GROUP_COLLISION) {
      self.takeNextName();
      avahi_entry_group_reset(group);
      self.publish();
    }
  };
  group_.reset(avahi_entry_group_new(client, onState, this));
  group_ ? publish() : logFailure(avahi_client_errno(client));
}

void Advertisement::publish() {
  int result = addService();
  for (; result == AVAHI_ERR_COLLISION; result = addService()) takeNextName();
  if (result == AVAHI_OK) result = avahi_entry_group_commit(group_.get());
  if (result != AVAHI_OK) logFailure(result);
}

int Advertisement::addService() {
  Owned<AvahiStringList, avahi_string_list_free> txt;
  for (const auto& [key, value] : service_.txt) {
    txt.reset(avahi_string_list_add_pair(txt.release(), key.c_str(), value.c_str()));
  }
  return avahi_entry_group_add_service_strlst(group_.get(), AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, {},
                                              service_.name.c_str(), service_.type.c_str(), nullptr,
                                              nullptr, port_, txt.get());
}

void Advertisement::takeNextName() {
  const Owned<char, avahi_free> next(avahi_alternative_service_name(service_.name.c_str()));
  // Without a name the next attempt fails for good.
  service_.name = next ? next.get() : "";
}

}  // namespace tessary
