/*
 * Declares a fixed-width language chooser whose title other views can use.
 */
#pragma once

#include "ui/controls/LiveView.h"

namespace tessary {

class LanguagePicker final : public LiveView {
 public:
  explicit LanguagePicker(int width);

  static std::string title();
};

}  // namespace tessary
