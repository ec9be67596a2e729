/*
 * Builds a network link out of ip, tc and nsenter commands. The far end lives in a named network
 * namespace, which is reached in two ways: farCommand() prefixes a program with nsenter, and
 * farQueue_ has a thread that has entered the namespace for good. The constructor creates the
 * link, gives both ends their addresses, waits for the carrier and only then moves the queue's
 * thread over.
 */
#include "support/services/Cable.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include "platform/ThreadQueue.h"
#include "support/Wait.h"

namespace tessary {

namespace {

using Command = std::vector<std::string>;

Command operator+(Command first, const Command& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// The first call covers /sys/class/net with an empty tmpfs, where "lo" no longer exists. Later
// calls therefore skip the mount, which would hide the interfaces described before.
void describeAsWiFi(const std::string& name) {
  const std::filesystem::path interfaces = "/sys/class/net";
  if (exists(interfaces / "lo")) run({"mount", "-t", "tmpfs", "tmpfs", interfaces});
  create_directories(interfaces / name);
  writeFile(interfaces / name / "uevent", "DEVTYPE=wlan\nINTERFACE=" + name + "\n");
}

// setns moves only the calling thread, so this has to run on the far queue's thread. Threads
// started from there inherit the namespace. A failed open gives -1, which setns refuses, so it
// ends in the same exception.
void enterNamespace(const std::string& path) {
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const bool entered = setns(file, CLONE_NEWNET) == 0;
  close(file);
  if (!entered) throw std::runtime_error("cannot enter " + path);
}

void waitForCarrier(const Command& launcher, const std::string& name, bool expected) {
  const auto isSettled = [&] {
    const std::string link = run(launcher + Command{"ip", "link", "show", name});
    return (link.find("state UP") != std::string::npos) == expected;
  };
  if (!waitUntil(isSettled)) throw std::runtime_error(name + " did not settle");
}

}  // namespace

Cable::Cable(Plan plan)
    : plan_(std::move(plan)),
      namespacePath_("/run/netns/" + plan_.farMachine),
      farQueue_(std::make_shared<ThreadQueue>("far machine")) {
  if (!std::filesystem::exists(namespacePath_)) {
    run({"ip", "netns", "add", plan_.farMachine});
    run(farCommand({"ip", "link", "set", "lo", "up"}));
  }
  if (plan_.isWiFi) describeAsWiFi(plan_.name);
  // Both ends can have the same name because they are in different namespaces.
  run({"ip", "link", "add", "name", plan_.name, "type", "veth", "peer", "name", plan_.name, "netns",
       plan_.farMachine});
  configure({}, plan_.nearAddress, "fe80::1");
  configure(farCommand(), plan_.farAddress, "fe80::2");
  setPlugged(true);
  // Waits for the thread to move, and passes on its exception if it cannot.
  onFarMachine([this] { enterNamespace(namespacePath_); });
}

// Switches the far end only: a veth end has no carrier while its peer is down. "replace" also
// works when the address is still there, as on the first call from the constructor.
void Cable::setPlugged(bool plugged) const {
  if (plugged) {
    // An interface loses its IPv6 addresses when it goes down.
    run(farCommand({"ip", "address", "replace", "fe80::2/64", "dev", plan_.name, "nodad"}));
  }
  run(farCommand({"ip", "link", "set", plan_.name, plugged ? "up" : "down"}));
  waitForCarrier({}, plan_.name, plugged);
  waitForCarrier(farCommand(), plan_.name, plugged);
}

void Cable::limitRate(int kilobitsPerSecond) const {
  // "replace" lets a later call change the rate.
  run({"tc", "qdisc", "replace", "dev", plan_.name, "root", "tbf", "rate",
       std::to_string(kilobitsPerSecond) + "kbit", "burst", "16kb", "latency", "50ms"});
}

Command Cable::farCommand(Command command) const {
  return Command{"nsenter", "--net=" + namespacePath_} + command;
}

void Cable::configure(const Command& launcher, const std::string& address,
                      const std::string& linkLocalAddress) const {
  const Command ip = launcher + Command{"ip"};
  // Keeps the kernel from adding a link-local address of its own beside the fixed one. With
  // "nodad" that one is usable at once, without duplicate address detection.
  run(ip + Command{"link", "set", plan_.name, "addrgenmode", "none"});
  run(ip + Command{"address", "add", address + "/24", "dev", plan_.name});
  run(ip + Command{"address", "add", linkLocalAddress + "/64", "dev", plan_.name, "nodad"});
  run(ip + Command{"link", "set", plan_.name, "up"});
}

}  // namespace tessary
