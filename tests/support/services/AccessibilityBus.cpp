/*
 * Starts the AT-SPI launcher and works other programs' controls through the tessary-press tool.
 * Each request is a separate run of that tool, aimed at a process by its pid.
 */
#include "support/services/AccessibilityBus.h"

namespace tessary {

namespace {

// Puts the tool and the pid before the request: {"press", "OK"} for pid 42 becomes tessary-press
// 42 press OK.
std::vector<std::string> tool(const Process& program, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(),
                   {buildPath("bin/tessary-press"), std::to_string(program.pid())});
  return arguments;
}

}  // namespace

AccessibilityBus::AccessibilityBus(const MessageBus& session)
    : launcher_({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately", "--a11y=1"},
                {{"GSETTINGS_BACKEND", "memory"}}) {
  if (!session.waitForName("org.a11y.Bus")) throw std::runtime_error(launcher_.output());
  // Set in this process, so that programs started later inherit it.
  setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
}

void AccessibilityBus::press(const Process& program, const std::string& name) const {
  run(tool(program, {"press", name}));
}

std::unique_ptr<Process> AccessibilityBus::aimAt(const Process& program,
                                                 const std::string& name) const {
  auto finger = std::make_unique<Process>(tool(program, {"on-cue", name}));
  // Returning before "ready" would let a caller give the cue before the control is found.
  if (!finger->waitForOutput("ready\n")) throw std::runtime_error(finger->output());
  return finger;
}

std::string AccessibilityBus::controls(const Process& program) const {
  return run(tool(program, {"list"}));
}

}  // namespace tessary
