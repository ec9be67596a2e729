#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/Paths.h"

namespace tessary {

using Environment = std::map<std::string, std::string>;

struct ProcessOptions {
  /// It runs in a folder of its own, where a crash leaves a core for `Process::crashReport`.
  bool keepsCore = false;
};

/// A real program, started without a shell and ended with this object.
class Process {
 public:
  /// `environment` is laid over the test's own. Throws when the program cannot be started.
  explicit Process(const std::vector<std::string>& command, const Environment& environment = {},
                   ProcessOptions options = {});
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
  /// After a crash, the stacks of its threads as gdb reads them from its core, or why there are
  /// none.
  std::string crashReport() const;

 private:
  void reap(int options);

  TemporaryFolder folder_;
  std::string program_;
  pid_t pid_ = 0;
  int input_ = -1;
  std::optional<int> exitCode_;
};

/// Runs a program to its end and gives its output. Throws when it fails.
std::string run(const std::vector<std::string>& command, const Environment& environment = {});

}  // namespace tessary
