/*
 * Runs avahi-daemon in a mount namespace of its own, with account files and a configuration
 * written for it. The constructor returns once the daemon reports that it has started, so
 * publish() can rely on it. Both use the same environment, which names the given bus as the system
 * bus.
 */
#include "support/services/AvahiDaemon.h"

namespace tessary {

namespace {

/// The daemon insists on a runtime folder of its own that the user "avahi" owns, and a user
/// namespace has no user but root.
constexpr const char* kStart = R"(
  mkdir -p /run/avahi-daemon && mount -t tmpfs tmpfs /run/avahi-daemon &&
  mount --bind "$0/passwd" /etc/passwd && mount --bind "$0/group" /etc/group &&
  exec avahi-daemon --no-drop-root --no-chroot --no-rlimits --file "$0/avahi.conf")";

std::vector<std::string> command(std::vector<std::string> launcher, const std::string& hostName,
                                 const TemporaryFolder& folder) {
  // Both names map to id 0, the one user that the namespace has.
  writeFile(folder / "passwd", "root:x:0:0::/:/bin/false\navahi:x:0:0::/:/bin/false\n");
  writeFile(folder / "group", "root:x:0:\navahi:x:0:\n");
  writeFile(folder / "avahi.conf", "[server]\nuse-ipv6=yes\nhost-name=" + hostName +
                                       "\n[wide-area]\nenable-wide-area=no\n");
  // The first argument after the script of sh -c becomes its $0, which is how kStart finds the
  // folder. The private mount namespace keeps the replaced /etc/passwd and /etc/group from other
  // programs. A launcher goes in front of all this.
  launcher.insert(launcher.end(), {"unshare", "--mount", "sh", "-c", kStart, folder.path()});
  return launcher;
}

}  // namespace

// The environment and the folder are declared before the daemon, so they exist when its command is
// built and outlast it.
AvahiDaemon::AvahiDaemon(const MessageBus& bus, const std::string& hostName,
                         std::vector<std::string> launcher)
    : environment_{{"DBUS_SYSTEM_BUS_ADDRESS", bus.address()}},
      daemon_(command(std::move(launcher), hostName, folder_), environment_) {
  if (!daemon_.waitForOutput("Server startup complete")) {
    throw std::runtime_error("no avahi-daemon: " + daemon_.output());
  }
}

std::unique_ptr<Process> AvahiDaemon::publish(const std::string& name, const std::string& type,
                                              std::uint16_t port,
                                              const std::vector<std::string>& txt) const {
  std::vector<std::string> publish{"avahi-publish", "--service", name, type, std::to_string(port)};
  publish.insert(publish.end(), txt.begin(), txt.end());
  return std::make_unique<Process>(publish, environment_);
}

}  // namespace tessary
