#include "linux/x11/EventThread.h"

#include <pthread.h>

#include "base/log/Log.h"

namespace tessary {

EventThread::EventThread(const XConnection& x, X11Displays& displays, X11Pointer& pointer)
    : x_(x), displays_(displays), pointer_(pointer), thread_([this] { run(); }) {}

EventThread::~EventThread() {
  isStopped_ = true;
  x_.interrupt();
  thread_.join();
}

void EventThread::run() {
  pthread_setname_np(pthread_self(), "x11.events");
  while (XEvent event{xcb_wait_for_event(x_.get())}) {
    // One change of the monitors comes as a burst of events.
    bool hasLayoutChanged = false;
    for (; event; event.reset(xcb_poll_for_queued_event(x_.get()))) {
      hasLayoutChanged = hasLayoutChanged || ScreenLayout::isChangedBy(x_, *event);
      pointer_.notice(*event);
    }
    if (hasLayoutChanged) displays_.refresh();
  }
  if (isStopped_) return;
  Log::info("the connection to the X display {} was lost", x_.displayName());
  displays_.refresh();
}

}  // namespace tessary
