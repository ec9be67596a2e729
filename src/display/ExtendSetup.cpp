/*
 * Creates a virtual display for a receiver, gets it online, grows it to the wanted size and starts
 * capture. The display begins at the plan's bootstrap size and promote() then tries the requested
 * one, so a refused large mode still leaves a working desktop. bringOnline() goes through several
 * identities, with create() retrying within each and comesOnline() testing the result. The
 * ExtendedDesktop must adopt a display before the search, input or capture can use it. Failures
 * that cannot be worked around leave setupExtend() as exceptions.
 */
#include "display/ExtendSetup.h"

#include <array>

#include "base/log/Log.h"
#include "base/text/Encoding.h"
#include "base/wire/PanelAnnouncement.h"
#include "display/DesktopPlanner.h"
#include "display/UnitClash.h"
#include "media/SessionError.h"

namespace tessary {

namespace {

// One entry for each identity offset, so the array's size is also the number of identities tried.
// If every creation fails, that makes 14 attempts with 11 pauses, or 22 seconds of waiting, in
// all.
constexpr std::array kAttemptsPerIdentity{8, 3, 3};
constexpr auto kPauseBetweenAttempts = 2s;
constexpr Size kLandscapeMillimeters{147, 68};
constexpr Size kPortraitMillimeters{68, 147};

std::string describe(const PanelInfo& panel) {
  const auto field = [](const auto& value) { return value ? fmt::format("{}", *value) : "none"; };
  return fmt::format("pixels {}x{}, scale {}, points {}x{}", field(panel.pixelsWide),
                     field(panel.pixelsHigh), field(panel.scale), field(panel.pointsWide),
                     field(panel.pointsHigh));
}

}  // namespace

ExtendSetup::ExtendSetup(Scope scope, const DisplayServices& services, DisplayIdentity identity,
                         const DesktopPlanner& planner, ExtendedDesktop& desktop, Events events)
    : scope_(std::move(scope)),
      services_(services),
      identity_(std::move(identity)),
      planner_(planner),
      desktop_(desktop),
      events_(std::move(events)) {}

Task<> ExtendSetup::setupExtend(PhoneInfo hello) {
  logHello(hello);
  const VirtualCanvasSize canvas = co_await desktop_.desktopCanvas(hello);
  const auto plan =
      VirtualCanvasSizing::plan(canvas.pixelsWide(), canvas.pixelsHigh(), canvas.scale);
  if (!plan) {
    throw SessionError(SessionError::Code::invalidDisplaySize,
                       "the receiver reported an invalid display size");
  }
  const VirtualDisplayPtr display = co_await bringOnline(hello, *plan);
  if (plan->requested != plan->bootstrap) {
    co_await promote(display, *plan);
  }
  // Uses the display that bringOnline() left adopted, so it cannot move above that step.
  desktop_.attachInput();
  co_await desktop_.startCapture(display, hello);
  desktop_.showTestPatternIfEnabled();
}

void ExtendSetup::logHello(const PhoneInfo& hello) {
  if (const auto facts = hello.panel ? hello.panel->facts() : std::nullopt) {
    const PanelAnnouncement panel{facts->pixelsWide, facts->pixelsHigh, facts->scale,
                                  facts->pointsWide, facts->pointsHigh};
    Log::info("phone hello: panel {}", panel.description());
  } else {
    Log::info("phone hello: legacy {}x{} @{}x", hello.pixelsWide, hello.pixelsHigh,
              formatDouble(hello.scale));
  }
  // The flag is set only once an invalid panel is seen, so the message appears once for this
  // object however many hellos follow.
  if (hello.hasInvalidPanel() && !std::exchange(loggedInvalidPanel_, true)) {
    Log::info("receiver sent an invalid hello.panel ({}); using the legacy {}x{} fields",
              describe(*hello.panel), hello.pixelsWide, hello.pixelsHigh);
  }
}

VirtualDisplay::Request ExtendSetup::requestFor(const PhoneInfo& hello,
                                                const VirtualCanvasPlan& plan,
                                                std::uint32_t offset) const {
  const bool isUnnamed = identity_.endpointName.starts_with("iPhone / iPad");
  const bool isPortrait = plan.requested.pointsHigh > plan.requested.pointsWide;
  const std::string key = planner_.deviceKey(hello);
  // The desktop shows the display at its place from the start, and knows it from every saved one.
  desktop_.arrangement().share();
  // Serial number and product id move together: with a serial of 100, offset 2 gives 102 and
  // kBaseProductID + 2. The place key leaves the offset out, so the saved position survives a
  // change of identity. The callback holds its own copy of the arrangement and of the key.
  return {.name = "Brightweave — " + (isUnnamed ? hello.kind() : identity_.endpointName),
          .canvas = plan.bootstrap,
          .descriptorMaxPixelsPerAxis = plan.descriptorMaxPixelsPerAxis,
          .sizeInMillimeters = isPortrait ? kPortraitMillimeters : kLandscapeMillimeters,
          .serialNum = identity_.displaySerial + offset,
          .productID = VirtualDisplay::kBaseProductID + offset,
          .placeKey = key,
          .onOriginChange = [arrangement = desktop_.arrangement(), key](
                                Point origin, Size size) { arrangement.save(origin, size, key); },
          .onModeRefused = scope_.hop(events_.onModeRefused)};
}

Task<VirtualDisplayPtr> ExtendSetup::bringOnline(PhoneInfo hello, VirtualCanvasPlan plan) {
  bool abandonedAnIdentity = false;
  for (std::uint32_t bump = 0; bump < kAttemptsPerIdentity.size(); ++bump) {
    const std::uint32_t offset = identity_.baseIdentityOffset + bump;
    auto display = co_await create(hello, plan, offset, kAttemptsPerIdentity[bump]);
    // A failed creation does not mark the identity as blocked. If a later one then works, the
    // stored offset stays as it was, and if none does, the error is creationFailed.
    if (!display) continue;
    if (!co_await comesOnline(display)) {
      Log::info("virtual display (identity +{}) never came online — trying a fresh identity",
                offset);
      events_.onStatus("Display blocked by saved macOS state — trying a fresh identity…");
      abandonedAnIdentity = true;
      continue;
    }
    if (abandonedAnIdentity) {
      Log::info(
          "display identity +{} came online — the previous one is poisoned by saved system "
          "state; persisting the offset",
          offset);
      // The next setup starts at the identity that worked: from a base of 0 with the first one
      // blocked, that is 1.
      identity_.baseIdentityOffset = offset;
      events_.onDisplayIdentityBumped(offset);
    }
    co_return display;
  }
  // One blocked identity is enough for this error, even if the others failed at creation.
  if (abandonedAnIdentity) {
    throw SessionError(SessionError::Code::identitiesBlocked,
                       "saved display state in macOS is blocking Brightweave's displays — log out "
                       "and back in (or restart the Mac), then reconnect");
  }
  throw SessionError(SessionError::Code::creationFailed, "CGVirtualDisplay creation failed");
}

Task<VirtualDisplayPtr> ExtendSetup::create(PhoneInfo hello, VirtualCanvasPlan plan,
                                            std::uint32_t offset, int attempts) {
  const QueuePtr mainQueue = services_.scheduler.mainQueue();
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    if (attempt > 1) co_await sleepFor(kPauseBetweenAttempts);
    // Checked after the pause and again after creation, since the session may have been cancelled
    // during either wait.
    co_await checkCancellation();
    // Built anew for each attempt, which also shares the latest saved places again.
    const VirtualDisplay::Request request = requestFor(hello, plan, offset);
    auto display = co_await makeAvoidingUnitClash(
        services_.liveDisplays, services_.displays, mainQueue,
        [&] { return VirtualDisplay::create(mainQueue, services_.displays, request); });
    co_await checkCancellation();
    if (display) co_return display;
    Log::info("virtual display creation failed (identity +{}, attempt {}) — retrying", offset,
              attempt);
    events_.onStatus("Preparing virtual display…");
  }
  co_return nullptr;
}

