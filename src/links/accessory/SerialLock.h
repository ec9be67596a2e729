#pragma once

#include <deque>
#include <map>
#include <mutex>

#include "platform/Await.h"

namespace tessary {

/// Mutual exclusion between tasks for each key, first come, first served. Any thread.
class SerialLock {
 public:
  /// Releases its key when it is destroyed.
  class [[nodiscard]] Hold {
   public:
    Hold(SerialLock& lock, std::string key) : lock_(&lock), key_(std::move(key)) {}
    Hold(Hold&& other) noexcept
        : lock_(std::exchange(other.lock_, nullptr)), key_(std::move(other.key_)) {}
    ~Hold() {
      if (lock_) lock_->release(key_);
    }

   private:
    SerialLock* lock_;
    std::string key_;
  };

  /// A cancelled task keeps its place in the line.
  Task<Hold> acquire(std::string key);

 private:
  void release(const std::string& key);

  std::mutex mutex_;
  /// Has an entry for every key that is held.
  std::map<std::string, std::deque<Completion<>>> waiters_;
};

}  // namespace tessary
