/*
 * Plays a phone's USB device file by answering the usbfs requests that libusb makes. A submitted
 * transfer waits in a list until the host reaps it: control and outgoing ones are normally
 * finished at once, while a read stays open until there are bytes for it, the host discards it or
 * the phone is unplugged. Outgoing bytes go into the buffer that reads drain, which makes the
 * echo. A mutex guards the list and the buffer, because requests come in on umockdev's thread
 * while the tests plug and unplug on their own.
 */
#include "UsbfsPhone.h"

#include <fmt/core.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/wire/Framing.h"

namespace tessary {

namespace {

constexpr const char* kDevicePath = "/sys/devices/usb1/1-4";
constexpr const char* kInterfacePath = "/sys/devices/usb1/1-4/1-4:1.0";

/// One interface with a bulk pipe each way and an interrupt pipe.
constexpr const char* kDescription = R"(P: /devices/usb1/1-4/1-4:1.0
E: SUBSYSTEM=usb
E: DEVTYPE=usb_interface
A: interface=MTP\n

P: /devices/usb1/1-4
N: bus/usb/001/{0:03}
E: SUBSYSTEM=usb
E: DEVTYPE=usb_device
E: DEVNAME=/dev/bus/usb/001/{0:03}
E: BUSNUM=001
E: DEVNUM={0:03}
A: busnum=1\n
A: devnum={0}\n
A: speed=480\n
A: bConfigurationValue=1\n
A: serial={1}\n
A: product=Pixel 8\n
H: descriptors=1201000200000040D118{2}0001010203010902270001010080320904000003{3}0507058202000200070501020002000705830308000A
)";

std::string deviceFile(int address) { return fmt::format("/dev/bus/usb/001/{:03}", address); }

}  // namespace

UsbfsPhone::UsbfsPhone() {
  // The plus turns the lambda into a plain function pointer, which G_CALLBACK can cast. Returning
  // TRUE tells umockdev that the request has been dealt with.
  const auto onRequest = +[](UMockdevIoctlBase*, UMockdevIoctlClient* client, UsbfsPhone* self) {
    const int error = self->handle(client);
    umockdev_ioctl_client_complete(client, error == 0 ? 0 : -1, error);
    return gboolean(TRUE);
  };
  g_signal_connect(deviceFile_.get(), "handle-ioctl", G_CALLBACK(onRequest), this);
}

UsbfsPhone::~UsbfsPhone() { unplug(); }

void UsbfsPhone::plug(bool asAccessory) {
  {
    const std::scoped_lock lock(mutex_);
    isPlugged_ = true;
    // Replaces whatever the last connection left unread.
    toHost_ = frame(asBytes("hello"));
  }
  // Every plug takes a new address, the first being 2. The handler is attached under that number
  // before the device appears, so a host that opens it at once gets answers.
  const std::string description =
      fmt::format(kDescription, ++address_, kSerial, asAccessory ? "002D" : "E14E",
                  asAccessory ? "FFFF00" : "060101");
  umockdev_testbed_attach_ioctl(testbed_.get(), deviceFile(address_).c_str(), deviceFile_.get(),
                                nullptr);
  if (!umockdev_testbed_add_from_string(testbed_.get(), description.c_str(), nullptr)) {
    throw std::runtime_error("umockdev refused the phone");
  }
}

void UsbfsPhone::unplug() {
  {
    const std::scoped_lock lock(mutex_);
    // A second call ends here, which lets the destructor unplug in any state. Marked requests are
    // finished later by reap().
    if (!std::exchange(isPlugged_, false)) return;
    for (Request& request : requests_) request.isCutOff = true;
  }
  umockdev_testbed_uevent(testbed_.get(), kDevicePath, "remove");
  umockdev_testbed_remove_device(testbed_.get(), kInterfacePath);
  umockdev_testbed_remove_device(testbed_.get(), kDevicePath);
}

void UsbfsPhone::update() {
  std::unique_lock lock(mutex_);
  // The wish is taken under the lock but carried out after its release, because unplug() and
  // plug() lock the same mutex, which is not recursive.
  const auto asAccessory = std::exchange(returnsAsAccessory_, {});
  lock.unlock();
  if (!asAccessory) return;
  unplug();
  plug(*asAccessory);
}

void UsbfsPhone::Request::finish(int status, std::size_t count) {
  urb().status = status;
  urb().actual_length = static_cast<int>(count);
  isDone = true;
}

