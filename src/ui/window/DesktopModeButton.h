#pragma once

#include "ui/controls/StyledButton.h"

namespace tessary {

/// One half of the switch between extending and mirroring.
class DesktopModeButton final : public StyledButton {
 public:
  explicit DesktopModeButton(Job action);

  bool selected() const { return selected_; }
  void setSelected(bool selected);

 private:
  Colors colors() const override;

  bool selected_ = false;
};

}  // namespace tessary
