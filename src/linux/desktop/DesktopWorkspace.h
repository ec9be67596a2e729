#pragma once

#include "platform/Workspace.h"

namespace tessary {

/// The browser, the file manager and the display settings of a freedesktop.org desktop.
class DesktopWorkspace final : public Workspace {
 public:
  void openUrl(const std::string& url) override;
  void openPath(const std::filesystem::path& path) override;
  /// Opens their folder when no file manager offers to select them.
  void showFiles(const std::vector<std::filesystem::path>& files) override;
  bool openDisplaySettings() override;
};

}  // namespace tessary
