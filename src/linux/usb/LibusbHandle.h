/*
 * Declares an open USB device whose unfinished transfers are kept in a map shared, under a mutex,
 * with libusb's thread.
 */
#pragma once

#include <condition_variable>

#include "linux/usb/LibusbContext.h"

namespace tessary {

class LibusbHandle final : public UsbHandle {
 public:
  /// Throws std::system_error.
  LibusbHandle(std::shared_ptr<LibusbContext> context, const LibusbDevice& device);
  // Pending transfers point to this object, so they must end before its members go.
  ~LibusbHandle() override { release(); }

  std::size_t control(UsbControlRequest request, std::span<std::uint8_t> data,
                      Duration timeout) override;
  void reset() override;
  void claim(int interfaceNumber) override;
  void transfer(UsbPipe pipe, std::span<std::uint8_t> buffer, TransferHandler handler) override;
  void release() override;

 private:
  struct Pending {
    Owned<libusb_transfer, libusb_free_transfer> transfer;
    TransferHandler handler;
  };

  void finished(libusb_transfer* transfer);

  // Declared before handle_ and so destroyed after it: the device must be closed while libusb
  // still runs.
  std::shared_ptr<LibusbContext> context_;
  Owned<libusb_device_handle, libusb_close> handle_;
  std::optional<int> claimed_;
  std::mutex mutex_;
  std::condition_variable transferFinished_;
  // Keyed by the pointer that libusb hands to the callback.
  std::map<libusb_transfer*, Pending> pending_;
};

}  // namespace tessary
