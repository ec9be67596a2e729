#include "support/services/KeyringDaemon.h"

#include <csignal>

namespace tessary {

namespace {
constexpr const char* kStart =
    "printf password | gnome-keyring-daemon --foreground --unlock --components=secrets & "
    "trap 'kill $!; wait' TERM; wait";
}

KeyringDaemon::KeyringDaemon(const MessageBus& sessionBus)
    : busAddress_(sessionBus.address()),
      daemon_({"sh", "-c", kStart}, {{"DBUS_SESSION_BUS_ADDRESS", busAddress_}}) {
  if (!sessionBus.waitForName("org.freedesktop.secrets")) {
    throw std::runtime_error("no keyring: " + daemon_.output());
  }
}

void KeyringDaemon::lock() const {
  run({"dbus-send", "--bus=" + busAddress_, "--print-reply", "--dest=org.freedesktop.secrets",
       "/org/freedesktop/secrets", "org.freedesktop.Secret.Service.Lock",
       "array:objpath:/org/freedesktop/secrets/collection/login"});
}

KeyringPrompter::KeyringPrompter(const MessageBus& sessionBus, const Environment& display)
    : display_(display), process_({"/usr/libexec/gcr-prompter"}, display) {
  if (!sessionBus.waitForName("org.gnome.keyring.SystemPrompter")) {
    throw std::runtime_error("no prompter: " + process_.output());
  }
}

bool KeyringPrompter::isAsking() const {
  Process search({"xdotool", "search", "--onlyvisible", "--name", "^Unlock Login Keyring$"},
                 display_);
  return search.wait() == 0;
}

void KeyringPrompter::kill() const { process_.signal(SIGKILL); }

}  // namespace tessary
