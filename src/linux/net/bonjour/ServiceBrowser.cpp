#include "linux/net/bonjour/ServiceBrowser.h"

#include <avahi-common/error.h>

#include <array>

#include "base/log/Log.h"
#include "linux/net/SocketAddress.h"

namespace tessary {

namespace {

TxtRecord toTxtRecord(const AvahiStringList* list) {
  TxtRecord txt;
  for (; list; list = list->next) {
    const std::string_view item = asText({list->text, list->size});
    const std::size_t mark = std::min(item.find('='), item.size());
    if (mark > 0) txt.emplace(item.substr(0, mark), item.substr(std::min(mark + 1, item.size())));
  }
  return txt;
}

HostPort toHostPort(const AvahiAddress& address, std::uint16_t port, AvahiIfIndex interface) {
  std::array<char, AVAHI_ADDRESS_STR_MAX> text{};
  avahi_address_snprint(text.data(), text.size(), &address);
  HostPort target{text.data(), port};
  const auto parsed = SocketAddress::parse(target);
  if (parsed && parsed->isLinkLocal()) target.host += '%' + interfaceName(interface);
  return target;
}

void logFailure(AvahiClient* client) {
  Log::info("Bonjour browsing failed: {}", avahi_strerror(avahi_client_errno(client)));
}

}  // namespace

ServiceBrowser::ServiceBrowser(AvahiClient* client, const std::string& type,
                               std::optional<std::string> onlyName, RecordsHandler onRecords,
                               GoneHandler onGone)
    : client_(client),
      onlyName_(std::move(onlyName)),
      onRecords_(std::move(onRecords)),
      onGone_(std::move(onGone)) {
  const auto onEvent = [](AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol,
                          AvahiBrowserEvent event, const char* name, const char* foundType,
                          const char* domain, AvahiLookupResultFlags, void* context) {
    auto& self = *static_cast<ServiceBrowser*>(context);
    if (event == AVAHI_BROWSER_NEW) self.appeared({interface, protocol, name, foundType, domain});
    if (event == AVAHI_BROWSER_REMOVE)
      self.vanished({interface, protocol, name, foundType, domain});
    if (event == AVAHI_BROWSER_FAILURE) logFailure(self.client_);
  };
  handle_.reset(avahi_service_browser_new(client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, type.c_str(),
                                          nullptr, {}, onEvent, this));
  if (!handle_) logFailure(client);
}

void ServiceBrowser::appeared(const Sighting& sighting) {
  if (!onlyName_) return resolve(sighting, AVAHI_PROTO_UNSPEC, AVAHI_LOOKUP_NO_ADDRESS);
  if (sighting.name != *onlyName_) return;
  resolve(sighting, AVAHI_PROTO_INET, AVAHI_LOOKUP_NO_TXT);
  resolve(sighting, AVAHI_PROTO_INET6, AVAHI_LOOKUP_NO_TXT);
}

void ServiceBrowser::vanished(const Sighting& sighting) {
  resolvers_.remove_if([&](const Resolver& resolver) { return resolver.sighting == sighting; });
  if (onGone_) onGone_(sighting);
}

void ServiceBrowser::resolve(const Sighting& sighting, AvahiProtocol addressFamily,
                             AvahiLookupFlags flags) {
  // A resolver that is kept reports again whenever a record changes, also after a time-out.
  const auto onEvent = [](AvahiServiceResolver*, AvahiIfIndex interface, AvahiProtocol,
                          AvahiResolverEvent event, const char* /*name*/, const char* /*type*/,
                          const char* /*domain*/, const char* /*host*/, const AvahiAddress* address,
                          std::uint16_t port, AvahiStringList* txt, AvahiLookupResultFlags,
                          void* context) {
    if (event != AVAHI_RESOLVER_FOUND) return;
    const auto& resolver = *static_cast<Resolver*>(context);
    Records records{.txt = toTxtRecord(txt)};
    if (address) records.address = toHostPort(*address, port, interface);
    resolver.browser->onRecords_(resolver.sighting, records);
  };
  Resolver& resolver = resolvers_.emplace_back(this, sighting);
  resolver.handle.reset(avahi_service_resolver_new(
      client_, sighting.interface, sighting.protocol, sighting.name.c_str(), sighting.type.c_str(),
      sighting.domain.c_str(), addressFamily, flags, onEvent, &resolver));
  if (!resolver.handle) resolvers_.pop_back();
}

}  // namespace tessary
