#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "linux/usb/LibusbDevice.h"

namespace tessary {

std::error_code libusbError(int result);
/// Gives back a result that is not negative, and throws std::system_error for one that is.
int checkLibusb(int result);

/// libusb, and the thread on which it finishes transfers and notices devices. Any thread.
class LibusbContext {
 public:
  /// Throws std::system_error.
  LibusbContext();
  ~LibusbContext();

  std::vector<LibusbDevice> devices() const;

  /// Calls `onChange`, which must not block, whenever a device comes or goes.
  void addObserver(const void* key, Job onChange);
  /// Once this returns, the observer is not running.
  void removeObserver(const void* key);

 private:
  void notify();

  std::mutex mutex_;
  std::map<const void*, Job> observers_;
  Owned<libusb_context, libusb_exit> context_;
  std::atomic<bool> stopped_ = false;
  std::thread thread_;
};

}  // namespace tessary
