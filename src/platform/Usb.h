#pragma once

#include <optional>
#include <system_error>

#include "platform/Bytes.h"
#include "platform/Queue.h"

namespace tessary {

/// Names one appearance of a device on the bus. A device that re-enumerates gets a new one.
using UsbEntry = std::uint64_t;

struct UsbPipe {
  std::uint8_t address = 0;
  std::size_t maxPacketBytes = 0;

  bool isIn() const { return (address & 0x80) != 0; }
};

struct UsbInterface {
  int number = 0;
  int interfaceClass = 0;
  int subclass = 0;
  int protocol = 0;
  std::optional<std::string> name{};
  std::vector<UsbPipe> bulkPipes{};
};

struct UsbDevice {
  UsbEntry entry = 0;
  int vendorID = 0;
  int productID = 0;
  int deviceClass = 0;
  std::optional<std::string> serial;
  std::optional<std::string> productName;
  /// Those of the active configuration; none before the device is configured.
  std::vector<UsbInterface> interfaces;
};

struct UsbControlRequest {
  std::uint8_t requestType = 0;
  std::uint8_t request = 0;
  std::uint16_t value = 0;
  std::uint16_t index = 0;
};

/// An open device, for one thread at a time. Every call but transfer() blocks. Failures are
/// std::system_error; a stall is `std::errc::broken_pipe`, an unplugged device `no_such_device`.
class UsbHandle : public Interface {
 public:
  /// Runs on any thread and must not call the handle. Some bytes may come before an error.
  using TransferHandler = std::function<void(std::size_t transferred, std::error_code)>;

  /// Sends `data` or fills it, as the request's type says, and gives the number of bytes.
  virtual std::size_t control(UsbControlRequest request, std::span<std::uint8_t> data,
                              Duration timeout) = 0;
  virtual void reset() = 0;

  virtual void claim(int interfaceNumber) = 0;
  /// Starts a bulk transfer without a time-out. `buffer` must last until `handler` has run.
  virtual void transfer(UsbPipe pipe, std::span<std::uint8_t> buffer, TransferHandler handler) = 0;
  /// Aborts the pending transfers, waits for their handlers and gives the claimed interface back.
  /// Never fails. Destroying the handle does the same.
  virtual void release() = 0;
};

/// The machine's USB devices. Any thread.
class UsbBus : public Interface {
 public:
  /// Blocks. Empty when the system cannot say.
  virtual std::vector<UsbDevice> devices() = 0;
  /// Blocks, and throws std::system_error.
  virtual std::unique_ptr<UsbHandle> open(UsbEntry entry) = 0;
  /// Reports the devices that are there, then every arrival and departure. The result belongs to
  /// `queue`. Throws std::system_error.
  virtual std::unique_ptr<Activity> watch(QueuePtr queue, std::function<void(UsbDevice)> onAttached,
                                          std::function<void(UsbEntry)> onDetached) = 0;
};

}  // namespace tessary
