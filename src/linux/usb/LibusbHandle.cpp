/*
 * Carries out control requests while the caller waits, and bulk transfers in the background. A
 * transfer stays in pending_ from its submission until finished() has run its handler on libusb's
 * thread. release() cancels what is pending and waits for pending_ to empty, so it must not be
 * called on that thread.
 */
#include "linux/usb/LibusbHandle.h"

#include <limits>
#include <utility>

namespace tessary {

namespace {

// Cancelling has its own code, so a handler can tell release() from a failure of the device.
std::error_code errorOf(libusb_transfer_status status) {
  switch (status) {
    case LIBUSB_TRANSFER_COMPLETED:
      return {};
    case LIBUSB_TRANSFER_CANCELLED:
      return make_error_code(std::errc::operation_canceled);
    case LIBUSB_TRANSFER_STALL:
      return libusbError(LIBUSB_ERROR_PIPE);
    case LIBUSB_TRANSFER_NO_DEVICE:
      return libusbError(LIBUSB_ERROR_NO_DEVICE);
    default:
      return libusbError(LIBUSB_ERROR_IO);
  }
}

}  // namespace

LibusbHandle::LibusbHandle(std::shared_ptr<LibusbContext> context, const LibusbDevice& device)
    : context_(std::move(context)) {
  libusb_device_handle* handle = nullptr;
  checkLibusb(libusb_open(device.get(), &handle));
  handle_.reset(handle);
}

std::size_t LibusbHandle::control(UsbControlRequest request, std::span<std::uint8_t> data,
                                  Duration timeout) {
  // The request's length field has 16 bits: 65536 would arrive as 0.
  if (data.size() > std::numeric_limits<std::uint16_t>::max()) {
    throw std::system_error(make_error_code(std::errc::message_size));
  }
  // Gives the number of bytes moved. libusb counts the timeout in whole milliseconds.
  return checkLibusb(libusb_control_transfer(handle_.get(), request.requestType, request.request,
                                             request.value, request.index, data.data(), data.size(),
                                             timeout / 1ms));
}

void LibusbHandle::reset() { checkLibusb(libusb_reset_device(handle_.get())); }

void LibusbHandle::claim(int interfaceNumber) {
  checkLibusb(libusb_claim_interface(handle_.get(), interfaceNumber));
  // Set only after success, so that release() gives back only an interface that was claimed.
  claimed_ = interfaceNumber;
}

// The buffer is used in place and must last until the handler has been called.
void LibusbHandle::transfer(UsbPipe pipe, std::span<std::uint8_t> buffer, TransferHandler handler) {
  Owned<libusb_transfer, libusb_free_transfer> owned(libusb_alloc_transfer(0));
  libusb_transfer* transfer = owned.get();
  if (!transfer) return handler(0, libusbError(LIBUSB_ERROR_NO_MEM));
  libusb_fill_bulk_transfer(
      transfer, handle_.get(), pipe.address, buffer.data(), static_cast<int>(buffer.size()),
      [](libusb_transfer* done) { static_cast<LibusbHandle*>(done->user_data)->finished(done); },
      this, 0);

  // Held until the transfer is in pending_, because it may complete at once and finished() looks
  // it up there. A handler called under this lock must not call transfer() or release().
  const std::scoped_lock lock(mutex_);
  const int result = libusb_submit_transfer(transfer);
  if (result != LIBUSB_SUCCESS) return handler(0, libusbError(result));
  pending_.try_emplace(transfer, std::move(owned), std::move(handler));
}

void LibusbHandle::release() {
  std::unique_lock lock(mutex_);
  // Cancelling only asks: each transfer still ends through finished(), which can take the lock
  // while the wait below lets go of it.
  for (const auto& [transfer, pending] : pending_) libusb_cancel_transfer(transfer);
  transferFinished_.wait(lock, [this] { return pending_.empty(); });
  // Clears the number as well, so a second release(), such as the destructor's, does not give the
  // interface back twice.
  if (const auto number = std::exchange(claimed_, {}))
    libusb_release_interface(handle_.get(), *number);
}

void LibusbHandle::finished(libusb_transfer* transfer) {
  // All under the lock: release() may return, and this handle go, the moment it is let go of.
  const std::scoped_lock lock(mutex_);
  // The handler runs before the entry goes, so release() cannot return while it is still using its
  // buffer.
  pending_.at(transfer).handler(transfer->actual_length, errorOf(transfer->status));
  pending_.erase(transfer);
  transferFinished_.notify_all();
}

}  // namespace tessary
