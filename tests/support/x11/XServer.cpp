/*
 * Runs an Xorg of the wanted size with a configuration written into a temporary folder, and
 * answers questions about it. The constructor needs folder_ to exist before process_, as
 * commandFor() writes there, and returns once the server has printed its display number, which
 * becomes name_. Later queries open a fresh connection or run a program under that name, so they
 * read the server's present state.
 */
#include "support/x11/XServer.h"

#include <fmt/format.h>
#include <xcb/randr.h>

#include <csignal>
#include <regex>
#include <sstream>

#include "linux/x11/XConnection.h"
#include "platform/Bytes.h"
#include "support/Wait.h"

namespace tessary {

namespace {

std::string configurationFor(int width, int height) {
  // The driver drops modes with a faster clock, or with reduced blanking.
  const double megahertz = std::min((width + 280) * (height + 32) * 60 / 1e6, 290.0);
  // 1920x1080 gives 2200 * 1112 * 60 / 1e6 = 146.78 MHz and the line "146.78 1920 1968 2000 2200
  // 1080 1083 1093 1112". 3840x2160 would need 541.86 MHz and gets 290, so it refreshes about 32
  // times a second.
  const std::string timings =
      fmt::format("{:.2f} {} {} {} {} {} {} {} {}", megahertz, width, width + 48, width + 80,
                  width + 280, height, height + 3, height + 13, height + 32);
  // The space after $1 also keeps the clock's digits from being read as part of the group number.
  // `.*` stops at the end of the line, so the rest of the file stays.
  return std::regex_replace(readFile(sourcePath("scripts/xorg.conf")),
                            std::regex("(Modeline \"primary\").*"), "$1 " + timings);
}

std::vector<std::string> commandFor(const XServerOptions& options, const TemporaryFolder& folder) {
  writeFile(folder / "xorg.conf", configurationFor(options.width, options.height));
  // Not through the wrapper on the PATH, which lets only console users start a server.
  std::vector<std::string> command{"/usr/lib/xorg/Xorg", "-displayfd", "1", "-noreset"};
  command.insert(command.end(), {"-novtswitch", "-sharevts", "-nolisten", "tcp"});
  // No key repeats. A busy server can handle a tapped key's release so long after its press that
  // it repeats the key, and a window manager then closes the next window too.
  command.emplace_back("-r");
  command.insert(command.end(), {"-config", folder / "xorg.conf", "-configdir", folder.path()});
  command.insert(command.end(), {"-logfile", folder / "log"});
  for (const auto& extension : options.disabledExtensions) {
    command.insert(command.end(), {"-extension", extension});
  }
  return command;
}

/// A monitor that a client has named is still known by its output.
std::string outputNameOf(const XConnection& x, const xcb_randr_monitor_info_t& monitor) {
  const auto outputs =
      listOf(monitor, xcb_randr_monitor_info_outputs, xcb_randr_monitor_info_outputs_length);
  // The first output stands for the monitor; without one, or if it cannot be read, the monitor's
  // own name is used.
  if (!outputs.empty()) {
    const auto output = x.reply(xcb_randr_get_output_info_reply,
                                x.send(xcb_randr_get_output_info, outputs[0], XCB_CURRENT_TIME));
    if (output) {
      return std::string(asText(
          listOf(*output, xcb_randr_get_output_info_name, xcb_randr_get_output_info_name_length)));
    }
  }
  const auto name = x.reply(xcb_get_atom_name_reply, x.send(xcb_get_atom_name, monitor.name));
  return std::string(xcb_get_atom_name_name(name.get()), name->name_len);
}

/// Each line that matches `pattern` as a whole, rewritten by `format`.
std::vector<std::string> matchingLines(const std::string& text, const char* pattern,
                                       const char* format) {
  const std::regex expression(pattern);
  std::vector<std::string> found;
  std::istringstream lines(text);
  std::smatch match;
  // A last line without its newline is dropped, as it may be half written: "1" may yet become
  // "12".
  for (std::string line; std::getline(lines, line) && !lines.eof();) {
    if (std::regex_match(line, match, expression)) found.push_back(match.format(format));
  }
  return found;
}

}  // namespace

XServer::XServer(const XServerOptions& options) : process_(commandFor(options, folder_)) {
  std::vector<std::string> names;
  const bool hasAnswered = waitUntil([&] {
    // A line of digits alone, such as "12", becomes ":12". An exit of the server ends the wait
    // early.
    names = matchingLines(process_.output(), R"(\d+)", ":$&");
    return !names.empty() || !process_.isRunning();
  });
  if (!hasAnswered || names.empty()) {
    throw std::runtime_error("Xorg did not start: " + process_.output());
  }
  name_ = names.front();
  if (options.dpi) setDpi(*options.dpi);
}

std::string XServer::run(const std::vector<std::string>& command) const {
  return tessary::run(command, environment());
}

std::string XServer::xrandr(std::vector<std::string> arguments) const {
  arguments.insert(arguments.begin(), "xrandr");
  return run(arguments);
}

std::vector<std::string> XServer::monitors() const {
  const XConnection x(name_);
  const auto all =
      x.reply(xcb_randr_get_monitors_reply, x.send(xcb_randr_get_monitors, x.root(), true));
  std::vector<std::string> monitors;
  for (auto each = xcb_randr_get_monitors_monitors_iterator(all.get()); each.rem > 0;
       xcb_randr_monitor_info_next(&each)) {
    const xcb_randr_monitor_info_t& monitor = *each.data;
    monitors.push_back(fmt::format("{} {}x{}+{}+{}", outputNameOf(x, monitor), monitor.width,
                                   monitor.height, monitor.x, monitor.y));
  }
  return monitors;
}

std::string XServer::configuration() const {
  // A connection keeps the size from when it was opened, so this needs a new one.
  const xcb_screen_t screen = XConnection(name_).screen();
  // The pattern wants an indented name that starts with a letter but not with "primary", so
  // xrandr's output lines and modes named by size, such as 1920x1080, are left out.
  return fmt::format(
      "{}x{} pixels, {}x{} mm; {}; modes: {}", screen.width_in_pixels, screen.height_in_pixels,
      screen.width_in_millimeters, screen.height_in_millimeters, xrandr({"--listmonitors"}),
      fmt::join(matchingLines(xrandr(), R"( +(?!primary)([A-Za-z]\S*) .*[\d*+] *(MHz.*)?)", "$1"),
                ", "));
}

void XServer::setDpi(int dpi) const {
  const XConnection x(name_);
  // Replaces all the resources on the root window, not just these two.
  const std::string resources = fmt::format("Xft.antialias:\t1\nXft.dpi:\t{}\n", dpi);
  x.send(xcb_change_property, XCB_PROP_MODE_REPLACE, x.root(), XCB_ATOM_RESOURCE_MANAGER,
         XCB_ATOM_STRING, 8, resources.size(), resources.data());
  x.sync();
}

void XServer::kill() {
  // SIGKILL cannot be caught, so the server has no chance to take leave of its clients; after
  // wait() it is gone.
  process_.signal(SIGKILL);
  process_.wait();
}

}  // namespace tessary
