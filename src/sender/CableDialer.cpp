/*
 * Dials according to the kind of transport; an accessory link also hands on the hello that its
 * dial returned, while a usbmux link has no first message.
 */
#include "sender/CableDialer.h"

#include "links/accessory/AOA.h"
#include "links/usbmux/Usbmux.h"

namespace tessary {

Task<CableLink> UsbCableDialer::dial(SenderTransport transport, QueuePtr queue) {
  if (const auto* accessory = std::get_if<AccessoryTransport>(&transport)) {
    AOA::Link link = co_await aoa_.dial(accessory->serial, queue);
    co_return {std::move(link.connection), std::move(link.hello)};
  }
  const auto& usb = std::get<UsbTransport>(transport);
  co_return {co_await usbmux_.dial(usb.udid, usb.port, queue), std::nullopt};
}

}  // namespace tessary
