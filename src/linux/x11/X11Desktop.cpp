/*
 * Builds the services of one X display around a shared connection and a shared X11Displays, and
 * hands them out by reference, so they are valid only as long as the desktop.
 */
#include "linux/x11/X11Desktop.h"

#include "linux/x11/EventThread.h"
#include "linux/x11/X11Console.h"
#include "linux/x11/X11InputEvents.h"
#include "linux/x11/X11Permissions.h"
#include "linux/x11/X11ScreenCapture.h"

namespace tessary {

namespace {

bool isWaylandSession() {
  // The variable describes the session we run in, so it is consulted only when no display was
  // named.
  const char* type = std::getenv("XDG_SESSION_TYPE");
  return type && std::string_view(type) == "wayland";
}

}  // namespace

// Members are built in the order of their declaration: `displays` needs `x`, and `permissions`
// already reads the layout from `displays`. Moving one up would use another before it exists.
struct X11Desktop::Services {
  explicit Services(const std::string& displayName)
      : x(std::make_shared<XConnection>(displayName)),
        permissions(*x, *displays->layout(), displayName.empty() && isWaylandSession()) {}

  std::shared_ptr<const XConnection> x;
  std::shared_ptr<X11Displays> displays = std::make_shared<X11Displays>(x);
  X11Permissions permissions;
  X11ScreenCapture screenCapture{*x, displays};
  X11Console console{*x};
  X11Pointer pointer{*x, *displays};
  EventThread events{*x, *displays, pointer};
  /// After `events`, so that it can still let go of a button when it is destroyed.
  X11InputEvents inputEvents{*x, *displays};
};

X11Desktop::X11Desktop(const std::string& displayName)
    : services_(std::make_unique<Services>(displayName)) {}

// Handles share X11Displays and may outlive the desktop, so the outputs are released here and not
// left to its destructor.
X11Desktop::~X11Desktop() { removeSoftwareDisplays(); }

void X11Desktop::removeSoftwareDisplays() { services_->displays->releaseAll(); }

Displays& X11Desktop::displays() { return *services_->displays; }
ScreenCapture& X11Desktop::screenCapture() { return services_->screenCapture; }
Pointer& X11Desktop::pointer() { return services_->pointer; }
InputEvents& X11Desktop::inputEvents() { return services_->inputEvents; }
Permissions& X11Desktop::permissions() { return services_->permissions; }
Console& X11Desktop::console() { return services_->console; }

}  // namespace tessary
