#include "linux/logind/LoginSession.h"

#include <systemd/sd-bus.h>

#include <chrono>

#include "platform/Owned.h"

namespace tessary::LoginSession {

namespace {

constexpr std::chrono::microseconds kReplyTimeout = std::chrono::seconds(1);

/// Asked seldom, so each question has its own connection and a restarted bus does no harm.
std::optional<bool> readFlag(const char* property) {
  sd_bus* opened = nullptr;
  if (sd_bus_open_system(&opened) < 0) return std::nullopt;
  const Owned<sd_bus, sd_bus_close_unref> bus(opened);
  sd_bus_set_method_call_timeout(bus.get(), kReplyTimeout.count());
  int value = 0;
  // "auto" is the caller's session or, for a program started as a user service, the graphical one.
  if (sd_bus_get_property_trivial(
          bus.get(), "org.freedesktop.login1", "/org/freedesktop/login1/session/auto",
          "org.freedesktop.login1.Session", property, nullptr, SD_BUS_TYPE_BOOLEAN, &value) < 0) {
    return std::nullopt;
  }
  return value != 0;
}

}  // namespace

std::optional<bool> isActive() { return readFlag("Active"); }
std::optional<bool> isLocked() { return readFlag("LockedHint"); }

}  // namespace tessary::LoginSession
