#include "base/wire/PhoneInfo.h"

#include "base/wire/StrictFields.h"
#include "base/wire/WireProtocol.h"

namespace tessary {

std::optional<PhoneInfo> PhoneInfo::decode(const Json& json) {
  const auto pixelsWide = jsonInteger(json, "pixelsWide");
  const auto pixelsHigh = jsonInteger(json, "pixelsHigh");
  const auto scale = jsonNumber(json, "scale");
  if (!pixelsWide || !pixelsHigh || !scale) return std::nullopt;

  StrictFields fields(json);
  const Json* panel = jsonField(json, "panel");
  PhoneInfo info{
      .pixelsWide = clampedSide(*pixelsWide),
      .pixelsHigh = clampedSide(*pixelsHigh),
      .scale = *scale,
      .device = fields.text("device"),
      .id = fields.text("id"),
      .pv = fields.integer("pv"),
      .cursorPort = fields.integer("cursorPort"),
      .addrs = fields.texts("addrs"),
      .maxEncodeWide = fields.integer("maxEncodeWide"),
      .maxEncodeHigh = fields.integer("maxEncodeHigh"),
      .displayMaxFrameRate = fields.integer("displayMaxFrameRate"),
      .videoCaps = fields.list("videoCaps", &VideoCapability::decode),
      .power = fields.texts("power"),
      .panel = panel ? std::optional(PanelInfo::decode(*panel)) : std::nullopt,
  };
  return fields.isValid() ? std::optional(std::move(info)) : std::nullopt;
}

std::int64_t PhoneInfo::protocolVersion() const {
  return pv.value_or(WireProtocol::assumedWhenAbsent);
}

PanelFacts PhoneInfo::facts() const {
  return panel ? panel->facts().value_or(legacyFacts()) : legacyFacts();
}

std::optional<PixelSize> PhoneInfo::legacyCeiling() const {
  if (maxEncodeWide > 0 && maxEncodeHigh > 0) return PixelSize{*maxEncodeWide, *maxEncodeHigh};
  return std::nullopt;
}

}  // namespace tessary
