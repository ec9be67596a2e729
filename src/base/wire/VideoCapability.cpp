#include "base/wire/VideoCapability.h"

#include "base/text/Encoding.h"
#include "base/wire/StrictFields.h"

namespace tessary {

namespace {

constexpr std::pair<const char*, std::optional<std::int64_t> VideoCapability::*> kLimits[] = {
    {"maxWidth", &VideoCapability::maxWidth},
    {"maxHeight", &VideoCapability::maxHeight},
    {"maxFrameRate", &VideoCapability::maxFrameRate},
    {"maxPixelsPerSecond", &VideoCapability::maxPixelsPerSecond},
};

}  // namespace

std::optional<VideoCapability> VideoCapability::decode(const Json& json) {
  auto codec = jsonString(json, "codec");
  if (!codec) return std::nullopt;
  VideoCapability capability{.codec = std::move(*codec)};
  StrictFields fields(json);
  for (const auto& [key, limit] : kLimits) capability.*limit = fields.integer(key);
  return fields.isValid() ? std::optional(std::move(capability)) : std::nullopt;
}

Json VideoCapability::json() const {
  Json object = {{"codec", codec}};
  for (const auto& [key, limit] : kLimits) {
    if (this->*limit) object[key] = *(this->*limit);
  }
  return object;
}

bool VideoCapability::isFor(std::string_view name) const { return lowercased(codec) == name; }

}  // namespace tessary
