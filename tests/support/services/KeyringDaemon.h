#pragma once

#include "support/services/MessageBus.h"

namespace tessary {

/// A real gnome-keyring-daemon with an unlocked login keyring. The keyring is kept in the
/// sandbox's home, so a later daemon finds it again. Sandbox only.
class KeyringDaemon {
 public:
  explicit KeyringDaemon(const MessageBus& sessionBus);

  /// Only its prompt unlocks it again.
  void lock() const;

 private:
  std::string busAddress_;
  Process daemon_;
};

/// The desktop's real prompt for the keyring's password, on an X display, where nobody answers it
/// unless told to. Sandbox only.
class KeyringPrompter {
 public:
  /// Returns once the keyring can reach it.
  KeyringPrompter(const MessageBus& sessionBus, const Environment& display);

  /// Whether its window asks for the password of the login keyring.
  bool isAsking() const;
  /// As the user who types the login keyring's password into its window and confirms it.
  void unlock() const;
  /// As if the user's desktop went away.
  void kill() const;

 private:
  Environment display_;
  Process process_;
};

}  // namespace tessary
