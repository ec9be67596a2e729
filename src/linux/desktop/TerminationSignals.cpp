#include "linux/desktop/TerminationSignals.h"

#include <sys/eventfd.h>

#include <cerrno>
#include <csignal>

namespace tessary {

namespace {

/// Never closed, as a signal may come at any time. Blocking the signals for a signalfd is no
/// choice: every program that this one starts would inherit the block.
int wakeDescriptor() {
  static const int descriptor = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  return descriptor;
}

void wake(int /*signal*/) {
  const int saved = errno;
  ::eventfd_write(wakeDescriptor(), 1);
  errno = saved;
}

bool isIgnored(int signal) {
  struct sigaction current{};
  return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

TerminationSignals::TerminationSignals(Job onSignal)
    : notifier_(wakeDescriptor(), QSocketNotifier::Read) {
  QObject::connect(&notifier_, &QSocketNotifier::activated, [this, onSignal = std::move(onSignal)] {
    notifier_.setEnabled(false);
    onSignal();
  });
  struct sigaction action{};
  action.sa_handler = wake;
  action.sa_flags = static_cast<int>(SA_RESTART | SA_RESETHAND);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
  if (!isIgnored(SIGHUP)) ::sigaction(SIGHUP, &action, nullptr);  // As under nohup.
}

}  // namespace tessary
