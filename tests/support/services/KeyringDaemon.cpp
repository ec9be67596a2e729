/*
 * Runs the keyring daemon and its prompter as real processes, and answers the prompt through
 * xdotool as a user would. Both constructors wait for a bus name, since a started process may not
 * be reachable yet. Unlocking relies on the same password that the daemon was started with.
 */
#include "support/services/KeyringDaemon.h"

#include <fmt/core.h>

#include <csignal>

namespace tessary {

namespace {
/// The login keyring's password, which the daemon reads on its input when it starts.
constexpr std::string_view kPassword = "password";
// $! is the daemon, the last command of the background pipeline. The shell passes TERM on to it
// and waits for it to end, so the daemon does not outlive the shell.
constexpr std::string_view kStart =
    "printf {} | gnome-keyring-daemon --foreground --unlock --components=secrets & "
    "trap 'kill $!; wait' TERM; wait";
// Anchored at both ends, so a longer title that contains these words does not match.
constexpr const char* kPromptTitle = "^Unlock Login Keyring$";
}  // namespace

KeyringDaemon::KeyringDaemon(const MessageBus& sessionBus)
    : busAddress_(sessionBus.address()),
      daemon_({"sh", "-c", fmt::format(kStart, kPassword)},
              {{"DBUS_SESSION_BUS_ADDRESS", busAddress_}}) {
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
  // xdotool fails when no window matches. That is an ordinary answer here, so the exit code is
  // read instead of using run(), which would throw.
  Process search({"xdotool", "search", "--onlyvisible", "--name", kPromptTitle}, display_);
  return search.wait() == 0;
}

void KeyringPrompter::unlock() const {
  // With no window manager, the keys would go to whichever window the pointer is in.
  run({"xdotool", "search", "--onlyvisible", "--name", kPromptTitle, "windowfocus", "--sync",
       "type", std::string(kPassword)},
      display_);
  // A command of its own, because "type" takes the remaining arguments as text.
  run({"xdotool", "key", "Return"}, display_);
}

void KeyringPrompter::kill() const { process_.signal(SIGKILL); }

}  // namespace tessary
