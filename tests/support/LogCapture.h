#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "base/log/Log.h"

namespace tessary {

/// Collects what is logged while it lives.
class LogCapture {
 public:
  LogCapture() {
    Log::setObserver([this](std::string_view message) {
      const std::scoped_lock lock(mutex_);
      messages_.emplace_back(message);
    });
  }
  ~LogCapture() { Log::setObserver({}); }

  std::vector<std::string> messages() const {
    const std::scoped_lock lock(mutex_);
    return messages_;
  }
  /// How many messages contain `text`.
  int count(std::string_view text) const {
    return static_cast<int>(std::ranges::count_if(messages(), [&](const std::string& message) {
      return message.find(text) != std::string::npos;
    }));
  }
  bool contains(std::string_view text) const { return count(text) > 0; }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> messages_;
};

}  // namespace tessary
