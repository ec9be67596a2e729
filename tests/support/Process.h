#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/Paths.h"

namespace tessary {

using Environment = std::map<std::string, std::string>;

/// A real program, started without a shell and ended with this object.
class Process {
 public:
  /// `environment` is laid over the test's own. Throws when the program cannot be started.
  explicit Process(const std::vector<std::string>& command, const Environment& environment = {});
  ~Process();

  pid_t pid() const { return pid_; }
  /// Everything it has written to standard output and standard error so far.
  std::string output() const;
  [[nodiscard]] bool waitForOutput(std::string_view text) const;
  void write(std::string_view input) const;
  void signal(int number) const;
  bool isRunning();
  /// Closes its input and waits for its exit code; 128 plus the number after a signal.
  int wait();

 private:
  void reap(int options);

  TemporaryFolder folder_;
  pid_t pid_ = 0;
  int input_ = -1;
  std::optional<int> exitCode_;
};

/// Runs a program to its end and gives its output. Throws when it fails.
std::string run(const std::vector<std::string>& command, const Environment& environment = {});

}  // namespace tessary
