#pragma once

#include "platform/Interface.h"

namespace tessary {

/// What the desktop lets the application do. Any thread; the queries never prompt.
class Permissions : public Interface {
 public:
  virtual bool canCaptureScreen() = 0;
  virtual bool canPostInput() = 0;
  /// Ask for the permission without waiting for an answer.
  virtual void requestScreenCapture() = 0;
  virtual void requestInput() = 0;
};

}  // namespace tessary
