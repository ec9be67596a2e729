#pragma once

#include "platform/Network.h"

/// Recognises a direct cable link: a wired Ethernet interface whose addresses are all link-local.
/// Each test answers false when it cannot tell. Any thread.
namespace tessary::DirectCable {

bool isLinkLocal(const std::optional<Endpoint>& endpoint);
/// Whether there are addresses, and all of them are numeric and link-local.
bool onlyLinkLocal(const std::vector<std::string>& addresses);
bool isDirectLink(Network& network, const NetworkInterface& interface);

/// Whether the connection's path is wired and leads to a link-local peer.
bool hasLinkLocalWiredPath(const Connection& connection);
/// Whether, beyond that, the path's interface has no other kind of address.
bool carries(Network& network, const Connection& connection);

}  // namespace tessary::DirectCable
