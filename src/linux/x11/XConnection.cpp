/*
 * Opens an XCB connection and wraps its requests, replies, extension checks and waiting. The
 * constructor either leaves a working connection or throws; a later loss shows through isLost(),
 * null replies and empty results. Replies and errors from XCB are freed by the XcbPtr that holds
 * them.
 */
#include "linux/x11/XConnection.h"

#include <fmt/core.h>
#include <poll.h>
#include <sys/socket.h>

#include <csignal>
#include <mutex>
#include <stdexcept>

namespace tessary {

namespace {

// The protocol counts property lengths in words of four bytes, so this allows 4 MiB; a longer
// value is cut there.
constexpr std::uint32_t kLongestPropertyWords = 1 << 20;

std::string orDefault(std::string displayName) {
  if (!displayName.empty()) return displayName;
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) throw std::runtime_error("there is no X display: DISPLAY is not set");
  return name;
}

xcb_connection_t* connectTo(const std::string& displayName, int& screenNumber) {
  // The library that finds the authority file builds its name in a static buffer.
  static std::mutex mutex;
  const std::scoped_lock lock(mutex);
  return xcb_connect(displayName.c_str(), &screenNumber);
}

}  // namespace

XConnection::XConnection(std::string displayName)
    : displayName_(orDefault(std::move(displayName))) {
  // XCB writes without MSG_NOSIGNAL, so a server that has gone would end the process.
  std::signal(SIGPIPE, SIG_IGN);

  int screenNumber = 0;
  connection_.reset(connectTo(displayName_, screenNumber));
  // xcb_connect gives a connection object even when it fails, so the error state has to be asked
  // for.
  if (isLost()) {
    throw std::runtime_error(fmt::format("cannot connect to the X display {}", displayName_));
  }
  auto screens = xcb_setup_roots_iterator(xcb_get_setup(get()));
  // The iterator starts at screen 0: for the display ":0.1" the number is 1 and it moves on once.
  for (; screenNumber > 0; --screenNumber) xcb_screen_next(&screens);
  screen_ = *screens.data;
  socket_ = xcb_get_file_descriptor(get());
}

bool XConnection::has(xcb_extension_t& extension) const {
  const auto* data = xcb_get_extension_data(get(), &extension);
  return data && data->present;
}

bool XConnection::isEvent(const xcb_generic_event_t& event, xcb_extension_t& extension,
                          int number) const {
  const auto* data = xcb_get_extension_data(get(), &extension);
  // The server assigns each extension its first event code at run time. With a first code of 87,
  // the extension's event 1 arrives as type 88.
  return data && data->present && typeOf(event) == data->first_event + number;
}

bool XConnection::succeeds(xcb_void_cookie_t cookie) const {
  const XcbPtr<xcb_generic_error_t> error(xcb_request_check(get(), cookie));
  // A null error alone proves nothing, since a lost connection gives null too.
  return !error && !isLost();
}

// The server handles one client's requests in order, so the reply to this cheap one shows that the
// earlier ones are done.
void XConnection::sync() const { reply(xcb_get_input_focus_reply, send(xcb_get_input_focus)); }

xcb_atom_t XConnection::atom(std::string_view name) const {
  // The false lets the server create a missing atom, so XCB_NONE means that the request failed.
  const auto interned =
      reply(xcb_intern_atom_reply, send(xcb_intern_atom, false, name.size(), name.data()));
  return interned ? interned->atom : XCB_NONE;
}

std::string XConnection::rootProperty(xcb_atom_t property) const {
  const auto value =
      reply(xcb_get_property_reply, send(xcb_get_property, false, root(), property,
                                         XCB_GET_PROPERTY_TYPE_ANY, 0, kLongestPropertyWords));
  if (!value) return {};
  return {static_cast<const char*>(xcb_get_property_value(value.get())),
          static_cast<std::size_t>(xcb_get_property_value_length(value.get()))};
}

void XConnection::waitForInput(std::optional<Duration> limit) const {
  pollfd input{.fd = socket_, .events = POLLIN};
  // A negative limit becomes zero and returns at once. 2.5 seconds split into 2 s and 500000000
  // ns; no limit at all passes a null timeout, which waits without end.
  const std::chrono::nanoseconds wait = std::max(limit.value_or(0s), Duration::zero());
  const timespec timeout{.tv_sec = wait / 1s, .tv_nsec = (wait % 1s).count()};
  ppoll(&input, 1, limit ? &timeout : nullptr, nullptr);
}

// The descriptor stays open until the connection is freed, so its number cannot pass to another
// file while a thread still polls it.
void XConnection::interrupt() const { shutdown(socket_, SHUT_RDWR); }

}  // namespace tessary
