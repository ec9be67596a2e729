#pragma once

#include <QString>

#include "platform/Published.h"
#include "ui/controls/Theme.h"

namespace tessary {

/// Gives every window of the application its style and colours, and keeps the font and the layout
/// direction in step with the language. Main thread.
class Appearance {
 public:
  explicit Appearance(ColorScheme scheme);

  void setColorScheme(ColorScheme scheme);

 private:
  void followLanguage() const;

  /// Resolved, because Qt passes over an alias such as "Sans Serif" in a list of families.
  QString desktopFamily_;
  Subscription language_;
};

}  // namespace tessary
