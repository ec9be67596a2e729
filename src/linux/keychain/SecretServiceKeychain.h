#pragma once

#include <gio/gio.h>

#include <mutex>

#include "platform/Keychain.h"
#include "platform/Owned.h"

namespace tessary {

class KeychainThread;

/// The desktop's keyring, through the Secret Service. A keyring that is missing or stays locked is
/// an error, never "nothing stored".
class SecretServiceKeychain final : public Keychain {
 public:
  SecretServiceKeychain();
  /// Ends every call, the one under way included, waits for it, and runs no job of queue() after
  /// that.
  ~SecretServiceKeychain() override;

  QueuePtr queue() override;
  std::optional<Bytes> read(const std::string& service, const std::string& account) override;
  void store(const std::string& service, const std::string& account, ByteView secret) override;
  void removeAll(const std::string& service) override;

  /// From now on nobody is asked to unlock the keyring: a call that waits for the prompt, or would
  /// need one, ends at once with CancellationError, and the keyring takes the prompt down. The
  /// others go on, so that a key that has just come is kept. For a program that quits, so that
  /// nobody goes on waiting for a user who will not answer. Any thread.
  void close();

 private:
  template <class Request>
  auto perform(Request request);

  const Owned<GCancellable, g_object_unref> ending_;
  const Owned<GCancellable, g_object_unref> quitting_;
  /// One request at a time, so that the user is asked only once to unlock the keyring.
  std::mutex mutex_;
  std::string lastFailure_;
  const std::shared_ptr<KeychainThread> thread_;
};

}  // namespace tessary
