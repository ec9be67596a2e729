#pragma once

#include "support/Process.h"

namespace tessary {

struct XServerOptions {
  /// Of the primary monitor, DUMMY0.
  int width = 1280;
  int height = 720;
  /// The resource Xft.dpi.
  std::optional<int> dpi;
  std::vector<std::string> disabledExtensions;
};

/// A real Xorg with the dummy driver and no window manager, for a SANDBOXED test. Several can run
/// at once. Its outputs are DUMMY0 to DUMMY15, and its keys never repeat.
class XServer {
 public:
  /// Returns once it takes clients; throws when it does not start.
  explicit XServer(const XServerOptions& options = {});

  /// Such as ":0".
  const std::string& name() const { return name_; }
  Environment environment() const { return {{"DISPLAY", name_}}; }
  /// Runs an X program to its end and gives its output.
  std::string run(const std::vector<std::string>& command) const;
  std::string xrandr(std::vector<std::string> arguments = {}) const;
  /// The monitors that are on, by output and in the X screen's pixels, such as
  /// "DUMMY1 1024x768+1280+0". Safe to poll, unlike xrandr, which can fail when the monitors change
  /// under it.
  std::vector<std::string> monitors() const;
  /// The screen's sizes, the monitors and the modes that clients made: all that a run must leave as
  /// it found it. (The driver lists an output as connected for good once it has been used.)
  std::string configuration() const;
  void setDpi(int dpi) const;
  void kill();

 private:
  TemporaryFolder folder_;
  Process process_;
  std::string name_;
};

}  // namespace tessary
