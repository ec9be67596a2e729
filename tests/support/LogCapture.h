#pragma once

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/log/Log.h"

namespace tessary {

/// Collects what is logged while it lives.
class LogCapture {
 public:
  LogCapture() {
    Log::setObserver([this](std::string_view message) {
      std::function<void()> action;
      {
        const std::scoped_lock lock(mutex_);
        messages_.emplace_back(message);
        if (!awaited_.empty() && message.find(awaited_) != std::string_view::npos) {
          awaited_.clear();
          action = std::exchange(action_, {});
        }
      }
      if (action) action();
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
  /// Runs `action` once, on the thread that logs the first message containing `text`, before
  /// that thread goes on: what the action does happens at that very point of the program.
  void whenLogged(std::string text, std::function<void()> action) {
    const std::scoped_lock lock(mutex_);
    awaited_ = std::move(text);
    action_ = std::move(action);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> messages_;
  std::string awaited_;
  std::function<void()> action_;
};

}  // namespace tessary
