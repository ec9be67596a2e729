/*
 * Builds the JSON text of the sender's control messages without keeping any state. Messages that
 * carry free text go through serializeJson(), which takes care of escaping; those made of numbers
 * and fixed words are filled into format strings, where a doubled brace stands for a literal one.
 * Text added to a format string must therefore need no escaping.
 */
#include "sender/ControlMessages.h"

#include <fmt/core.h>

#include <cmath>

#include "base/BuildInfo.h"
#include "base/sizing/VideoStreamConfiguration.h"
#include "base/text/Encoding.h"
#include "base/wire/AppStore.h"
#include "base/wire/Json.h"
#include "base/wire/WireProtocol.h"

namespace tessary::ControlMessages {

std::string welcome() {
  return fmt::format(R"({{"type":"{}","pv":{},"min":{}}})", WireMessage::welcome,
                     WireProtocol::version, WireProtocol::minSupportedPeer);
}

std::string updateRequired(const std::string& deviceKind) {
  // Only the exact kind "Mac" gets the Mac wording. Any other kind is placed in the App Store
  // sentence, so "iPad" gives "This iPad app is too old for this Mac."
  if (deviceKind == "Mac") {
    return serializeJson({{"type", WireMessage::updateRequired},
                          {"target", "mac"},
                          {"store", BuildInfo::downloadURL},
                          {"message",
                           "The Tessary Receiver app on that Mac is too old for this Mac. Use "
                           "Check for Updates… there to reconnect."}});
  }
  return serializeJson({{"type", WireMessage::updateRequired},
                        {"target", "ios"},
                        {"store", AppStore::updateURL()},
                        {"message", "This " + deviceKind +
                                        " app is too old for this Mac. Update Tessary from the "
                                        "App Store to reconnect."}});
}

// The credential is raw bytes and is sent as hex, two digits per byte: 16 bytes become 32
// characters.
std::string pairRequest(const std::string& nonce, ByteView credential, const std::string& name) {
  return serializeJson({{"type", "pairRequest"},
                        {"nonce", nonce},
                        {"credential", encodeHex(credential)},
                        {"name", name}});
}

std::string streamConfig(const VideoStreamConfiguration& configuration) {
  return serializeJson({{"type", WireMessage::streamConfig},
                        {"codec", configuration.codec},
                        {"width", configuration.encodedSize.width},
                        {"height", configuration.encodedSize.height},
                        {"framesPerSecond", configuration.framesPerSecond}});
}

std::string power(PowerAction action) {
  // The action's raw value is placed between quotes as it is, so it must not contain a quote or a
  // backslash.
  return fmt::format(R"({{"type":"{}","action":"{}"}})", WireMessage::power, rawValue(action));
}

// "drops" is the sum of the two counts after it: 3 encoder and 2 network drops give 5. Latencies
// are rounded to whole milliseconds before formatting, so 12.6 is written as 13.0.
std::string ping(const PingFigures& figures) {
  return fmt::format(R"({{"type":"ping","drops":{},"encDrops":{},"netDrops":{},"pending":{},)"
                     R"("inp50":{:.1f},"inp95":{:.1f},"capFps":{}}})",
                     figures.encoderDrops + figures.networkDrops, figures.encoderDrops,
                     figures.networkDrops, figures.pendingSends,
                     std::round(figures.inputLatencyP50), std::round(figures.inputLatencyP95),
                     figures.captureRate);
}

std::string pong(double receiverTime, double senderTime) {
  return fmt::format(R"({{"type":"pong","t":{},"mt":{}}})", formatDouble(receiverTime),
                     formatDouble(senderTime));
}

// Four decimals resolve 0.0001 of a side, finer than the smallest move that CursorEcho reports.
// Without a position the coordinates are left out, as in {"type":"cursor","v":0,"s":7}.
std::string cursor(std::optional<Point> position, std::uint64_t sequence) {
  const std::string body =
      position ? fmt::format(R"("x":{:.4f},"y":{:.4f},"v":1)", position->x, position->y)
               : R"("v":0)";
  return fmt::format(R"({{"type":"cursor",{},"s":{}}})", body, sequence);
}

std::string cursorImage(const PointerImage& image, Size display) {
  // The image is measured against the display and the hot spot against the image: 32 points on a
  // 1280 point display give 0.02500. A zero side yields 0, as a division would give a value that
  // JSON cannot hold.
  const auto share = [](double part, double whole) { return whole > 0 ? part / whole : 0.0; };
  return fmt::format(
      R"({{"type":"cursorImg","nw":{:.5f},"nh":{:.5f},"ax":{:.3f},"ay":{:.3f},"png":"{}"}})",
      share(image.size.width, display.width), share(image.size.height, display.height),
      share(image.hotSpot.x, image.size.width), share(image.hotSpot.y, image.size.height),
      encodeBase64(image.png));
}

}  // namespace tessary::ControlMessages
