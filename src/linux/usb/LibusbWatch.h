#pragma once

#include "linux/usb/LibusbContext.h"
#include "platform/Scope.h"
#include "platform/ThreadQueue.h"

namespace tessary {

/// Reports the devices that come and go. Describing one can block, so that has its own thread.
class LibusbWatch final : public Activity {
 public:
  LibusbWatch(std::shared_ptr<LibusbContext> context, QueuePtr queue,
              std::function<void(UsbDevice)> onAttached, std::function<void(UsbEntry)> onDetached);
  ~LibusbWatch() override;

 private:
  struct Known {
    Instant firstSeen;
    bool isReported = false;
  };

  void scan();
  void reportWhenConfigured(const LibusbDevice& device, Known& known);

  std::shared_ptr<LibusbContext> context_;
  LocalScope reportScope_;
  std::function<void(UsbDevice)> onAttached_;
  std::function<void(UsbEntry)> onDetached_;
  /// These two belong to the scanner.
  std::map<UsbEntry, Known> known_;
  Instant nextLook_;
  /// Last, so that it has ended before the rest goes.
  ThreadQueue scanner_{"usb.watch"};
};

}  // namespace tessary