Task<bool> ExtendSetup::comesOnline(VirtualDisplayPtr display) {
  // Adopting comes first because findForCapture() throws for a display that is not the current
  // one.
  desktop_.adopt(display);
  try {
    co_await desktop_.findForCapture(display, std::nullopt);
    co_return true;
  } catch (const std::runtime_error& error) {
    // Released on both paths, so that a failed display does not stay adopted while the next
    // identity is tried.
    desktop_.release();
    // An unavailable error ends the whole setup instead of using up another identity.
    if (isUnavailable(error)) throw;
    co_return false;
  }
}

Task<> ExtendSetup::promote(VirtualDisplayPtr display, VirtualCanvasPlan plan) {
  const std::string bootstrap = describePixels(plan.bootstrap);
  // False means that the mode was not taken, and setup carries on with the bootstrap canvas.
  if (!co_await desktop_.resizeInPlace(display, plan.requested)) {
    Log::info("large virtual display mode was rejected — continuing with a {} desktop canvas",
              bootstrap);
    co_return;
  }
  std::exception_ptr failure;
  try {
    co_await desktop_.findForCapture(display, plan.requested.cgSize());
    Log::info("virtual display {} promoted from {} to {}", display->displayID(), bootstrap,
              describePixels(plan.requested));
    co_return;
  } catch (const std::runtime_error& error) {
    Log::info(
        "large virtual display mode did not come online ({}) — continuing with a {} desktop canvas",
        error.what(), bootstrap);
    // C++ does not allow co_await inside a catch handler, so the error is kept and the way back to
    // the bootstrap size runs after the block.
    failure = std::current_exception();
  }
  if (!co_await desktop_.resizeInPlace(display, plan.bootstrap)) {
    // With neither size usable, the caller gets the error from the larger one, which came first.
    std::rethrow_exception(failure);
  }
  // The restored size has to be found as well before capture starts; a failure here ends the
  // setup.
  co_await desktop_.findForCapture(display, plan.bootstrap.cgSize());
}

}  // namespace tessary
