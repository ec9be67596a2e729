#pragma once

#include "platform/Scope.h"
#include "support/usb/FakeUsbBus.h"

namespace tessary {

/// An Android phone on a FakeUsbBus. It answers the accessory protocol's requests, and leaves the
/// bus and returns to enter accessory mode and after a reset. Any thread; it outlives its users,
/// and is destroyed on its queue.
class FakeAndroidPhone {
 public:
  enum class Answer { version2, version0, oneByte, stall, silence };
  enum class Mode { absent, normal, accessory };

  struct Traits {
    std::string serial = "R58M12345";
    std::optional<std::string> name = "Pixel 8";
    /// To the version requests in turn; the last one is repeated.
    std::deque<Answer> answers{Answer::version2};
    Duration reenumerationTime = 300ms;
    bool ignoresReset = false;
    bool isClaimedByAnother = false;
    std::vector<UsbInterface> accessoryInterfaces{
        {0, 255, 255, 0, "Android Accessory Interface", {{0x81, 512}, {0x01, 512}}}};
    /// Opened on the phone's queue each time it has entered accessory mode.
    std::function<void(AccessoryStreamPtr)> app;
  };

  /// It starts unplugged. `queue` gives it its time.
  FakeAndroidPhone(FakeUsbBus& bus, QueuePtr queue, Traits traits);
  ~FakeAndroidPhone() { unplug(); }

  void plug(Mode mode = Mode::normal);
  void unplug();

  Mode mode() const;
  bool isClaimed() const;
  int versionRequests() const;
  int resets() const;
  /// By index, each with its terminating zero.
  std::map<int, std::string> identification() const;

 private:
  std::size_t control(UsbControlRequest request, std::span<std::uint8_t> data);
  std::size_t answerVersion(std::span<std::uint8_t> data);
  void reset();
  void claim();
  void reenumerate(Mode mode);

  FakeUsbBus& bus_;
  LocalScope scope_;
  mutable std::recursive_mutex mutex_;
  Traits traits_;
  Mode mode_ = Mode::absent;
  UsbEntry entry_ = 0;
  int departures_ = 0;
  bool isClaimed_ = false;
  int versionRequests_ = 0;
  int resets_ = 0;
  std::map<int, std::string> identification_;
};

}  // namespace tessary
