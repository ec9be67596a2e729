#include "display/UnitClash.h"

#include <algorithm>

#include "base/log/Log.h"
#include "display/DisplayUnits.h"

namespace tessary {

namespace {

using Members = std::vector<LiveDisplays::Member>;

Task<> rebuildInOrder(Members released) {
  for (const auto& member : released) {
    try {
      co_await member->rebuildAfterRenumbering();
    } catch (const CancellationError&) {
      // That session has stopped; the others still want their displays back.
    }
  }
}

/// However the renumbering ends, the sessions that gave their displays up get them back.
class RebuildOnExit {
 public:
  RebuildOnExit(QueuePtr queue, Members released)
      : queue_(std::move(queue)), released_(std::move(released)) {}
  RebuildOnExit(const RebuildOnExit&) = delete;
  RebuildOnExit& operator=(const RebuildOnExit&) = delete;
  ~RebuildOnExit() { spawn(queue_, rebuildInOrder(std::move(released_))); }

 private:
  QueuePtr queue_;
  Members released_;
};

Task<std::vector<DisplayId>> release(Members members) {
  std::vector<DisplayId> ids;
  for (const auto& member : members) {
    try {
      if (const auto id = co_await member->releaseDisplayForRenumbering()) ids.push_back(*id);
    } catch (const CancellationError&) {
      // That session has stopped, which releases its display too.
    }
    co_await checkCancellation();
  }
  co_return ids;
}

}  // namespace

Task<std::shared_ptr<VirtualDisplay>> makeAvoidingUnitClash(
    LiveDisplays& live, Displays& displays, QueuePtr mainQueue,
    std::function<std::shared_ptr<VirtualDisplay>()> make) {
  auto display = co_await runOn(mainQueue, make);
  if (!display) co_return nullptr;
  const DisplayId id = display->displayID();
  const auto clash = co_await DisplayUnits::clash(displays, id);
  if (!clash) co_return display;

  const Members members = live.fromUnit(clash->unit, displays);
  const auto situation =
      fmt::format("virtual display {} came up on unit {}, already held by display {}", id,
                  clash->unit, clash->other);
  const auto holdsUnit = [&](const auto& member) { return member->displayID() == clash->other; };
  if (std::ranges::none_of(members, holdsUnit)) {
    Log::info("{}, which no live session owns — leaving it", situation);
    co_return display;
  }

  Log::info("{} — renumbering {} display(s) in creation order", situation, members.size() + 1);
  const RebuildOnExit rebuild(mainQueue, members);
  display.reset();
  auto released = co_await release(members);
  released.push_back(id);
  co_await DisplayUnits::waitUntilOffline(displays, std::move(released));
  co_await checkCancellation();

  display = co_await runOn(mainQueue, make);
  if (!display) co_return nullptr;
  if (const auto again = co_await DisplayUnits::clash(displays, display->displayID())) {
    Log::info("virtual display {} still shares unit {} with display {} after renumbering",
              display->displayID(), again->unit, again->other);
  }
  co_return display;
}

}  // namespace tessary
