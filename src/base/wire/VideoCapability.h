#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/wire/JsonFwd.h"

namespace tessary {

/// One codec that a receiver decodes. An absent limit is no limit.
struct VideoCapability {
  std::string codec;
  std::optional<std::int64_t> maxWidth;
  std::optional<std::int64_t> maxHeight;
  std::optional<std::int64_t> maxFrameRate;
  std::optional<std::int64_t> maxPixelsPerSecond;

  /// None without a codec, or with a field of the wrong type.
  static std::optional<VideoCapability> decode(const Json& json);
  Json json() const;

  /// Receivers may spell their codec in any case; `name` is in lower case.
  bool isFor(std::string_view name) const;

  bool operator==(const VideoCapability&) const = default;
};

}  // namespace tessary
