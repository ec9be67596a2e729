#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/Clock.h"

namespace tessary {

struct XcbFree {
  void operator()(void* memory) const { std::free(memory); }
  void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

template <class T>
using XcbPtr = std::unique_ptr<T, XcbFree>;
using XEvent = XcbPtr<xcb_generic_event_t>;

/// The event's type, whether the server or another client sent it.
inline int typeOf(const xcb_generic_event_t& event) { return event.response_type & 0x7F; }

/// A list inside a reply, from the pair of functions that XCB has for it.
template <class Item, class Reply>
std::span<const Item> listOf(const Reply& reply, Item* (*items)(const Reply*),
                             int (*length)(const Reply*)) {
  return {items(&reply), static_cast<std::size_t>(length(&reply))};
}

/// One connection to an X server. Any thread. Once it is lost, requests do nothing and replies are
/// null.
class XConnection {
 public:
  /// An empty name means $DISPLAY. Throws std::runtime_error.
  explicit XConnection(std::string displayName);

  xcb_connection_t* get() const { return connection_.get(); }
  const std::string& displayName() const { return displayName_; }
  /// As it was when the connection was made.
  const xcb_screen_t& screen() const { return screen_; }
  xcb_window_t root() const { return screen_.root; }
  bool isLost() const { return xcb_connection_has_error(get()) != 0; }

  /// Ask first: XCB closes a connection that uses an extension which the server lacks.
  bool has(xcb_extension_t& extension) const;
  /// Whether `event` is the one that `extension` knows by `number`.
  bool isEvent(const xcb_generic_event_t& event, xcb_extension_t& extension, int number) const;

  /// Sends a request that has a reply, or that `reply` or `succeeds` will wait for later.
  template <class Request, class... Arguments>
  auto send(Request request, Arguments... arguments) const {
    return request(get(), arguments...);
  }
  /// Waits for a reply; null after an error.
  template <class Reply, class Cookie>
  XcbPtr<Reply> reply(Reply* (*read)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
                      Cookie cookie) const {
    return XcbPtr<Reply>(read(get(), cookie, nullptr));
  }
  /// Waits for the outcome of a checked request.
  bool succeeds(xcb_void_cookie_t cookie) const;
  void flush() const { xcb_flush(get()); }
  /// Waits until the server has carried out every request so far.
  void sync() const;

  xcb_atom_t atom(std::string_view name) const;
  /// The bytes of a property of the root window; empty when there is none.
  std::string rootProperty(xcb_atom_t property) const;

  /// Null when none has arrived.
  XEvent nextEvent() const { return XEvent(xcb_poll_for_event(get())); }
  /// Sleeps until the server sends something. For a connection that one thread uses, once
  /// nextEvent() has given null.
  void waitForInput(std::optional<Duration> limit) const;
  /// Loses the connection on purpose, which wakes every thread that waits on it.
  void interrupt() const;

 private:
  std::string displayName_;
  XcbPtr<xcb_connection_t> connection_;
  xcb_screen_t screen_{};
  int socket_ = -1;
};

/// Keeps other clients waiting, so that they never see a change half made.
class ServerGrab {
 public:
  explicit ServerGrab(const XConnection& x) : x_(x) { xcb_grab_server(x_.get()); }
  ServerGrab(const ServerGrab&) = delete;
  ServerGrab& operator=(const ServerGrab&) = delete;
  ~ServerGrab() {
    xcb_ungrab_server(x_.get());
    x_.sync();
  }

 private:
  const XConnection& x_;
};

}  // namespace tessary
