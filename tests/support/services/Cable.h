#pragma once

#include <future>

#include "platform/Queue.h"
#include "support/Process.h"

namespace tessary {

/// A veth pair from the sandbox to another machine, which is a network namespace. By default it
/// has link-local addresses only, as a direct cable does. Sandbox only.
class Cable {
 public:
  struct Plan {
    /// Of the interface, at both ends.
    std::string name = "cable0";
    /// Cables to the same name end at the same machine.
    std::string farMachine = "phone";
    /// In one /24 network. Each end also has fe80::1 (near) or fe80::2 (far).
    std::string nearAddress = "169.254.7.1";
    std::string farAddress = "169.254.7.2";
    /// Makes the system describe the interface as a wireless one.
    bool isWiFi = false;
  };

  Cable() : Cable(Plan()) {}
  explicit Cable(Plan plan);

  /// Takes the carrier away from the near end, or gives it back.
  void setPlugged(bool plugged) const;
  /// Of what the near end sends.
  void limitRate(int kilobitsPerSecond) const;

  /// `command`, made to run on the far machine.
  std::vector<std::string> farCommand(std::vector<std::string> command = {}) const;
  /// A queue whose thread, and every thread that it starts, is on the far machine.
  const QueuePtr& farQueue() const { return farQueue_; }
  /// Runs `function` on that queue and waits for its result.
  auto onFarMachine(auto function) const {
    auto task = std::make_shared<std::packaged_task<decltype(function())()>>(std::move(function));
    auto result = task->get_future();
    farQueue_->post([task] { (*task)(); });
    return result.get();
  }

 private:
  void configure(const std::vector<std::string>& launcher, const std::string& address,
                 const std::string& linkLocalAddress) const;

  Plan plan_;
  std::string namespacePath_;
  QueuePtr farQueue_;
};

}  // namespace tessary
