#pragma once

#include <mutex>

#include "platform/Keychain.h"
#include "platform/ThreadQueue.h"

namespace tessary {

/// The desktop's keyring, through the Secret Service. A keyring that is missing or stays locked is
/// an error, never "nothing stored".
class SecretServiceKeychain final : public Keychain {
 public:
  QueuePtr queue() override { return queue_; }
  std::optional<Bytes> read(const std::string& service, const std::string& account) override;
  void store(const std::string& service, const std::string& account, ByteView secret) override;
  void removeAll(const std::string& service) override;

 private:
  template <class Request>
  auto perform(Request request);

  /// One request at a time, so that the user is asked only once to unlock the keyring.
  std::mutex mutex_;
  std::string lastFailure_;
  const QueuePtr queue_ = std::make_shared<ThreadQueue>("keychain");
};

}  // namespace tessary
