// Works a program's controls through AT-SPI, as a screen reader's user would. The demo, the system
// tests and the benchmarks drive the application with it.

#include <atspi/atspi.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <ranges>
#include <string>
#include <thread>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;

constexpr auto kUsage = R"(Usage: tessary-press PID COMMAND
  list            print the visible, named controls: role, name and states, separated by tabs
  press NAME      wait for an enabled control with this name or identifier, and work it;
                  while a dialog is open, only its own controls count
  on-cue NAME     the same, but print "ready" and wait for a line of input before working it
)";
constexpr auto kPatience = 60s;
constexpr auto kPollPeriod = 50ms;
/// The library's own limit is too short for a busy machine.
constexpr int kQueryLimitMs = 20'000;
constexpr int kActionLimitMs = 1'000;

struct Unref {
  void operator()(void* object) const { g_object_unref(object); }
};
template <class T>
using Owned = std::unique_ptr<T, Unref>;
using Control = Owned<AtspiAccessible>;

std::string take(gchar* text) {
  const std::unique_ptr<gchar, decltype(&g_free)> owned(text, g_free);
  return text ? text : "";
}

bool is(const Control& control, AtspiStateType state) {
  const Owned<AtspiStateSet> states(atspi_accessible_get_state_set(control.get()));
  return atspi_state_set_contains(states.get(), state);
}

std::vector<Control> childrenOf(const Control& parent) {
  std::vector<Control> children;
  const int count = atspi_accessible_get_child_count(parent.get(), nullptr);
  for (int index = 0; index < count; ++index) {
    if (Control child{atspi_accessible_get_child_at_index(parent.get(), index, nullptr)}) {
      children.push_back(std::move(child));
    }
  }
  return children;
}

AtspiRole roleOf(const Control& control) {
  return atspi_accessible_get_role(control.get(), nullptr);
}

void collectVisible(const Control& parent, std::vector<Control>& found) {
  for (Control& child : childrenOf(parent)) {
    if (!is(child, ATSPI_STATE_VISIBLE)) continue;
    found.emplace_back(ATSPI_ACCESSIBLE(g_object_ref(child.get())));
    collectVisible(child, found);
  }
}

/// Each before its children. A dialog comes after the controls of the window below it.
std::vector<Control> controlsOf(unsigned process) {
  std::vector<Control> found;
  // Without a main loop nothing keeps the library's cache current.
  const Control desktop(atspi_get_desktop(0));
  atspi_accessible_clear_cache(desktop.get());
  for (const Control& application : childrenOf(desktop)) {
    if (atspi_accessible_get_process_id(application.get(), nullptr) != process) continue;
    atspi_accessible_set_cache_mask(application.get(), ATSPI_CACHE_NONE);
    collectVisible(application, found);
  }
  return found;
}

std::string nameOf(const Control& control) {
  return take(atspi_accessible_get_name(control.get(), nullptr));
}

void list(unsigned process) {
  for (const Control& control : controlsOf(process)) {
    if (nameOf(control).empty()) continue;
    std::cout << take(atspi_accessible_get_role_name(control.get(), nullptr)) << '\t'
              << nameOf(control) << '\t' << (is(control, ATSPI_STATE_ENABLED) ? "" : "disabled ")
              << (is(control, ATSPI_STATE_CHECKED) ? "checked" : "") << '\n';
  }
}

bool isWorkable(const Control& control) {
  const AtspiRole role = roleOf(control);
  return is(control, ATSPI_STATE_ENABLED) &&
         (role == ATSPI_ROLE_PUSH_BUTTON || role == ATSPI_ROLE_TOGGLE_BUTTON ||
          role == ATSPI_ROLE_CHECK_BOX || role == ATSPI_ROLE_RADIO_BUTTON ||
          role == ATSPI_ROLE_MENU_ITEM || role == ATSPI_ROLE_LINK);
}

bool answersTo(const Control& control, const std::string& name) {
  // Later Qt makes an identifier of the object names from the window down; Debian 12's gives none.
  return nameOf(control) == name ||
         take(atspi_accessible_get_accessible_id(control.get(), nullptr)).ends_with("." + name);
}

/// Unlike a signal, this tells a running process from one that has ended and is not yet reaped.
bool isRunning(unsigned process) {
  std::error_code error;
  return std::filesystem::exists("/proc/" + std::to_string(process) + "/cwd", error);
}

Owned<AtspiAction> waitForAction(unsigned process, const std::string& name) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (isRunning(process) && std::chrono::steady_clock::now() < deadline) {
    for (const Control& control : controlsOf(process) | std::views::reverse) {
      if (isWorkable(control) && answersTo(control, name)) {
        return Owned<AtspiAction>(atspi_accessible_get_action_iface(control.get()));
      }
      // AT-SPI would reach what lies under a dialog, which a user cannot.
      if (roleOf(control) == ATSPI_ROLE_DIALOG) break;
    }
    std::this_thread::sleep_for(kPollPeriod);
  }
  return nullptr;
}

int press(unsigned process, const std::string& name, bool onCue) {
  const auto action = waitForAction(process, name);
  if (!action) {
    std::cerr << "tessary-press: no control \"" << name << "\" to work among these:\n";
    list(process);
    return EXIT_FAILURE;
  }
  if (onCue) {
    std::cout << "ready\n" << std::flush;
    std::cin.get();
  }
  // No answer is no failure: the control may have opened a dialog or ended the program.
  atspi_set_timeout(kActionLimitMs, 0);
  atspi_action_do_action(action.get(), 0, nullptr);
  return EXIT_SUCCESS;
}

}  // namespace
}  // namespace tessary

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const bool lists = arguments.size() == 2 && arguments[1] == "list";
  const bool presses =
      arguments.size() == 3 && (arguments[1] == "press" || arguments[1] == "on-cue");
  if (!lists && !presses) {
    std::cerr << tessary::kUsage;
    return 2;
  }
  atspi_init();
  atspi_set_timeout(tessary::kQueryLimitMs, 0);
  const auto process = static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10));
  if (presses) return tessary::press(process, arguments[2], arguments[1] == "on-cue");
  tessary::list(process);
  return EXIT_SUCCESS;
}
