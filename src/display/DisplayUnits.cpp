/*
 * Polls Displays every 50 ms from coroutines that sleep in between, with a limit on the number of
 * polls. clash() waits for a display's unit number and then looks for another active display with
 * the same one; waitUntilOffline() waits until none of the given ids is active.
 */
#include "display/DisplayUnits.h"

#include <algorithm>

namespace tessary::DisplayUnits {

namespace {
constexpr auto kPollPeriod = 50ms;
constexpr int kPollsForUnitNumber = 40;
constexpr int kPollsForGoingOffline = 60;
}  // namespace

Task<std::optional<Clash>> clash(Displays& displays, DisplayId id) {
  auto unit = displays.unitNumber(id);
  for (int poll = 0; !unit && poll < kPollsForUnitNumber; ++poll) {
    co_await sleepFor(kPollPeriod);
    unit = displays.unitNumber(id);
  }
  if (!unit) co_return std::nullopt;
  for (const DisplayId other : displays.activeDisplays()) {
    // `unit` is known to be set here, so a display that has no number yet cannot match.
    if (other != id && displays.unitNumber(other) == unit) co_return Clash{*unit, other};
  }
  co_return std::nullopt;
}

Task<> waitUntilOffline(Displays& displays, std::vector<DisplayId> ids) {
  for (int poll = 0; poll < kPollsForGoingOffline; ++poll) {
    const auto online = displays.activeDisplays();
    if (std::ranges::find_first_of(online, ids) == online.end()) co_return;
    co_await sleepFor(kPollPeriod);
  }
}

}  // namespace tessary::DisplayUnits
