#pragma once

#include "platform/Queue.h"

namespace tessary {

class Host;
class Keychain;
class LoginItem;
class Permissions;
class Presenter;
class QrEncoder;
class UserDefaults;
class Workspace;

/// What the main window is made from. Everything here has to outlive it.
struct ViewServices {
  QueuePtr mainQueue;
  Presenter& presenter;
  const Host& host;
  UserDefaults& defaults;
  Permissions& permissions;
  Keychain& keychain;
  Workspace& workspace;
  LoginItem& loginItem;
  const QrEncoder& qrEncoder;
  /// Asks the application to quit.
  Job terminate;
};

}  // namespace tessary
