#pragma once

namespace tessary {

class CableDialer;
class Console;
class Displays;
class HevcSupport;
class Host;
class InputEvents;
class Keychain;
class LiveDisplays;
class Network;
class PatternWindows;
class Permissions;
class Pointer;
class Scheduler;
class ScreenCapture;
class UserDefaults;
class VideoEncoders;

/// What sessions are made from. A session hands each of its parts only what that part uses.
/// Everything here has to outlive the sessions' queues.
struct SenderServices {
  Scheduler& scheduler;
  Host& host;
  UserDefaults& defaults;
  Permissions& permissions;

  Network& network;
  CableDialer& cables;
  Keychain& keychain;

  Displays& displays;
  LiveDisplays& liveDisplays;
  ScreenCapture& screenCapture;
  Console& console;
  PatternWindows& patternWindows;
  VideoEncoders& encoders;
  HevcSupport& hevcSupport;

  InputEvents& inputEvents;
  Pointer& pointer;
};

}  // namespace tessary
