#pragma once

namespace tessary {

class Console;
class Displays;
class InputEvents;
class LiveDisplays;
class PatternWindows;
class Scheduler;
class ScreenCapture;
class UserDefaults;

/// What a session's display needs of the platform.
struct DisplayServices {
  Scheduler& scheduler;
  UserDefaults& defaults;
  Displays& displays;
  ScreenCapture& screenCapture;
  InputEvents& inputEvents;
  Console& console;
  PatternWindows& patternWindows;
  LiveDisplays& liveDisplays;
};

}  // namespace tessary
