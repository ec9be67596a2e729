#pragma once

#include "platform/Network.h"
#include "support/usb/AccessoryStream.h"

namespace tessary {

/// A phone's app that joins its accessory stream to a new connection to `receiver`, until either
/// ends. `queue` is the phone's.
std::function<void(AccessoryStreamPtr)> bridgedApp(Network& network, Endpoint receiver,
                                                   QueuePtr queue);

}  // namespace tessary
