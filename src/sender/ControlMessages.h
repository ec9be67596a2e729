#pragma once

#include <optional>
#include <string>

#include "base/wire/PowerAction.h"
#include "platform/Pointer.h"

namespace tessary {

struct VideoStreamConfiguration;

/// The text of every control message that the sender writes.
namespace ControlMessages {

struct PingFigures {
  std::int64_t encoderDrops = 0;
  std::int64_t networkDrops = 0;
  int pendingSends = 0;
  /// In milliseconds.
  double inputLatencyP50 = 0;
  double inputLatencyP95 = 0;
  std::int64_t captureRate = 0;
};

std::string welcome();
std::string updateRequired(const std::string& deviceKind);
std::string pairRequest(const std::string& nonce, ByteView credential, const std::string& name);
std::string streamConfig(const VideoStreamConfiguration& configuration);
std::string power(PowerAction action);
std::string ping(const PingFigures& figures);
/// Both in milliseconds since 1970.
std::string pong(double receiverTime, double senderTime);
/// `position` runs from 0 to 1 across the display, and is none for a pointer that is elsewhere.
std::string cursor(std::optional<Point> position, std::uint64_t sequence);
std::string cursorImage(const PointerImage& image, Size display);

}  // namespace ControlMessages

}  // namespace tessary
