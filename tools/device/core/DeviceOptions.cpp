/*
 * Turns the command line into DeviceOptions in one pass from left to right, where a repeated
 * option overwrites its earlier value. Each value is checked as it is read, but rules that join
 * several options wait until the loop has ended, so their order does not matter. What breaks a
 * rule is reported as std::invalid_argument.
 */
#include "device/core/DeviceOptions.h"

#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

#include "base/sizing/DesktopPolicy.h"
#include "base/text/Encoding.h"

namespace tessary {

const char* const DeviceOptions::usage =
    R"(Usage: tessary-device [--usb-socket PATH] [--wifi] [OPTION...]
Stands in for a phone or tablet that runs the receiver app.

  --usb-socket PATH    be an iPad on a cable: answer at PATH as the USB multiplexer would
                       (start Tessary with USBMUXD_SOCKET_ADDRESS=UNIX:PATH)
  --wifi               be a device on the local network
  --kind ipad|android  an iPad pairs over its cable, an Android device by asking its user
  --name NAME          each name has its own identity and pairings
  --panel WxH@SCALE    the screen in pixels, and its pixels a point (default 2048x1536@2)
  --fullscreen         fill the monitor
  --overlay            show the stream's statistics; F3 toggles them
  --hevc               offer HEVC as well as H.264
  --help               show this text
)";

namespace {

constexpr double kMaxScale = 4;
/// Leaves room for a number within the 63 bytes of a Bonjour name.
constexpr std::size_t kMaxNameBytes = 60;

// Reads number, character, number, character, number: "2048x1536@2" gives 2048, 'x', 1536, '@' and
// 2, and from these 1024 by 768 points.
PanelAnnouncement parsePanel(const std::string& text) {
  std::istringstream fields(text);
  std::int64_t wide = 0;
  std::int64_t high = 0;
  double scale = 0;
  char times = 0;
  char at = 0;
  fields >> wide >> times >> high >> at >> scale;
  // The scale must end the text. In "1920x1080@1 " the space stops the reading before the end, so
  // the text is refused.
  if (fields.fail() || !fields.eof() || times != 'x' || at != '@' || scale < 1 ||
      scale > kMaxScale || std::min(wide, high) < 16 ||
      std::max(wide, high) > DesktopPolicy::maxPixelsPerAxis) {
    throw std::invalid_argument("not a panel such as 1920x1080@1: " + text);
  }
  // Rounds to the nearest whole point, halves upwards: 1125 pixels at scale 2 are 563 points.
  const auto points = [&](std::int64_t pixels) {
    return std::llround(static_cast<double>(pixels) / scale);
  };
  return {wide, high, scale, points(wide), points(high)};
}

DeviceKind parseKind(const std::string& text) {
  const auto kind = fromRawValue<DeviceKind>(lowercased(text));
  if (!kind) throw std::invalid_argument("not a kind of device: " + text);
  return *kind;
}

void validate(const DeviceOptions& options) {
  if (!options.usbSocket && !options.wifi) {
    throw std::invalid_argument("give --usb-socket, --wifi or both");
  }
  if (options.usbSocket && options.kind == DeviceKind::android) {
    throw std::invalid_argument("the USB multiplexer carries no Android device");
  }
  // Counts bytes, not characters, so a letter that takes two bytes in UTF-8 counts twice.
  if (options.name.size() > kMaxNameBytes) throw std::invalid_argument("the name is too long");
}

}  // namespace

DeviceOptions DeviceOptions::parse(std::span<const std::string> arguments) {
  DeviceOptions options;
  const std::map<std::string, bool*> flags{
      {"--wifi", &options.wifi},       {"--fullscreen", &options.fullscreen},
      {"--overlay", &options.overlay}, {"--hevc", &options.hevc},
      {"--help", &options.help},
  };
  for (auto next = arguments.begin(); next != arguments.end();) {
    const std::string& option = *next++;
    // Consumes the next argument whatever it looks like, so the loop goes on behind the value.
    const auto value = [&] {
      if (next == arguments.end()) throw std::invalid_argument(option + " needs a value");
      return *next++;
    };
    if (flags.contains(option)) {
      *flags.at(option) = true;
    } else if (option == "--usb-socket") {
      options.usbSocket = value();
    } else if (option == "--kind") {
      options.kind = parseKind(value());
    } else if (option == "--name") {
      options.name = trimmed(value());
    } else if (option == "--panel") {
      options.panel = parsePanel(value());
    } else {
      throw std::invalid_argument("unknown option " + option);
    }
  }
  // Without this exception "--help" alone would be refused for naming no way in. A malformed value
  // beside it still throws.
  if (!options.help) validate(options);
  return options;
}

}  // namespace tessary
