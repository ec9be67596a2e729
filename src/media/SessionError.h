#pragma once

#include <stdexcept>
#include <string>

namespace tessary {

/// A failure of a session's own making. Its description is shown to the user.
class SessionError : public std::runtime_error {
 public:
  enum class Code {
    noDisplay = 1,
    creationFailed = 2,
    neverListed = 3,
    /// Nothing can be captured or encoded at all, so another display would not help.
    unavailable = 4,
    identitiesBlocked = 5,
    invalidDisplaySize = 7,
  };

  SessionError(Code code, const std::string& description)
      : std::runtime_error(description), code_(code) {}

  Code code() const { return code_; }

 private:
  Code code_;
};

inline bool isUnavailable(const std::exception& error) {
  const auto* own = dynamic_cast<const SessionError*>(&error);
  return own && own->code() == SessionError::Code::unavailable;
}

}  // namespace tessary
