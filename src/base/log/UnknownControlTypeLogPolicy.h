#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <variant>

namespace tessary {

/// Names each unknown message type once, up to a capacity, and then says once that it has stopped.
/// The owner serialises its calls.
class UnknownControlTypeLogPolicy {
 public:
  struct LogType {
    std::string type;

    bool operator==(const LogType&) const = default;
  };
  struct LogSuppression {
    std::int64_t limit = 0;

    bool operator==(const LogSuppression&) const = default;
  };
  using None = std::monostate;
  using Action = std::variant<None, LogType, LogSuppression>;

  explicit UnknownControlTypeLogPolicy(std::int64_t capacity = 16);

  Action record(const std::string& type);

 private:
  std::int64_t capacity_;
  std::set<std::string> loggedTypes_;
  bool reportedSuppression_ = false;
};

}  // namespace tessary
