#pragma once

#include <string>

#include "platform/Published.h"
#include "platform/Timer.h"

namespace tessary {

class Host;
class Permissions;
class Workspace;

/// Keeps the views told whether the screen may be captured and input posted. Main thread.
class PermissionMonitor {
 public:
  PermissionMonitor(QueuePtr mainQueue, Permissions& permissions, const Host& host,
                    Workspace& workspace);

  Published<bool> screenRecording;
  Published<bool> accessibility;

  void refresh();
  void requestScreenRecording();
  void requestAccessibility();
  /// Opens the help page at the section with this anchor, such as "Privacy_ScreenCapture".
  void openPrivacyPane(const std::string& anchor) const;

 private:
  Permissions& permissions_;
  const Host& host_;
  Workspace& workspace_;
  Timer timer_;
};

}  // namespace tessary
