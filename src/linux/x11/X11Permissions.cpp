/*
 * Works out in the constructor what stands in the way of capture and of input, and answers every
 * later call from that. A request runs the same check as a query and drops the answer, so its one
 * possible effect is the log line.
 */
#include "linux/x11/X11Permissions.h"

#include <xcb/xtest.h>

#include "base/log/Log.h"
#include "linux/x11/ScreenGrabber.h"

namespace tessary {

namespace {

/// Newer versions have an extension for this; older ones name their outputs so.
bool isXwayland(const XConnection& x, const ScreenLayout& layout) {
  constexpr std::string_view kName = "XWAYLAND";
  const auto extension =
      x.reply(xcb_query_extension_reply, x.send(xcb_query_extension, kName.size(), kName.data()));
  return (extension && extension->present) ||
         std::ranges::any_of(layout.outputs,
                             [&](const auto& output) { return output.name.starts_with(kName); });
}

}  // namespace

X11Permissions::X11Permissions(const XConnection& x, const ScreenLayout& layout,
                               bool isWaylandSession)
    : x_(x) {
  // Wayland rules out both grants whatever extensions the server offers, so the separate checks
  // below are skipped.
  if (isWaylandSession || isXwayland(x, layout)) {
    capture_.obstacle = input_.obstacle =
        "this is a Wayland session — log out and choose an X11 (Xorg) session";
    return;
  }
  capture_.obstacle = ScreenGrabber::obstacle(x);
  if (!x.has(xcb_test_id)) input_.obstacle = "the X server lacks the XTEST extension";
}

bool X11Permissions::holds(Grant& grant) const {
  // Even without an obstacle the answer turns false once the connection is lost, and that case is
  // not logged.
  if (!grant.obstacle) return !x_.isLost();
  std::call_once(grant.explained,
                 [&] { Log::info("{} is not possible: {}", grant.name, *grant.obstacle); });
  return false;
}

}  // namespace tessary
