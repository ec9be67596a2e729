/*
 * A thread collects monitor layouts for seen() to fetch. seen() sends a numbered question through
 * the X server, so that it reaches the thread behind the RandR events already sent, and waits for
 * the number to come back. mutex_ guards the numbers and the layouts; the thread talks to X
 * without holding it.
 */
#include "support/x11/MonitorWatcher.h"

#include <fmt/format.h>
#include <xcb/randr.h>

#include <utility>

#include "linux/x11/ScreenLayout.h"

namespace tessary {

MonitorWatcher::MonitorWatcher(const XServer& server) : x_(server.name()) {
  if (!ScreenLayout::speaks(x_, 5)) throw std::runtime_error("the X server lacks RandR 1.5");
  x_.send(xcb_randr_select_input, x_.root(),
          XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
              XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE | XCB_RANDR_NOTIFY_MASK_OUTPUT_PROPERTY);
  // Questions come as events to a window of its own, behind everything that X sent before them.
  mailbox_ = xcb_generate_id(x_.get());
  x_.send(xcb_create_window, 0, mailbox_, x_.root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
          XCB_COPY_FROM_PARENT, 0, nullptr);
  // The round trip puts the event selection in force before the constructor returns, so changes
  // made after it are noticed.
  x_.sync();
  thread_ = std::thread([this] { run(); });
}

MonitorWatcher::~MonitorWatcher() {
  // run() ends only when its wait yields no event, so this has to come before join().
  x_.interrupt();
  thread_.join();
}

std::vector<std::vector<std::string>> MonitorWatcher::seen() {
  std::unique_lock lock(mutex_);
  // Starts at 1, which leaves 0 to mean "no question" in run().
  const std::uint32_t question = ++questions_;
  xcb_client_message_event_t message{.response_type = XCB_CLIENT_MESSAGE,
                                     .format = 32,
                                     .window = mailbox_,
                                     .type = XCB_ATOM_NONE,
                                     .data = {.data32 = {question}}};
  // With an empty event mask X delivers to the client that created the window, which is this
  // connection.
  x_.send(xcb_send_event, false, mailbox_, XCB_EVENT_MASK_NO_EVENT,
          reinterpret_cast<const char*>(&message));
  x_.flush();
  // Waiting releases the lock, which run() needs to answer. A lost connection also ends the wait
  // and yields what was collected.
  if (!answered_.wait_for(lock, 60s, [&] { return answers_ >= question || x_.isLost(); })) {
    throw std::runtime_error("the monitor watcher does not answer");
  }
  return std::exchange(seen_, {});
}

void MonitorWatcher::run() {
  while (XEvent event{xcb_wait_for_event(x_.get())}) {
    bool isBurst = false;
    std::uint32_t answer = 0;
    // Takes in whatever has already arrived: three RandR events and a question make one reading
    // and one answer. Of several questions the last counts, as it settles the earlier ones too.
    for (; event; event.reset(xcb_poll_for_event(x_.get()))) {
      if (typeOf(*event) == XCB_CLIENT_MESSAGE) {
        answer = reinterpret_cast<const xcb_client_message_event_t&>(*event).data.data32[0];
      }
      isBurst = isBurst || x_.isEvent(*event, xcb_randr_id, XCB_RANDR_SCREEN_CHANGE_NOTIFY) ||
                x_.isEvent(*event, xcb_randr_id, XCB_RANDR_NOTIFY);
    }
    std::optional<std::vector<std::string>> monitors;
    if (isBurst) monitors = readMonitors();
    // The layout and the answer are published under one lock, so a caller that sees its answer
    // also finds the layout.
    const std::scoped_lock lock(mutex_);
    if (monitors) seen_.push_back(std::move(*monitors));
    if (answer != 0) answers_ = answer;
    answered_.notify_all();
  }
  const std::scoped_lock lock(mutex_);
  answered_.notify_all();
}

std::vector<std::string> MonitorWatcher::readMonitors() const {
  const auto all =
      x_.reply(xcb_randr_get_monitors_reply, x_.send(xcb_randr_get_monitors, x_.root(), true));
  std::vector<std::string> monitors;
  if (!all) return monitors;
  for (auto each = xcb_randr_get_monitors_monitors_iterator(all.get()); each.rem > 0;
       xcb_randr_monitor_info_next(&each)) {
    const xcb_randr_monitor_info_t& monitor = *each.data;
    const auto name = x_.reply(xcb_get_atom_name_reply, x_.send(xcb_get_atom_name, monitor.name));
    monitors.push_back(
        fmt::format("{} {}x{}+{}+{} {}x{}mm",
                    name ? std::string(xcb_get_atom_name_name(name.get()), name->name_len) : "?",
                    monitor.width, monitor.height, monitor.x, monitor.y,
                    monitor.width_in_millimeters, monitor.height_in_millimeters));
  }
  return monitors;
}

}  // namespace tessary
