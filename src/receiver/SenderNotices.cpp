/*
 * Turns messages from the sender into values for the owner to show, rejecting a cursor that cannot
 * be drawn and filling gaps in an update notice with a text and a link of its own.
 */
#include "receiver/SenderNotices.h"

#include <fmt/core.h>

#include <algorithm>

#include "base/text/Encoding.h"
#include "base/wire/AppStore.h"
#include "base/wire/Json.h"

namespace tessary::SenderNotices {

namespace {

constexpr int kMaxCursorSidePixels = 1024;

/// A scheme, a colon, and more, all of it printable and without blanks.
bool isLink(std::string_view text) {
  // The first character that cannot belong to a scheme has to be the colon, with something on both
  // sides: "ab:c" gives 2 and passes, ":c" gives 0 and fails, and "abc" gives `npos`, which is not
  // below the size.
  const std::size_t colon =
      lowercased(text).find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789+-.");
  return colon > 0 && colon < text.size() && text[colon] == ':' && colon + 1 < text.size() &&
         std::ranges::all_of(text, [](char letter) { return letter > ' ' && letter <= '~'; });
}

}  // namespace

std::optional<CursorSprite> cursorSprite(const Json& message, const ImageDecoder& images) {
  const auto width = jsonNumber(message, "nw");
  const auto height = jsonNumber(message, "nh");
  const auto file = decodeBase64(jsonString(message, "png").value_or(""));
  if (!width || !height || !file) return std::nullopt;
  auto image = images.decodePng(*file, kMaxCursorSidePixels);
  if (!image) return std::nullopt;
  // The hot spot falls back to 0 on each axis, whereas a size has no sensible default and was
  // required above.
  const Point anchor{jsonNumber(message, "ax").value_or(0), jsonNumber(message, "ay").value_or(0)};
  return CursorSprite{std::move(*image), anchor, {*width, *height}};
}

UpdateReceiver updateReceiver(const Json& updateRequired) {
  const std::string store = jsonString(updateRequired, "store").value_or("");
  return {jsonString(updateRequired, "message")
              .value_or("Update Brightweave from the App Store to keep using your second display."),
          isLink(store) ? store : AppStore::updateURL()};
}

UpdateMac updateMac(std::string_view deviceKind) {
  return {
      fmt::format("Brightweave on the connecting computer is too old for this {} app. "
                  "Update it there to reconnect.",
                  deviceKind)};
}

}  // namespace tessary::SenderNotices
