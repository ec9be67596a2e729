/*
 * Plays the phone's side of the accessory handshake: the bus calls control(), reset() and claim()
 * through the functions that plug() attaches, and a change of mode is a departure followed by a
 * delayed return. Errors reach the host as std::system_error. The mutex is recursive because
 * plug() and reenumerate() call unplug() while they hold it. The counters and the identification
 * survive departures.
 */
#include "support/usb/FakeAndroidPhone.h"

namespace tessary {

namespace {
[[noreturn]] void fail(std::errc error) { throw std::system_error(make_error_code(error)); }
}  // namespace

FakeAndroidPhone::FakeAndroidPhone(FakeUsbBus& bus, QueuePtr queue, Traits traits)
    : bus_(bus), scope_(std::move(queue)), traits_(std::move(traits)) {}

void FakeAndroidPhone::plug(Mode mode) {
  const std::scoped_lock lock(mutex_);
  unplug();
  mode_ = mode;
  UsbDevice device{.vendorID = 0x18D1,
                   .productID = 0x4EE1,
                   .serial = traits_.serial,
                   .productName = traits_.name,
                   .interfaces = {{0, 6, 1, 1, "MTP"}}};
  FakeUsbBus::Firmware firmware{.control = std::bind_front(&FakeAndroidPhone::control, this),
                                .reset = [this] { reset(); },
                                .claim = [this] { claim(); }};
  if (mode == Mode::accessory) {
    device.productID = 0x2D00;
    device.interfaces = traits_.accessoryInterfaces;
    firmware.pipes = std::make_shared<AccessoryStream>(scope_.queue());
    // The app gets its own reference to the stream, as `firmware` is moved from below.
    if (traits_.app) scope_.post(std::bind_front(traits_.app, firmware.pipes));
  }
  entry_ = bus_.attach(std::move(device), std::move(firmware));
}

void FakeAndroidPhone::unplug() {
  const std::scoped_lock lock(mutex_);
  bus_.detach(entry_);
  mode_ = Mode::absent;
  isClaimed_ = false;
  // Outdates any return that reenumerate() has scheduled, so a phone that the test unplugs stays
  // away.
  ++departures_;
}

FakeAndroidPhone::Mode FakeAndroidPhone::mode() const {
  const std::scoped_lock lock(mutex_);
  return mode_;
}

bool FakeAndroidPhone::isClaimed() const {
  const std::scoped_lock lock(mutex_);
  return isClaimed_;
}

int FakeAndroidPhone::versionRequests() const {
  const std::scoped_lock lock(mutex_);
  return versionRequests_;
}

int FakeAndroidPhone::resets() const {
  const std::scoped_lock lock(mutex_);
  return resets_;
}

std::map<int, std::string> FakeAndroidPhone::identification() const {
  const std::scoped_lock lock(mutex_);
  return identification_;
}

std::size_t FakeAndroidPhone::control(UsbControlRequest request, std::span<std::uint8_t> data) {
  const std::scoped_lock lock(mutex_);
  const auto is = [&](int type, int number) {
    return request.requestType == type && request.request == number;
  };
  if (is(0xC0, 51) && data.size() == 2) return answerVersion(data);
  if (is(0x40, 52)) {
    identification_[request.index] = asText(data);
    return data.size();
  }
  if (!is(0x40, 53)) fail(std::errc::broken_pipe);
  // The phone leaves during its own request, so even a start that works ends in no_such_device.
  reenumerate(Mode::accessory);
  fail(std::errc::no_such_device);
}

std::size_t FakeAndroidPhone::answerVersion(std::span<std::uint8_t> data) {
  ++versionRequests_;
  // Copied before the pop. `answers` must not be empty; {stall, version2} stalls once and answers
  // version 2 from then on.
  const Answer answer = traits_.answers.front();
  if (traits_.answers.size() > 1) traits_.answers.pop_front();
  if (answer == Answer::stall) fail(std::errc::broken_pipe);
  if (answer == Answer::silence) fail(std::errc::timed_out);
  data[0] = answer == Answer::version0 ? 0 : 2;
  data[1] = 0;
  return answer == Answer::oneByte ? 1 : 2;
}

void FakeAndroidPhone::reset() {
  const std::scoped_lock lock(mutex_);
  ++resets_;
  if (traits_.ignoresReset) return;
  reenumerate(Mode::normal);
  fail(std::errc::no_such_device);
}

void FakeAndroidPhone::claim() {
  const std::scoped_lock lock(mutex_);
  if (traits_.isClaimedByAnother) fail(std::errc::device_or_resource_busy);
  // Stays set until the phone leaves, as the bus passes no release on.
  isClaimed_ = true;
}

void FakeAndroidPhone::reenumerate(Mode mode) {
  unplug();
  // `departure` is taken after the unplug() above. If that made it 3, a plug() or unplug() in the
  // meantime raises departures_ to 4 and the timer does nothing.
  scope_.postAfter(traits_.reenumerationTime, [this, mode, departure = departures_] {
    const std::scoped_lock lock(mutex_);
    if (departures_ == departure) plug(mode);
  });
}

}  // namespace tessary
