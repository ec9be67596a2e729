/*
 * Runs a Boost.Asio context on a single thread and offers it as a queue, a timer, a resolver and a
 * way to wait for sockets. Each operation hands its handler to the context, and the handler owns
 * what the operation needs, such as its timer or resolver. Stopping ends the loop and joins the
 * thread.
 */
#include "linux/net/Reactor.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <thread>

namespace tessary {

namespace asio = boost::asio;
using AsioError = boost::system::error_code;

// The thread comes last because it uses the context as soon as it starts. The work guard keeps
// run() from returning while nothing is pending.
struct Reactor::Loop {
  asio::io_context context{1};
  asio::executor_work_guard<asio::io_context::executor_type> work{context.get_executor()};
  std::thread thread{[this] {
    pthread_setname_np(pthread_self(), "network");
    context.run();
  }};
};

Reactor::Reactor() : loop_(std::make_unique<Loop>()) {}

Reactor::~Reactor() { stop(); }

// Has to be called from another thread, since a thread cannot join itself. A second call, such as
// the destructor's, finds nothing to join.
void Reactor::stop() {
  loop_->context.stop();
  if (loop_->thread.joinable()) loop_->thread.join();
}

void Reactor::post(Job job) { asio::post(loop_->context, std::move(job)); }

void Reactor::postAt(Instant due, Job job) {
  const auto timer = std::make_shared<asio::steady_timer>(loop_->context, due);
  // The handler holds the timer, which would otherwise be destroyed on return and cancel the wait.
  // A time that has passed still runs the job from the loop, not from here.
  timer->async_wait([timer, job = std::move(job)](AsioError) { job(); });
}

bool Reactor::isCurrent() const { return loop_->context.get_executor().running_in_this_thread(); }

void Reactor::resolve(const std::string& host,
                      std::function<void(std::vector<std::string>)> onAddresses) {
  using Resolver = asio::ip::tcp::resolver;
  const auto resolver = std::make_shared<Resolver>(loop_->context);
  // A failed lookup has no results, so the error needs no look of its own. Only addresses are
  // wanted, hence the port "0", taken as a number.
  resolver->async_resolve(host, "0", Resolver::numeric_service,
                          [resolver, onAddresses = std::move(onAddresses)](
                              AsioError, const Resolver::results_type& results) {
                            std::vector<std::string> addresses;
                            for (const auto& result : results) {
                              addresses.push_back(result.endpoint().address().to_string());
                            }
                            onAddresses(std::move(addresses));
                          });
}

// The descriptor is registered with the reactor's context, so the reactor is declared first and
// released last.
struct Reactor::Socket::Registration {
  std::shared_ptr<Reactor> reactor;
  asio::posix::stream_descriptor descriptor{reactor->loop_->context};
};

Reactor::Socket::Socket(std::shared_ptr<Reactor> reactor, FileDescriptor descriptor)
    : registration_(std::make_unique<Registration>(std::move(reactor))) {
  AsioError error;
  // On failure the FileDescriptor still owns the socket and closes it. On success the registration
  // closes it, so ownership is released below.
  if (registration_->descriptor.assign(descriptor.get(), error)) {
    throw std::system_error(error.value(), std::generic_category());
  }
  descriptor.release();
}

Reactor::Socket::Socket(Socket&&) noexcept = default;
Reactor::Socket::~Socket() = default;

int Reactor::Socket::descriptor() const { return registration_->descriptor.native_handle(); }

void Reactor::Socket::when(Readiness readiness, Job job) {
  using Descriptor = asio::posix::stream_descriptor;
  registration_->descriptor.async_wait(
      readiness == Readiness::readable ? Descriptor::wait_read : Descriptor::wait_write,
      [job = std::move(job)](AsioError error) {
        // Destroying the socket aborts its waits, and their jobs are dropped. After another error
        // the job does run, and meets the failure in its own read or write.
        if (error != asio::error::operation_aborted) job();
      });
}

}  // namespace tessary
