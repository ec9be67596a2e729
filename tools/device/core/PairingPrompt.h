#pragma once

#include <optional>
#include <string>

#include "platform/Published.h"
#include "platform/Scope.h"

namespace tessary {

/// Asks the device's user whether a computer may pair, about one computer at a time. Main thread,
/// except for ask().
class PairingPrompt {
 public:
  explicit PairingPrompt(QueuePtr mainQueue) : scope_(std::move(mainQueue)) {}

  /// The computer that waits for an answer.
  const Published<std::optional<std::string>>& computerName() const { return computerName_; }
  void answer(bool isAccepted);

  /// The question stands while the result lives. It is declined at once while another one stands,
  /// so that nobody can swap the name under the user's finger. Any thread.
  std::unique_ptr<Activity> ask(std::string computerName, std::function<void(bool)> onAnswer);

 private:
  using Answer = std::shared_ptr<std::function<void(bool)>>;

  void withdraw();

  LocalScope scope_;
  Published<std::optional<std::string>> computerName_;
  Answer waiting_;
};

}  // namespace tessary
