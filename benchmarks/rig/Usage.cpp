/*
 * Takes one snapshot of a process: processor time from its CPU clock, the rest from its folder in
 * /proc.
 */
#include "rig/Usage.h"

#include <ctime>

#include "support/Paths.h"

namespace tessary {

Usage Usage::of(pid_t process) {
  clockid_t clock = 0;
  timespec used{};
  if (clock_getcpuclockid(process, &clock) != 0 || clock_gettime(clock, &used) != 0) {
    throw std::runtime_error("the process has ended");
  }
  const std::filesystem::path folder = "/proc/" + std::to_string(process);
  const std::string status = readFile(folder / "status");
  // The leading newline ties the match to the start of a line. The 2 steps over that newline and
  // the colon, and stod skips blanks and stops before "kB".
  const auto field = [&](const std::string& name) {
    return std::stod(status.substr(status.find("\n" + name + ":") + name.size() + 2));
  };
  return {.processorSeconds =
              static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9,
          .residentMegabytes = field("VmRSS") * 1024 / 1e6,
          .peakResidentMegabytes = field("VmHWM") * 1024 / 1e6,
          .threads = static_cast<std::int64_t>(field("Threads")),
          .descriptors = std::distance(std::filesystem::directory_iterator(folder / "fd"), {})};
}

}  // namespace tessary
