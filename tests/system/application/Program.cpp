/*
 * Runs one program and works it through the accessibility bus, polling its controls and its log
 * until they are as a test wants. A wait in vain throws, which ends the test. The destructor then
 * stops the program, checks its exit code and looks for sanitizer reports.
 */
#include "system/application/Program.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <array>
#include <csignal>
#include <sstream>

#include "support/Wait.h"

namespace tessary {

namespace {
/// The signals after which the kernel leaves a core.
constexpr std::array kCrashes{SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE};
}  // namespace

void require(const std::string& what, const std::function<bool()>& condition) {
  if (!waitUntil(condition)) throw std::runtime_error("never: " + what);
}

Program::Program(const AccessibilityBus& accessibility, const std::vector<std::string>& command,
                 const Environment& environment)
    : accessibility_(accessibility), process_(command, environment, {.keepsCore = true}) {}

Program::~Program() {
  process_.signal(SIGTERM);
  // A program that ignores SIGTERM is killed and then exits with 137, which fails the test unless
  // a kill was expected.
  if (!waitUntil([this] { return !process_.isRunning(); })) process_.signal(SIGKILL);
  const int exitCode = process_.wait();
  EXPECT_EQ(exitCode, expectedExitCode_);
  EXPECT_EQ(timesLogged("Sanitizer") + timesLogged("runtime error:"), 0U);
  // An exception from a failed wait is still on its way when this runs, and the test framework has
  // not recorded it as a failure yet.
  if (testing::Test::HasFailure() || std::uncaught_exceptions() > 0) {
    fmt::print("--- the log of process {}\n{}", pid(), process_.output());
  }
  // Death by a signal gives 128 plus its number: 139 is 128 + 11, SIGSEGV.
  if (std::ranges::count(kCrashes, exitCode - 128) > 0) {
    fmt::print("--- where process {} crashed\n{}\n", pid(), process_.crashReport());
  }
}

std::vector<std::string> Program::names() const {
  std::vector<std::string> names;
  std::istringstream lines(accessibility_.controls(process_));
  for (std::string line; std::getline(lines, line);) {
    // The name lies between the first tab and the last. A line without tabs is taken whole.
    const std::size_t start = line.find('\t') + 1;
    names.push_back(line.substr(start, line.rfind('\t') - start));
  }
  return names;
}

void Program::waitUntilShown(const std::string& name, std::size_t times) const {
  std::vector<std::string> shown;
  const auto isSo = [&] {
    // Gives up at once, as an ended program will show nothing more.
    if (!process_.isRunning()) throw std::runtime_error("ended before it showed " + name);
    shown = names();
    // Exactly `times`, which is how waitUntilGone can ask for 0.
    return std::cmp_equal(std::ranges::count(shown, name), times);
  };
  if (waitUntil(isSo)) return;
  throw std::runtime_error(
      fmt::format("never {} of \"{}\" among: {}", times, name, fmt::join(shown, " | ")));
}

void Program::waitUntilLogged(const std::string& text, std::size_t times) const {
  // At least `times`, as a log grows and may pass the number between two looks.
  require("logged " + text, [&] { return timesLogged(text) >= times; });
}

void Program::waitUntilEnded() {
  require("the program ended", [this] { return !process_.isRunning(); });
}

std::size_t Program::timesLogged(const std::string& text) const {
  const std::string log = process_.output();
  std::size_t times = 0;
  for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++times;
  return times;
}

void Program::signal(int number) {
  // Any other signal has to end in a clean exit.
  if (number == SIGKILL) expectedExitCode_ = 128 + SIGKILL;
  process_.signal(number);
}

}  // namespace tessary
