#pragma once

#include <mutex>

#include "linux/x11/ScreenLayout.h"
#include "platform/Permissions.h"

namespace tessary {

/// X asks the user nothing: a permission is there when the server can do what it stands for. The
/// first time that one is found missing, the log says why. Any thread.
class X11Permissions final : public Permissions {
 public:
  X11Permissions(const XConnection& x, const ScreenLayout& layout, bool isWaylandSession);

  bool canCaptureScreen() override { return holds(capture_); }
  bool canPostInput() override { return holds(input_); }
  void requestScreenCapture() override { holds(capture_); }
  void requestInput() override { holds(input_); }

 private:
  struct Grant {
    std::string_view name;
    std::optional<std::string> obstacle;
    std::once_flag explained;
  };

  bool holds(Grant& grant) const;

  const XConnection& x_;
  Grant capture_{.name = "screen capture"};
  Grant input_{.name = "input injection"};
};

}  // namespace tessary
