/*
 * Defines libevdev's uinput functions for the tests and routes their calls to the one living fake.
 * Creating a device records its keys and axes; after that each event is added to a text that
 * becomes one entry in the list of reports. Without a living fake, creating and writing return
 * negative error codes.
 */
#include "linux/x11/FakeUinput.h"

#include <fmt/core.h>
#include <libevdev/libevdev-uinput.h>

#include <cerrno>
#include <utility>

namespace {
tessary::FakeUinput* kernel = nullptr;
}

tessary::FakeUinput::FakeUinput() { kernel = this; }
tessary::FakeUinput::~FakeUinput() { kernel = nullptr; }

// The linker prefers these to the shared library's.

int libevdev_uinput_create_from_device(const libevdev* model, int, libevdev_uinput** device) {
  if (!kernel) return -EACCES;
  for (const unsigned type : {EV_KEY, EV_ABS}) {
    for (int code = 0; code <= libevdev_event_type_get_max(type); ++code) {
      if (!libevdev_has_event_code(model, type, code)) continue;
      kernel->capabilities[libevdev_event_code_get_name(type, code)] =
          type == EV_ABS ? libevdev_get_abs_maximum(model, code) : 1;
    }
  }
  *device = reinterpret_cast<libevdev_uinput*>(kernel);
  return 0;
}

int libevdev_uinput_write_event(const libevdev_uinput*, unsigned type, unsigned code, int value) {
  if (!kernel) return -ENODEV;
  std::string& report = kernel->unfinishedReport;
  // EV_SYN ends a report: its text moves to the list, and the exchange leaves an empty text for
  // the next one.
  if (type == EV_SYN) {
    kernel->reports.push_back(std::exchange(report, {}));
  } else {
    report += fmt::format("{}{}={}", report.empty() ? "" : " ",
                          libevdev_event_code_get_name(type, code), value);
  }
  return 0;
}

// The handle is the fake itself, which its test owns, so nothing is freed here.
void libevdev_uinput_destroy(libevdev_uinput*) {}
