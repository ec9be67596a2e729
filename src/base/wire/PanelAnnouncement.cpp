#include "base/wire/PanelAnnouncement.h"

#include <fmt/core.h>

#include "base/text/Encoding.h"
#include "base/wire/Json.h"

namespace tessary {

Json PanelAnnouncement::json() const {
  Json object = {{"pixelsWide", pixelsWide}, {"pixelsHigh", pixelsHigh}, {"scale", scale}};
  if (pointsWide && pointsHigh) {
    object["pointsWide"] = *pointsWide;
    object["pointsHigh"] = *pointsHigh;
  }
  return object;
}

std::string PanelAnnouncement::description() const {
  std::string text = fmt::format("{}x{} @{}", pixelsWide, pixelsHigh, formatDouble(scale));
  if (pointsWide) text += fmt::format(" points {}x{}", *pointsWide, pointsHigh.value_or(0));
  return text;
}

}  // namespace tessary
