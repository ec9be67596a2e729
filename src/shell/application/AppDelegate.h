#pragma once

#include "shell/application/CheckForUpdatesView.h"

namespace tessary {

class MainWindow;
class SenderController;

/// Decides what happens at launch, on a second start and on a request to quit. Main thread.
class AppDelegate {
 public:
  AppDelegate(SenderController& controller, MainWindow& window)
      : controller_(controller), window_(window) {}

  const LocalBuildInfo updater;

  void applicationDidFinishLaunching();
  void applicationShouldHandleReopen();
  /// With sessions it asks first, and disconnects them when it says yes.
  bool applicationShouldTerminate();
  static bool applicationShouldTerminateAfterLastWindowClosed() { return false; }

 private:
  SenderController& controller_;
  MainWindow& window_;
  bool isAsking_ = false;
};

}  // namespace tessary
