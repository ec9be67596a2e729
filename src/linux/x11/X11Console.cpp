/*
 * Each query has a default for when no answer comes: on the console, not locked, not asleep.
 */
#include "linux/x11/X11Console.h"

#include <xcb/dpms.h>

#include "linux/logind/LoginSession.h"

namespace tessary {

bool X11Console::isOnConsole() { return LoginSession::isActive().value_or(true); }

bool X11Console::isScreenLocked() { return LoginSession::isLocked().value_or(false); }

bool X11Console::isMainDisplayAsleep() {
  if (!x_.has(xcb_dpms_id)) return false;
  const auto power = x_.reply(xcb_dpms_info_reply, x_.send(xcb_dpms_info));
  // A reduced power level counts only while DPMS is enabled.
  return power && power->state && power->power_level != XCB_DPMS_DPMS_MODE_ON;
}

}  // namespace tessary
