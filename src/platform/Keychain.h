#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/Bytes.h"
#include "platform/Interface.h"
#include "platform/Queue.h"

namespace tessary {

/// The keychain is missing, locked or refused the request.
class KeychainError : public std::runtime_error {
 public:
  KeychainError(std::int32_t status, const std::string& description)
      : std::runtime_error(description), status_(status) {}

  std::int32_t status() const { return status_; }

 private:
  std::int32_t status_;
};

/// Small secrets by service and account. Every call blocks and throws KeychainError, and a locked
/// keychain holds it until the user has answered its prompt, so the window and the sessions make
/// their calls on queue().
class Keychain : public Interface {
 public:
  /// Serial, one for all callers, so that the user is asked only once to unlock the keychain.
  virtual QueuePtr queue() = 0;
  virtual std::optional<Bytes> read(const std::string& service, const std::string& account) = 0;
  /// Adds the item or replaces its secret.
  virtual void store(const std::string& service, const std::string& account, ByteView secret) = 0;
  virtual void removeAll(const std::string& service) = 0;
};

}  // namespace tessary
