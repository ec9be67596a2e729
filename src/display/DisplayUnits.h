#pragma once

#include "platform/Displays.h"
#include "platform/Task.h"

/// The system numbers its displays, and may give a new one the number of another.
namespace tessary::DisplayUnits {

struct Clash {
  std::uint32_t unit;
  DisplayId other;
};

/// Waits up to two seconds for the display's number, and finds another display that has it.
Task<std::optional<Clash>> clash(Displays& displays, DisplayId id);
/// Gives up silently after three seconds.
Task<> waitUntilOffline(Displays& displays, std::vector<DisplayId> ids);

}  // namespace tessary::DisplayUnits
