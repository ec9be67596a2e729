/*
 * Launches the device program and takes the appearance of its socket file as the sign that it is
 * ready.
 */
#include "rig/CabledDevice.h"

#include <fmt/core.h>

#include "support/Wait.h"

namespace tessary {

std::unique_ptr<Process> startCabledDevice(const std::string& socket, const std::string& name,
                                           int width, int height, const Environment& display) {
  // A file left from an earlier run would end the wait below before the new process listens.
  std::filesystem::remove(socket);
  auto device = std::make_unique<Process>(
      std::vector<std::string>{buildPath("bin/tessary-device"), "--usb-socket", socket, "--name",
                               name, "--fullscreen", "--panel",
                               fmt::format("{}x{}@1", width, height)},
      display);
  if (!waitUntil([&] { return std::filesystem::exists(socket); })) {
    throw std::runtime_error("the device did not start: " + device->output());
  }
  return device;
}

}  // namespace tessary
