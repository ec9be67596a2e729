#pragma once

#include <filesystem>
#include <memory>
#include <mutex>

#include "base/wire/JsonFwd.h"
#include "platform/ThreadQueue.h"
#include "platform/UserDefaults.h"

namespace tessary {

/// User defaults in one JSON file. Changes take effect at once and reach the file from a thread of
/// this object's own, at the latest when it is destroyed. Only changed keys are written, so what
/// somebody else has put into the file meanwhile stays.
class JsonDefaults final : public UserDefaults {
 public:
  explicit JsonDefaults(std::filesystem::path file);
  ~JsonDefaults() override;

  std::optional<Value> value(const std::string& key) const override;
  void set(const std::string& key, Value value) override;
  void remove(const std::string& key) override;
  std::vector<std::string> keys(const std::string& prefix) const override;

 private:
  /// No value stands for a removal.
  using Changes = std::map<std::string, std::optional<Value>>;

  void change(const std::string& key, std::optional<Value> value);
  /// None when there is no file, or no longer one because it was unreadable and has been moved.
  std::optional<Json> read() const;
  void write();

  const std::filesystem::path file_;
  mutable std::mutex mutex_;
  std::map<std::string, Value> values_;
  Changes unwritten_;
  /// Last, so that its jobs end before what they use does.
  ThreadQueue writer_{"defaults"};
};

}  // namespace tessary
