#pragma once

#include <QSocketNotifier>
#include <filesystem>
#include <optional>

#include "base/File.h"
#include "platform/Queue.h"

namespace tessary {

/// Keeps the application to one instance for each user and X display. The first instance holds the
/// lock on a named pipe that only the user can open, and a later one writes to it. The lock goes
/// with its process, however that ends. Main thread.
class SingleInstance {
 public:
  /// In $XDG_RUNTIME_DIR, or else in `fallbackFolder`.
  static std::filesystem::path pipeFor(const std::string& displayName,
                                       const std::filesystem::path& fallbackFolder);

  /// Becomes the first instance, or tells it that the user has started the program again. When the
  /// pipe cannot be made, every instance counts as the first.
  explicit SingleInstance(const std::filesystem::path& pipe);

  bool isFirst() const { return isFirst_; }
  /// Also hears of the starts before this call.
  void listen(Job onStartedAgain);

 private:
  std::optional<File> pipe_;
  std::optional<QSocketNotifier> notifier_;
  bool isFirst_ = true;
};

}  // namespace tessary
