/*
 * Writes a configuration for dbus-daemon, starts it on a given socket and asks it about names with
 * dbus-send. A constructed bus already accepts connections, so services can be started against its
 * address straight away.
 */
#include "support/services/MessageBus.h"

#include <fmt/core.h>

#include "support/Wait.h"

namespace tessary {

namespace {

constexpr const char* kConfiguration = R"(<busconfig>
  <listen>{}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/><allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/>
  </policy>
</busconfig>)";

std::vector<std::string> command(const std::filesystem::path& socket, const std::string& address,
                                 const std::filesystem::path& file) {
  create_directories(socket.parent_path());
  writeFile(file, fmt::format(kConfiguration, address));
  return {"dbus-daemon", "--nofork", "--print-address", "--config-file=" + file.string()};
}

}  // namespace

// This is the standard path, so unlike session() it sets no variable.
MessageBus MessageBus::system() { return MessageBus("/run/dbus/system_bus_socket"); }

MessageBus MessageBus::session() {
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/bus", 1);
  return MessageBus("/run/user/bus");
}

// The daemon's command uses the address and the folder, so both must stay declared before it.
MessageBus::MessageBus(const std::filesystem::path& socket)
    : address_("unix:path=" + socket.string()),
      daemon_(command(socket, address_, folder_ / "bus.conf")) {
  // The daemon prints its address, with the guid in it, once it listens.
  if (!daemon_.waitForOutput("guid=")) throw std::runtime_error("no bus: " + daemon_.output());
}

// With `owned` false it waits for the name to disappear. Running out of patience gives false, but
// a dbus-send that fails throws out of the wait at once.
bool MessageBus::waitForName(const std::string& name, bool owned) const {
  return waitUntil([&] {
    const std::string reply =
        run({"dbus-send", "--bus=" + address_, "--print-reply", "--dest=org.freedesktop.DBus", "/",
             "org.freedesktop.DBus.NameHasOwner", "string:" + name});
    return (reply.find("boolean true") != std::string::npos) == owned;
  });
}

}  // namespace tessary
