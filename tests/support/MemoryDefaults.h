/*
 * Keeps settings in a map that lasts as long as the object. Every method holds the one mutex while
 * it touches the map, so several threads can share it.
 */
#pragma once

#include <mutex>

#include "platform/UserDefaults.h"

namespace tessary {

class MemoryDefaults final : public UserDefaults {
 public:
  std::optional<Value> value(const std::string& key) const override {
    const std::scoped_lock lock(mutex_);
    const auto found = values_.find(key);
    // The value is copied while the lock is held, so a later set() or remove() does not affect it.
    return found == values_.end() ? std::nullopt : std::optional(found->second);
  }
  void set(const std::string& key, Value value) override {
    const std::scoped_lock lock(mutex_);
    values_[key] = std::move(value);
  }
  void remove(const std::string& key) override {
    const std::scoped_lock lock(mutex_);
    values_.erase(key);
  }
  std::vector<std::string> keys(const std::string& prefix) const override {
    const std::scoped_lock lock(mutex_);
    return keysOf(values_, prefix);
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, Value> values_;
};

}  // namespace tessary
