#pragma once

#include "platform/Interface.h"

namespace tessary {

/// Whether the application starts when the user logs in. Main thread.
class LoginItem : public Interface {
 public:
  virtual bool isEnabled() const = 0;
  /// Throws an error whose description can be shown to the user.
  virtual void setEnabled(bool enabled) = 0;
};

}  // namespace tessary
