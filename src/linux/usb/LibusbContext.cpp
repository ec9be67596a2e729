/*
 * Runs libusb's event loop on a thread of its own and passes hotplug events on to observers.
 * Transfer callbacks run on that thread too, so neither they nor observers may hold it up. The
 * other functions turn libusb's negative results into standard error codes.
 */
#include "linux/usb/LibusbContext.h"

namespace tessary {

std::error_code libusbError(int result) {
  using enum std::errc;
  static const std::map<int, std::errc> kMeanings{
      {LIBUSB_ERROR_ACCESS, permission_denied}, {LIBUSB_ERROR_NO_DEVICE, no_such_device},
      {LIBUSB_ERROR_NOT_FOUND, no_such_device}, {LIBUSB_ERROR_BUSY, device_or_resource_busy},
      {LIBUSB_ERROR_TIMEOUT, timed_out},        {LIBUSB_ERROR_PIPE, broken_pipe},
      {LIBUSB_ERROR_NO_MEM, not_enough_memory}, {LIBUSB_ERROR_NOT_SUPPORTED, not_supported},
  };
  const auto meaning = kMeanings.find(result);
  // Codes without a meaning of their own, such as LIBUSB_ERROR_OVERFLOW, become io_error.
  return make_error_code(meaning == kMeanings.end() ? io_error : meaning->second);
}

int checkLibusb(int result) {
  if (result < 0) throw std::system_error(libusbError(result));
  return result;
}

LibusbContext::LibusbContext() {
  libusb_context* context = nullptr;
  checkLibusb(libusb_init(&context));
  // Owned from here on, so that libusb is shut down if the registration below throws.
  context_.reset(context);

  const auto onHotplug = [](libusb_context*, libusb_device*, libusb_hotplug_event, void* self) {
    static_cast<LibusbContext*>(self)->notify();
    // Any other value would end the registration.
    return 0;
  };
  constexpr int kAny = LIBUSB_HOTPLUG_MATCH_ANY;
  // Without the enumerate flag, devices already present cause no call; an observer has to list
  // them itself.
  checkLibusb(libusb_hotplug_register_callback(
      context, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT, 0, kAny,
      kAny, kAny, onHotplug, this, nullptr));

  // Started last, when nothing after it can throw: destroying a thread that was not joined ends
  // the program.
  thread_ = std::thread([this] {
    pthread_setname_np(pthread_self(), "usb");
    while (!stopped_) libusb_handle_events(context_.get());
  });
}

LibusbContext::~LibusbContext() {
  // The flag must be set before the wake-up, or the thread could find it unset and go back to
  // waiting. Joining comes before the members go, as the loop uses context_.
  stopped_ = true;
  libusb_interrupt_event_handler(context_.get());
  thread_.join();
}

std::vector<LibusbDevice> LibusbContext::devices() const {
  libusb_device** list = nullptr;
  const ssize_t count = libusb_get_device_list(context_.get(), &list);
  if (count < 0) return {};
  // Each LibusbDevice takes a reference of its own, so the list can give up its references below.
  std::vector<LibusbDevice> found(list, list + count);
  libusb_free_device_list(list, 1);
  return found;
}

void LibusbContext::addObserver(const void* key, Job onChange) {
  const std::scoped_lock lock(mutex_);
  observers_[key] = std::move(onChange);
}

void LibusbContext::removeObserver(const void* key) {
  const std::scoped_lock lock(mutex_);
  observers_.erase(key);
}

void LibusbContext::notify() {
  // Held while the observers run, which is what makes removeObserver() wait for them. An observer
  // must therefore not add or remove observers itself.
  const std::scoped_lock lock(mutex_);
  for (const auto& [key, onChange] : observers_) onChange();
}

}  // namespace tessary
