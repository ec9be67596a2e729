#pragma once

#include "platform/Console.h"
#include "platform/Displays.h"
#include "platform/InputEvents.h"
#include "platform/Permissions.h"
#include "platform/Pointer.h"
#include "platform/ScreenCapture.h"

namespace tessary {

/// The services of one X display. Any thread. Should the server go away, there are no displays
/// from then on, captures stop and input is dropped.
class X11Desktop {
 public:
  /// An empty name means $DISPLAY. Throws std::runtime_error when there is no such display.
  /// Removes the software displays that killed runs have left there.
  explicit X11Desktop(const std::string& displayName = {});
  /// Removes every software display, also one that is still held.
  ~X11Desktop();

  /// What the destructor does, for a process that has to end without running it.
  void removeSoftwareDisplays();

  Displays& displays();
  ScreenCapture& screenCapture();
  Pointer& pointer();
  InputEvents& inputEvents();
  Permissions& permissions();
  Console& console();

 private:
  struct Services;

  std::unique_ptr<Services> services_;
};

}  // namespace tessary
