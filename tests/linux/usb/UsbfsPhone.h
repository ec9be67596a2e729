#pragma once

#include <linux/usbdevice_fs.h>
#include <umockdev.h>

#include <atomic>
#include <list>
#include <mutex>
#include <optional>

#include "platform/Bytes.h"
#include "platform/Owned.h"

namespace tessary {

/// An Android phone as the kernel would show it to libusb: sysfs, udev events and the requests of
/// its device file, all under umockdev. Its app says "hello" and then echoes what it is sent.
class UsbfsPhone {
 public:
  static constexpr const char* kSerial = "R58M12345";

  UsbfsPhone();
  ~UsbfsPhone();

  void plug(bool asAccessory);
  void unplug();
  /// Re-enumerates if the host has asked for that. On the test's thread, like the two above.
  void update();

  std::atomic<bool> stallsRequests = false;
  std::atomic<bool> ignoresRequests = false;
  /// Its reads to the host then bring their bytes along with an overflow.
  std::atomic<bool> babbles = false;
  std::atomic<int> zeroLengthPackets = 0;
  std::atomic<int> resets = 0;

 private:
  using Data = Owned<UMockdevIoctlData, umockdev_ioctl_data_unref>;

  struct Request {
    UMockdevIoctlClient* client;
    Data header;
    Data buffer;
    bool isDone = false;
    /// Set on the test's thread, which must leave the data to umockdev's.
    bool isCutOff = false;

    usbdevfs_urb& urb() const { return *reinterpret_cast<usbdevfs_urb*>(header->data); }
    void finish(int status, std::size_t count);
  };

  /// These give an errno, or 0.
  int handle(UMockdevIoctlClient* client);
  int submit(UMockdevIoctlClient* client, UMockdevIoctlData* argument);
  int reap(UMockdevIoctlClient* client, UMockdevIoctlData* argument);
  int discard(UMockdevIoctlData* argument);
  void control(Request& request);

  std::mutex mutex_;
  std::list<Request> requests_;
  Bytes toHost_;
  bool isPlugged_ = false;
  std::optional<bool> returnsAsAccessory_;
  int address_ = 1;
  Owned<UMockdevIoctlBase, g_object_unref> deviceFile_{umockdev_ioctl_base_new()};
  Owned<UMockdevTestbed, g_object_unref> testbed_{umockdev_testbed_new()};
};

}  // namespace tessary
