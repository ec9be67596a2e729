#pragma once

#include <sys/types.h>

#include <cstdint>

namespace tessary {

/// What a process has used and holds, as /proc tells it.
struct Usage {
  double processorSeconds = 0;
  double residentMegabytes = 0;
  double peakResidentMegabytes = 0;
  std::int64_t threads = 0;
  std::int64_t descriptors = 0;

  static Usage of(pid_t process);
};

}  // namespace tessary
