#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Interface.h"

namespace tessary {

/// Hands things to the desktop's other applications. Main thread.
class Workspace : public Interface {
 public:
  virtual void openUrl(const std::string& url) = 0;
  /// Opens a file or a folder with whatever the user has chosen for it.
  virtual void openPath(const std::filesystem::path& path) = 0;
  /// Shows the file viewer with these files selected.
  virtual void showFiles(const std::vector<std::filesystem::path>& files) = 0;
  /// False when the desktop has no such program.
  virtual bool openDisplaySettings() = 0;
};

}  // namespace tessary
