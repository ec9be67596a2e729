#pragma once

#include "support/services/MessageBus.h"

namespace tessary {

/// A real gnome-keyring-daemon with an unlocked login keyring. The keyring is kept in the
/// sandbox's home, so a later daemon finds it again. Sandbox only.
class KeyringDaemon {
 public:
  explicit KeyringDaemon(const MessageBus& sessionBus);

  /// Nobody is there to answer the prompt that would unlock it again.
  void lock() const;

 private:
  std::string busAddress_;
  Process daemon_;
};

}  // namespace tessary
