#pragma once

#include "linux/net/FileDescriptor.h"
#include "platform/Queue.h"

namespace tessary {

enum class Readiness { readable, writable };

/// The one thread that waits for sockets. Its jobs never block.
class Reactor final : public Queue {
 public:
  /// A non-blocking socket that can be waited for. For one thread at a time.
  class Socket {
   public:
    Socket(std::shared_ptr<Reactor> reactor, FileDescriptor descriptor);
    Socket(Socket&&) noexcept;
    ~Socket();

    int descriptor() const;
    /// Runs `job` once on the reactor. It may run early, or just after the socket has gone.
    void when(Readiness readiness, Job job);

   private:
    struct Registration;
    std::unique_ptr<Registration> registration_;
  };

  Reactor();
  ~Reactor() override;

  /// Ends the thread. What is still pending never runs.
  void stop();

  void post(Job job) override;
  void postAt(Instant due, Job job) override;
  bool isCurrent() const override;
  const Clock& clock() const override { return SystemClock::shared(); }

  /// Looks up a host name and reports its numeric addresses, or none, on this queue.
  void resolve(const std::string& host, std::function<void(std::vector<std::string>)> onAddresses);

 private:
  struct Loop;
  std::unique_ptr<Loop> loop_;
};

using ReactorPtr = std::shared_ptr<Reactor>;
using Socket = Reactor::Socket;

}  // namespace tessary
