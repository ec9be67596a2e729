/*
 * Changes a window's task bar entry by sending a _NET_WM_STATE client message to the root window.
 * The atoms are looked up on each call over Qt's own X connection.
 */
#include "linux/desktop/TaskBar.h"

#include <QGuiApplication>
#include <QWindow>

#include "linux/x11/XConnection.h"

namespace tessary {

namespace {

xcb_atom_t atom(xcb_connection_t* x, std::string_view name) {
  // Waits for the server's answer. A failed lookup gives XCB_NONE.
  const XcbPtr<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, name.size(), name.data()), nullptr));
  return reply ? reply->atom : XCB_NONE;
}

}  // namespace

void setListedInTaskBar(QWindow& window, bool isListed) {
  // Null when Qt does not run on X11, and then the call does nothing.
  const auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  // Qt's own connection, so that the request arrives after the one that shows the window.
  xcb_connection_t* x = native ? native->connection() : nullptr;
  if (!x) return;
  constexpr std::uint32_t kRemove = 0;
  constexpr std::uint32_t kAdd = 1;
  constexpr std::uint32_t kFromApplication = 1;
  // The state says "skip", so the sense is reversed: listing the window removes it, hiding the
  // entry adds it.
  const xcb_client_message_event_t request{
      .response_type = XCB_CLIENT_MESSAGE,
      .format = 32,
      .window = static_cast<xcb_window_t>(window.winId()),
      .type = atom(x, "_NET_WM_STATE"),
      .data = {.data32 = {isListed ? kRemove : kAdd, atom(x, "_NET_WM_STATE_SKIP_TASKBAR"),
                          XCB_NONE, kFromApplication, 0}}};
  // The window manager listens on the root window with these masks, so the event goes there and
  // names the window inside.
  xcb_send_event(x, 0, xcb_setup_roots_iterator(xcb_get_setup(x)).data->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&request));
  // xcb only queues the event; without this it could wait for some later request.
  xcb_flush(x);
}

}  // namespace tessary
