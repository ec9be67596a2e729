#pragma once

#include <atomic>
#include <map>
#include <mutex>

#include "platform/Keychain.h"
#include "platform/ThreadQueue.h"
#include "support/Gate.h"

namespace tessary {

class MemoryKeychain final : public Keychain {
 public:
  /// `calls` is what queue() gives.
  explicit MemoryKeychain(QueuePtr calls = std::make_shared<ThreadQueue>("keychain"))
      : calls_(std::move(calls)) {}

  /// While set, every call fails.
  std::atomic<bool> locked = false;
  /// While closed, every call waits, as for a user who is asked to unlock the keychain.
  Gate prompt;

  /// Calls are made on `calls` from now on.
  void callOn(QueuePtr calls) { calls_ = std::move(calls); }

  QueuePtr queue() override { return calls_; }
  std::optional<Bytes> read(const std::string& service, const std::string& account) override {
    const auto lock = open();
    const auto found = items_[service].find(account);
    return found == items_[service].end() ? std::nullopt : std::optional(found->second);
  }
  void store(const std::string& service, const std::string& account, ByteView secret) override {
    const auto lock = open();
    items_[service][account] = toBytes(secret);
  }
  void removeAll(const std::string& service) override {
    const auto lock = open();
    items_.erase(service);
  }

 private:
  std::unique_lock<std::mutex> open() {
    if (!prompt.pass()) throw KeychainError(-1, "the keychain would have waited for the user");
    if (locked) throw KeychainError(-1, "the keychain is locked");
    return std::unique_lock(mutex_);
  }

  QueuePtr calls_;
  std::mutex mutex_;
  std::map<std::string, std::map<std::string, Bytes>> items_;
};

}  // namespace tessary
