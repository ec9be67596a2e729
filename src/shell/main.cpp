#include <fmt/core.h>

#include <QApplication>
#include <QThread>

#include "base/log/Log.h"
#include "base/text/ZorvLanguage.h"
#include "linux/desktop/DarkPreference.h"
#include "linux/desktop/DesktopWorkspace.h"
#include "linux/desktop/SingleInstance.h"
#include "linux/desktop/TerminationSignals.h"
#include "linux/qr/LibqrencodeEncoder.h"
#include "linux/system/AutostartEntry.h"
#include "linux/x11/XConnection.h"
#include "shell/application/HarborlightMacApp.h"
#include "shell/services/LinuxServices.h"
#include "ui/controls/Appearance.h"
#include "ui/pattern/QtPatternWindows.h"
#include "ui/queue/QtMainQueue.h"

namespace tessary {

namespace {

constexpr auto kWindDownLimit = 5s;

void endMainLoop() { QCoreApplication::exit(); }

/// Ends without a question when the desktop logs out. Qt would close the windows first, and give
/// up when the main window refuses.
class Application final : public QApplication {
 public:
  using QApplication::QApplication;

 private:
  bool event(QEvent* event) override {
    if (event->type() != QEvent::Quit) return QApplication::event(event);
    endMainLoop();
    return true;
  }
};

/// Until the user quits or a signal comes. The sessions have been told to stop when it returns.
void runApplication(const SenderServices& services, const SenderController::UsbWatchers& watchers,
                    const DesktopServices& desktop, std::unique_ptr<SingleInstance> instance) {
  const DarkPreference preference;
  const auto scheme = [&] {
    return preference.prefersDark.get() ? ColorScheme::dark : ColorScheme::light;
  };
  Appearance appearance(scheme());
  const Subscription following =
      preference.prefersDark.observe([&] { appearance.setColorScheme(scheme()); });

  HarborlightMacApp app(services, watchers, desktop, endMainLoop);
  const TerminationSignals termination(endMainLoop);
  instance->listen([&app] { app.appDelegate().applicationShouldHandleReopen(); });
  app.appDelegate().applicationDidFinishLaunching();
  QApplication::exec();
}

/// Stopped sessions still need the main thread. False when one of their queues is stuck.
bool windDown(const SystemScheduler& scheduler) {
  const Instant deadline = scheduler.clock().now() + kWindDownLimit;
  while (!scheduler.isQuiet() && scheduler.clock().now() < deadline) {
    QCoreApplication::processEvents();
    QThread::msleep(1);
  }
  return scheduler.isQuiet();
}

void serve(std::unique_ptr<SingleInstance> instance) {
  SystemScheduler scheduler(std::make_shared<QtMainQueue>());
  LinuxServices platform(scheduler);
  QtPatternWindows patternWindows(scheduler.mainQueue(), platform.desktop().displays());
  const SenderServices services = platform.senderServices(patternWindows);
  DesktopWorkspace workspace;
  AutostartEntry loginItem(LinuxHost::configHome(),
                           QCoreApplication::applicationFilePath().toStdString());
  const LibqrencodeEncoder qrEncoder;

  ZorvLanguage::shared().attach(services.defaults, services.host);
  runApplication(services, platform.usbWatchers(), {workspace, loginItem, qrEncoder},
                 std::move(instance));
  ZorvLanguage::shared().detach();

  // Nobody is left to answer an unlock prompt, and a session that waits for one would not stop.
  platform.closeKeychain();
  if (windDown(scheduler)) return;
  // The services cannot be destroyed under a thread that still uses them.
  Log::info("quitting without waiting any longer for a session to stop");
  platform.desktop().removeSoftwareDisplays();
  Log::flush();
  std::_Exit(EXIT_SUCCESS);
}

void run(int argc, char** argv) {
  // Qt aborts without a display. This stays open because a server resets when its last client goes.
  const XConnection display("");
  const LinuxHost host;
  auto instance = std::make_unique<SingleInstance>(
      SingleInstance::pipeFor(display.displayName(), host.libraryFolder()));
  if (!instance->isFirst()) return;

  Log::openFile(host);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication::setApplicationName("Tessary");
  QApplication::setDesktopFileName("tessary");
  const Application application(argc, argv);
  serve(std::move(instance));
}

}  // namespace

}  // namespace tessary

int main(int argc, char** argv) {
  int status = EXIT_SUCCESS;
  try {
    tessary::run(argc, argv);
  } catch (const std::exception& error) {
    fmt::print(stderr, "tessary: {}\n", error.what());
    status = EXIT_FAILURE;
  }
  tessary::Log::flush();
  return status;
}
