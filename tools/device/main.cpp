/*
 * Runs a simulated device in a window until the window is closed, an ending signal arrives or the
 * listener fails. main parses the arguments and turns exceptions into exit codes, run builds the
 * device with the services it borrows, and showUntilClosed runs Qt's event loop. Order matters:
 * the signals are blocked before the other objects are built, and the window leaves scope before
 * run closes the device.
 */
#include <sys/signalfd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <iostream>

#include "device/window/DeviceWindow.h"
#include "linux/keychain/SecretServiceKeychain.h"
#include "linux/net/LinuxNetwork.h"
#include "linux/plist/XmlPropertyListCodec.h"
#include "linux/system/LinuxHost.h"
#include "ui/queue/QtMainQueue.h"

namespace tessary {
namespace {

constexpr int kUsageExitCode = 2;

/// A descriptor that becomes readable when the program is told to end. Call it before any thread
/// starts, since they inherit the blocked signals.
int takeEndingSignals() {
  // With the signal ignored, a write to a closed connection fails with an error instead of ending
  // the process.
  std::signal(SIGPIPE, SIG_IGN);
  sigset_t endings;
  sigemptyset(&endings);
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&endings, number);
  pthread_sigmask(SIG_BLOCK, &endings, nullptr);
  return signalfd(-1, &endings, SFD_CLOEXEC);
}

int showUntilClosed(SimulatedDevice& device, const DeviceOptions& options, int endingSignals) {
  DeviceWindow window(device, options, SystemClock::shared());
  QSocketNotifier ending(endingSignals, QSocketNotifier::Read);
  QObject::connect(&ending, &QSocketNotifier::activated, &QApplication::quit);
  // A device that nobody can reach is of no use, and a script should hear of it.
  const Published<std::string>& status = device.receiver().status;
  const Subscription failure = status.observe([&status] {
    if (status->starts_with("Listener failed")) QApplication::exit(EXIT_FAILURE);
  });
  window.show();
  return QApplication::exec();
}

int run(const DeviceOptions& options, char** argv) {
  const int endingSignals = takeEndingSignals();
  // A count of one keeps the device's own options from Qt. QApplication holds a reference to this
  // variable, so it has to outlive the application object.
  int programOnly = 1;
  const QApplication application(programOnly, argv);
  SystemScheduler scheduler(std::make_shared<QtMainQueue>());
  LinuxNetwork network;
  SecretServiceKeychain keychain;
  const XmlPropertyListCodec propertyLists;
  SimulatedDevice device({scheduler, network, keychain, propertyLists}, options,
                         LinuxHost::configHome() / "tessary" / "devices");

  const int exitCode = showUntilClosed(device, options, endingSignals);
  device.close();
  // The event loop has already ended here, so events are handled by hand until the scheduler has
  // nothing left. The short sleep keeps the wait from using a whole core.
  while (!scheduler.isQuiet()) {
    QApplication::processEvents();
    std::this_thread::sleep_for(1ms);
  }
  return exitCode;
}

}  // namespace
}  // namespace tessary

int main(int argc, char** argv) {
  using tessary::DeviceOptions;
  try {
    const auto options = DeviceOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.help) return tessary::run(options, argv);
    std::cout << DeviceOptions::usage;
    return EXIT_SUCCESS;
  } catch (const std::invalid_argument& error) {
    // std::invalid_argument derives from std::exception, so its clause has to come first.
    std::cerr << "tessary-device: " << error.what() << "\n\n" << DeviceOptions::usage;
    return tessary::kUsageExitCode;
  } catch (const std::exception& error) {
    std::cerr << "tessary-device: cannot start: " << error.what() << "\n";
    return EXIT_FAILURE;
  }
}
