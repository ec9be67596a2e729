#pragma once

#include <avahi-client/client.h>
#include <avahi-common/simple-watch.h>

#include <map>
#include <thread>

#include "linux/net/FileDescriptor.h"
#include "platform/Owned.h"
#include "platform/RunLoop.h"

namespace tessary {

/// The connection to the Avahi daemon, on a thread of its own because calls to it block. It
/// connects when it is first needed, and again whenever the daemon comes back. Any thread.
class AvahiSession {
 public:
  /// Begins something that is ended by destroying the result. Both happen on the session's thread.
  using Work = std::function<std::unique_ptr<Activity>(AvahiClient*)>;

  AvahiSession();
  ~AvahiSession();

  /// Keeps `work` going for as long as the daemon runs, and begins it anew after a restart.
  std::uint64_t add(Work work);
  void remove(std::uint64_t id);

 private:
  struct Entry {
    Work work;
    std::unique_ptr<Activity> running;
  };

  void post(Job job);
  void run();
  void connect();
  void clientChanged(AvahiClientState state);
  void retryLater(int error);
  void noteUnavailable(int error);
  void endAll();

  RunLoop loop_{SystemClock::shared(), std::thread::id()};
  FileDescriptor wakeUp_;
  std::atomic<std::uint64_t> lastId_ = 0;

  // These belong to the thread.
  Owned<AvahiSimplePoll, avahi_simple_poll_free> poll_;
  Owned<AvahiClient, avahi_client_free> client_;
  std::map<std::uint64_t, Entry> entries_;
  bool wasNeeded_ = false;
  bool isRunning_ = false;
  bool absenceLogged_ = false;
  bool stopped_ = false;

  std::thread thread_;
};

}  // namespace tessary
