#pragma once

#include <optional>
#include <string>

#include "platform/LoginItem.h"

namespace tessary {

/// The state of the launch-at-login switch, which outlasts the settings sheet. Main thread.
class LaunchAtLogin {
 public:
  explicit LaunchAtLogin(LoginItem& item) : item_(item), loginEnabled_(item.isEnabled()) {}

  bool loginEnabled() const { return loginEnabled_; }
  /// Why the last change failed.
  const std::optional<std::string>& loginError() const { return loginError_; }

  void set(bool enabled) {
    try {
      item_.setEnabled(enabled);
      loginEnabled_ = enabled;
      loginError_.reset();
    } catch (const std::exception& error) {
      loginEnabled_ = item_.isEnabled();
      loginError_ = error.what();
    }
  }

 private:
  LoginItem& item_;
  bool loginEnabled_;
  std::optional<std::string> loginError_;
};

}  // namespace tessary
