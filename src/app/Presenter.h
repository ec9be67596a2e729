#pragma once

#include <string>
#include <vector>

#include "app/AppPresentation.h"
#include "platform/Interface.h"

namespace tessary {

/// All of it is plain text.
struct Alert {
  std::string message;
  std::string informativeText;
  /// The default button first. None means the single standard button.
  std::vector<std::string> buttons;
};

/// The screen, as the application's rules see it. Main thread.
class Presenter : public Interface {
 public:
  /// Waits for the answer, and gives the index of the button; the last one's when the alert is
  /// dismissed. The main thread goes on meanwhile, so any device or session may be gone afterwards.
  virtual std::size_t runAlert(const Alert& alert) = 0;
  virtual void showMainWindow() = 0;
  virtual void setActivationPolicy(ActivationPolicy policy) = 0;
};

}  // namespace tessary
