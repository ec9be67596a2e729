#pragma once

#include "app/AppPresentation.h"
#include "app/ConnectionTarget.h"
#include "base/sizing/StreamQuality.h"
#include "base/wire/CaptureMode.h"
#include "platform/UserDefaults.h"

namespace tessary {

struct StreamOptions {
  CaptureMode mode = CaptureMode::extend;
  StreamQuality quality = StreamQuality::balanced;

  bool operator==(const StreamOptions&) const = default;
};

/// Everything that the session controller keeps in the user defaults. Main thread.
class ControllerSettings {
 public:
  explicit ControllerSettings(UserDefaults& defaults);

  AppPresentation presentation() const;
  void setPresentation(AppPresentation presentation);

  bool hasManualHost() const { return defaults_.contains("host"); }
  const std::string& host() const { return host_; }
  const std::string& port() const { return port_; }

  /// What ties a Bonjour result to a USB device: the id that its app gave in a hello.
  std::optional<std::string> installID(const std::string& udid) const;
  void setInstallID(const std::string& udid, const std::string& id);

  /// For a device that has none of its own.
  const StreamOptions& defaultOptions() const { return defaultOptions_; }
  void setDefaultQuality(StreamQuality quality);
  /// The same for both paths of a device that has once been seen over USB.
  std::string optionsKey(const ConnectionTarget& target) const;
  StreamOptions options(const ConnectionTarget& target) const;
  void setOptions(const ConnectionTarget& target, StreamOptions options);

  std::uint32_t identityOffset(const std::string& sessionID) const;
  void setIdentityOffset(const std::string& sessionID, std::uint32_t offset);

  /// Records whether the user last connected or disconnected this target.
  void setWanted(const ConnectionTarget& target, bool wanted);
  /// Some device has shown pictures, so the install guide is no longer needed.
  void notePicturesWereSent();

 private:
  void setMember(const std::string& listKey, const std::string& sessionID, bool isMember);

  UserDefaults& defaults_;
  std::string host_;
  std::string port_;
  StreamOptions defaultOptions_;
  UserDefaults::Dictionary installIDByUDID_;
};

inline constexpr auto kHasConnectedKey = "Tessary.installGuide.connected.v1";

}  // namespace tessary
