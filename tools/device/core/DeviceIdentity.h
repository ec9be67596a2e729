#pragma once

#include "base/File.h"
#include "linux/system/JsonDefaults.h"
#include "platform/Keychain.h"

namespace tessary {

/// What makes a simulated device the same one each time it starts: its name, its settings with the
/// install id, and a part of the keychain that no sender or other device shares.
class DeviceIdentity final : public Keychain {
 public:
  /// Takes `name`, or "name 2" and so on while other devices are running under it. Throws
  /// std::system_error.
  DeviceIdentity(const std::filesystem::path& folder, const std::string& name, Keychain& keychain);

  const std::string& name() const { return claim_.name; }
  const std::string& installID() const { return installID_; }
  UserDefaults& defaults() { return defaults_; }

  QueuePtr queue() override { return keychain_.queue(); }
  std::optional<Bytes> read(const std::string& service, const std::string& account) override {
    return keychain_.read(own(service), account);
  }
  void store(const std::string& service, const std::string& account, ByteView secret) override {
    keychain_.store(own(service), account, secret);
  }
  void removeAll(const std::string& service) override { keychain_.removeAll(own(service)); }

 private:
  struct Claim {
    std::string name;
    File lock;
  };

  static Claim claim(const std::filesystem::path& folder, const std::string& name);
  std::string own(const std::string& service) const;

  Claim claim_;
  JsonDefaults defaults_;
  std::string installID_;
  Keychain& keychain_;
};

}  // namespace tessary
