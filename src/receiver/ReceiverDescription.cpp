/*
 * Builds the connection-independent hello: plain fields at the top level, and a "videoCaps" list
 * in which H.264 comes first and HEVC follows if there is a capability for it.
 */
#include "receiver/ReceiverDescription.h"

#include "base/wire/Json.h"
#include "base/wire/WireProtocol.h"

namespace tessary {

namespace {
constexpr std::int64_t kH264MaxFrameRate = 60;
}  // namespace

Json ReceiverDescription::hello(const std::string& installID) const {
  // Used without an override, so "panel" is present in either case.
  const PanelAnnouncement plainPanel{devicePixelsWide, devicePixelsHigh, deviceScale, {}, {}};
  Json message = {
      {"type", "hello"},
      {"pixelsWide", devicePixelsWide},
      {"pixelsHigh", devicePixelsHigh},
      {"scale", deviceScale},
      {"device", deviceKind},
      {"id", installID},
      {"pv", WireProtocol::version},
      {"displayMaxFrameRate", displayMaxFrameRate},
      {"panel", panelOverride.value_or(plainPanel).json()},
  };

  VideoCapability h264{"h264", {}, {}, kH264MaxFrameRate, maxPixelsPerSecond};
  // A single limit is not announced; both must be known.
  if (maxEncodeWide && maxEncodeHigh) {
    message["maxEncodeWide"] = *maxEncodeWide;
    message["maxEncodeHigh"] = *maxEncodeHigh;
    h264.maxWidth = maxEncodeWide;
    h264.maxHeight = maxEncodeHigh;
  }
  message["videoCaps"].push_back(h264.json());

  if (auto hevc = hevcCapability) {
    hevc->codec = "hevc";
    // HEVC's own budget wins, and the general one fills in only when it has none.
    if (!hevc->maxPixelsPerSecond) hevc->maxPixelsPerSecond = maxPixelsPerSecond;
    message["videoCaps"].push_back(hevc->json());
  }
  return message;
}

}  // namespace tessary
