/*
 * Runs a command as a child that reads from a pipe and writes both of its output streams to one
 * file in a temporary folder, which can be read while it runs and after it has ended. Only reap()
 * collects the child. It fills exitCode_, which isRunning(), wait() and signal() all go by. run()
 * does the whole course for a command that should simply succeed.
 */
#include "support/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <filesystem>

#include "support/Wait.h"

namespace tessary {

namespace {

std::vector<char*> pointersTo(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  // The pointers lead into `texts`, which therefore has to outlive them. The closing null ends the
  // list for the spawn call.
  for (const auto& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

std::vector<std::string> variables(const Environment& changes) {
  std::vector<std::string> all;
  for (const auto& [name, value] : changes) all.push_back(name + "=" + value);
  for (char** entry = environ; *entry; ++entry) {
    const std::string variable = *entry;
    // A changed variable replaces the inherited one: with DISPLAY set to ":7", the child gets
    // DISPLAY=:7 and not the old entry as well.
    if (!changes.contains(variable.substr(0, variable.find('=')))) all.push_back(variable);
  }
  return all;
}

}  // namespace

Process::Process(const std::vector<std::string>& command, const Environment& environment,
                 ProcessOptions options)
    : program_(command.at(0)) {
  std::array<int, 2> pipe{};
  // Both ends close when a child starts its program, and only the copy made as its standard input
  // stays. If the child kept the writing end, it would never see the end of its input.
  if (pipe2(pipe.data(), O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category());
  input_ = pipe[1];

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (folder_ / "output").c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  // A core file with a relative name then lands in the folder that crashReport() searches.
  if (options.keepsCore) posix_spawn_file_actions_addchdir_np(&actions, folder_.path().c_str());
  const int error =
      posix_spawnp(&pid_, command[0].c_str(), &actions, nullptr, pointersTo(command).data(),
                   pointersTo(variables(environment)).data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipe[0]);
  if (error != 0) {
    close(input_);
    throw std::system_error(error, std::generic_category(), command[0]);
  }
  // Only for this program, so that nothing else that crashes leaves a core behind.
  const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
  if (options.keepsCore) prlimit(pid_, RLIMIT_CORE, &unlimited, nullptr);
}

Process::~Process() {
  signal(SIGTERM);
  // A stopped child acts on SIGTERM only once it continues.
  signal(SIGCONT);
  // A child that ignores the request for ten seconds is killed, so the wait() below cannot hang on
  // it.
  if (!waitUntil([this] { return !isRunning(); }, 10s)) signal(SIGKILL);
  wait();
}

std::string Process::output() const { return readFile(folder_ / "output"); }

bool Process::waitForOutput(std::string_view text) const {
  return waitUntil([&] { return output().find(text) != std::string::npos; });
}

void Process::write(std::string_view input) const {
  if (::write(input_, input.data(), input.size()) < 0) {
    throw std::system_error(errno, std::generic_category());
  }
}

void Process::signal(int number) const {
  // Once the child is collected, the system may give its number to another process.
  if (!exitCode_) kill(pid_, number);
}

bool Process::isRunning() {
  reap(WNOHANG);
  return !exitCode_;
}

int Process::wait() {
  // A child that reads until its input ends would otherwise wait for this process while this one
  // waits for it. The -1 keeps a second wait() from closing a descriptor that has since been
  // reused.
  if (input_ >= 0) close(input_);
  input_ = -1;
  reap(0);
  // Gives -1 when the child could not be collected.
  return exitCode_.value_or(-1);
}

std::string Process::crashReport() const {
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
    if (!entry.path().filename().string().starts_with("core")) continue;
    try {
      // The thread that crashed first, in case the rest is cut off.
      return run({"gdb", "-batch", "-nx", "-ex", "bt", "-ex", "thread apply all bt", program_,
                  entry.path().string()});
    } catch (const std::exception& failure) {
      return failure.what();
    }
  }
  return "no core in " + folder_.path().string() + ": see kernel.core_pattern";
}

void Process::reap(int options) {
  int status = 0;
  // With WNOHANG, waitpid() returns 0 while the child still runs, and exitCode_ stays empty. A
  // known result is kept, since a child can be collected only once.
  if (exitCode_ || waitpid(pid_, &status, options) != pid_) return;
  // A death by signal is counted as shells do: SIGTERM, number 15, gives 143.
  exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string run(const std::vector<std::string>& command, const Environment& environment) {
  Process process(command, environment);
  // The output goes into the error, because its file vanishes with `process`.
  if (process.wait() != 0) throw std::runtime_error(command[0] + " failed: " + process.output());
  return process.output();
}

}  // namespace tessary