int UsbfsPhone::handle(UMockdevIoctlClient* client) {
  const std::scoped_lock lock(mutex_);
  UMockdevIoctlData* argument = umockdev_ioctl_client_get_arg(client);
  const auto request = umockdev_ioctl_client_get_request(client);
  // Reaping and discarding must go on working after an unplug, or the host could not get its
  // pending transfers back.
  if (request == USBDEVFS_REAPURBNDELAY) return reap(client, argument);
  if (request == USBDEVFS_DISCARDURB) return discard(argument);
  if (!isPlugged_) return ENODEV;
  switch (request) {
    case USBDEVFS_SUBMITURB:
      return submit(client, argument);
    case USBDEVFS_RESET:
      ++resets;
      returnsAsAccessory_ = false;
      return ENODEV;
    case USBDEVFS_CLAIMINTERFACE:
    case USBDEVFS_RELEASEINTERFACE:
      return 0;
    default:
      return ENOTTY;
  }
}

int UsbfsPhone::submit(UMockdevIoctlClient* client, UMockdevIoctlData* argument) {
  // Resolving follows a pointer into the client's memory: first from the argument to the header,
  // then from the header's buffer field to the bytes. An empty transfer has no bytes to resolve.
  Request& request = requests_.emplace_back(
      client, Data(umockdev_ioctl_data_resolve(argument, 0, sizeof(usbdevfs_urb), nullptr)));
  const auto size = static_cast<std::size_t>(request.urb().buffer_length);
  if (size > 0) {
    request.buffer.reset(umockdev_ioctl_data_resolve(
        request.header.get(), offsetof(usbdevfs_urb, buffer), size, nullptr));
  }
  if (request.urb().type == USBDEVFS_URB_TYPE_CONTROL) {
    control(request);
  } else if (request.urb().endpoint == 0x01) {
    size > 0 ? append(toHost_, {request.buffer->data, size}) : void(++zeroLengthPackets);
    request.finish(0, size);
  }
  // A read is still unfinished here, and reap() fills it once there is data.
  return 0;
}

void UsbfsPhone::control(Request& request) {
  constexpr std::size_t kSetupBytes = 8;
  if (ignoresRequests) return;
  if (stallsRequests) return request.finish(-EPIPE, 0);
  std::uint8_t* setup = request.buffer->data;
  // The data follows the eight setup bytes. The string's terminator serves as the high byte, so
  // the host reads the little-endian number 2.
  if (setup[0] == 0xC0 && setup[1] == 51) std::memcpy(setup + kSetupBytes, "\2", 2);
  if (setup[0] == 0x40 && setup[1] == 53) returnsAsAccessory_ = true;
  request.finish(0, request.urb().buffer_length - kSetupBytes);
}

int UsbfsPhone::reap(UMockdevIoctlClient* client, UMockdevIoctlData* argument) {
  for (auto request = requests_.begin(); request != requests_.end(); ++request) {
    if (request->client != client) continue;
    if (!request->isDone && request->isCutOff) request->finish(-ESHUTDOWN, 0);
    if (!request->isDone && request->urb().endpoint == 0x82 && !toHost_.empty()) {
      // A read takes what fits: of 9 waiting bytes, a buffer of 4 gets 4, and 5 stay for the next
      // read.
      const int count = std::min<int>(toHost_.size(), request->urb().buffer_length);
      std::copy_n(toHost_.begin(), count, request->buffer->data);
      toHost_.erase(toHost_.begin(), toHost_.begin() + count);
      request->finish(babbles ? -EOVERFLOW : 0, count);
    }
    if (!request->isDone) continue;
    const Data result(umockdev_ioctl_data_resolve(argument, 0, sizeof(void*), nullptr));
    umockdev_ioctl_data_set_ptr(result.get(), 0, request->header.get());
    // This releases the header, so its address is handed over first. The iterator is invalid
    // afterwards, hence the immediate return.
    requests_.erase(request);
    return 0;
  }
  return EAGAIN;
}

int UsbfsPhone::discard(UMockdevIoctlData* argument) {
  gulong address = 0;
  std::memcpy(&address, argument->data, sizeof address);
  for (Request& request : requests_) {
    // The argument is the header's address in the client, which is compared and not followed. A
    // discarded request stays listed, as the host still has to reap it.
    if (request.header->client_addr != address || request.isDone) continue;
    request.finish(-ENOENT, 0);
    return 0;
  }
  return EINVAL;
}

}  // namespace tessary
