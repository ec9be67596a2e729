#include "linux/net/bonjour/AvahiSession.h"

#include <avahi-common/error.h>
#include <sys/eventfd.h>

#include "base/log/Log.h"

namespace tessary {

namespace {
constexpr auto kReconnectDelay = 1s;
}

AvahiSession::AvahiSession()
    : wakeUp_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), poll_(avahi_simple_poll_new()) {
  if (!poll_) throw std::system_error(lastSystemError());
  // The poll's own wake-up call loses one that comes just before it goes to sleep.
  const AvahiPoll* api = avahi_simple_poll_get(poll_.get());
  const auto drain = [](AvahiWatch*, int descriptor, AvahiWatchEvent, void*) {
    eventfd_t count = 0;
    eventfd_read(descriptor, &count);
  };
  api->watch_new(api, wakeUp_.get(), AVAHI_WATCH_IN, drain, nullptr);
  thread_ = std::thread([this] { run(); });
}

AvahiSession::~AvahiSession() {
  post([this] { stopped_ = true; });
  thread_.join();
  entries_.clear();
  client_.reset();
}

std::uint64_t AvahiSession::add(Work work) {
  const std::uint64_t id = ++lastId_;
  post([this, id, work = std::move(work)] {
    entries_[id] = {work, isRunning_ ? work(client_.get()) : nullptr};
    if (!std::exchange(wasNeeded_, true)) connect();
  });
  return id;
}

void AvahiSession::remove(std::uint64_t id) {
  post([this, id] { entries_.erase(id); });
}

void AvahiSession::post(Job job) {
  loop_.post(std::move(job));
  eventfd_write(wakeUp_.get(), 1);
}

void AvahiSession::run() {
  pthread_setname_np(pthread_self(), "bonjour");
  while (!stopped_) {
    if (loop_.runOne()) continue;
    int sleepMilliseconds = -1;
    if (const auto due = loop_.nextDue()) {
      const auto rest = std::chrono::ceil<std::chrono::milliseconds>(*due - loop_.clock().now());
      sleepMilliseconds = std::max(0, static_cast<int>(rest.count()));
    }
    avahi_simple_poll_iterate(poll_.get(), sleepMilliseconds);
  }
}

void AvahiSession::connect() {
  // Handled later: the client is not complete at its first callback, and cannot be freed in one.
  const auto onState = [](AvahiClient*, AvahiClientState state, void* context) {
    auto* self = static_cast<AvahiSession*>(context);
    self->loop_.post([self, state] { self->clientChanged(state); });
  };
  int error = 0;
  client_.reset(avahi_client_new(avahi_simple_poll_get(poll_.get()), AVAHI_CLIENT_NO_FAIL, onState,
                                 this, &error));
  if (!client_) retryLater(error);
}

void AvahiSession::clientChanged(AvahiClientState state) {
  if (!client_) return;
  endAll();
  if (state == AVAHI_CLIENT_FAILURE) return retryLater(avahi_client_errno(client_.get()));
  if (state == AVAHI_CLIENT_CONNECTING) return noteUnavailable(AVAHI_ERR_NO_DAEMON);
  if (state != AVAHI_CLIENT_S_RUNNING) return;
  isRunning_ = true;
  if (std::exchange(absenceLogged_, false)) Log::info("Bonjour is available again");
  for (auto& [id, entry] : entries_) entry.running = entry.work(client_.get());
}

void AvahiSession::retryLater(int error) {
  noteUnavailable(error);
  client_.reset();
  loop_.postAt(loop_.clock().now() + kReconnectDelay, [this] { connect(); });
}

void AvahiSession::noteUnavailable(int error) {
  if (std::exchange(absenceLogged_, true)) return;
  Log::info("Bonjour is unavailable until avahi-daemon runs: {}", avahi_strerror(error));
}

void AvahiSession::endAll() {
  isRunning_ = false;
  for (auto& [id, entry] : entries_) entry.running.reset();
}

}  // namespace tessary
