#include "base/wire/PanelInfo.h"

#include <cmath>

#include "base/wire/Json.h"

namespace tessary {

PanelInfo PanelInfo::decode(const Json& json) {
  const auto side = [&](std::string_view key) {
    const auto value = jsonInteger(json, key);
    return value ? std::optional(clampedSide(*value)) : std::nullopt;
  };
  return {side("pixelsWide"), side("pixelsHigh"), jsonNumber(json, "scale"), side("pointsWide"),
          side("pointsHigh")};
}

std::optional<PanelFacts> PanelInfo::facts() const {
  const bool hasPixels = pixelsWide >= 2 && pixelsHigh >= 2;
  const bool hasScale = scale && std::isfinite(*scale) && *scale > 0;
  const bool pointsAgree = (!pointsWide && !pointsHigh) || (pointsWide >= 2 && pointsHigh >= 2);
  if (!hasPixels || !hasScale || !pointsAgree) return std::nullopt;
  return PanelFacts{*pixelsWide, *pixelsHigh, *scale, pointsWide, pointsHigh};
}

}  // namespace tessary
