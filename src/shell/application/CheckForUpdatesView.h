#pragma once

#include <fmt/core.h>

#include "base/BuildInfo.h"
#include "ui/controls/TextLabel.h"

namespace tessary {

/// The updater of a build that does not update itself.
class LocalBuildInfo {};

/// The version, as a caption.
class CheckForUpdatesView final : public TextLabel {
 public:
  explicit CheckForUpdatesView(const LocalBuildInfo& /*updater*/)
      : TextLabel(TextStyle::caption, Ink::secondary) {
    setTitle(fmt::format("Tessary {} ({})", BuildInfo::version, BuildInfo::buildNumber));
  }
};

}  // namespace tessary
