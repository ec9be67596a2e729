#pragma once

#include <map>
#include <string>
#include <vector>

namespace tessary {

/// Stands in for the kernel behind libevdev's uinput calls. While none lives, there is no uinput.
struct FakeUinput {
  FakeUinput();
  ~FakeUinput();

  /// The highest value of each axis, and 1 for each key, by name.
  std::map<std::string, int> capabilities;
  /// Each finished report, such as "ABS_PRESSURE=0 BTN_TOUCH=0".
  std::vector<std::string> reports;
  std::string unfinishedReport;
};

}  // namespace tessary
