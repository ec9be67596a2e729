/*
 * Carries the owner's calls over to the core, which lives on the receiver's own queue: each is
 * packed into a job and posted, and results come back as published state. `description_` is the
 * owner's side of the receiver's description; setters change a copy, compare it, and send the core
 * a copy of its own, so the two threads share none. A changed description is posted before the
 * greeting or advertisement that relies on it.
 */
#include "receiver/StreamReceiver.h"

#include <mutex>
#include <random>

#include "base/log/Log.h"
#include "base/text/Encoding.h"
#include "base/wire/Json.h"
#include "receiver/ReceiverCore.h"

namespace tessary {

namespace {

constexpr const char* kInstallIDKey = "installID";
/// One picture of two by two pixels a second.
constexpr std::int64_t kMinPixelsPerSecond = 4;

std::string randomUuid() {
  std::random_device random;
  Bytes bytes(16);
  // `std::ref` is needed because a `random_device` cannot be copied; each draw is cut down to one
  // byte.
  std::ranges::generate(bytes, std::ref(random));
  bytes[6] = (bytes[6] & 0x0F) | 0x40;  // Version 4.
  bytes[8] = (bytes[8] & 0x3F) | 0x80;  // The standard variant.
  std::string text = uppercased(encodeHex(bytes));
  // The positions count the dashes already inserted, so they must ascend: 8, 12 + 1, 16 + 2 and 20
  // + 3 split the 32 digits into 8-4-4-4-12.
  for (const std::size_t position : {8, 13, 18, 23}) text.insert(position, "-");
  return text;
}

}  // namespace

// The core is built from the member `description_`, as the parameter has been moved from by then,
// and therefore has to be initialised after it. The publisher gets the main queue's scope and this
// object as the state to change.
StreamReceiver::StreamReceiver(Scheduler& scheduler, ReceiverServices services,
                               ReceiverDescription description)
    : scope_(scheduler.mainQueue()),
      queue_(scheduler.makeQueue("receiver.video")),
      description_(std::move(description)),
      core_(makeScoped<ReceiverCore>(queue_, services, ReceiverPublisher(scope_, *this),
                                     description_, installID(services.defaults))) {}

std::string StreamReceiver::installID(UserDefaults& defaults) {
  // One lock for all receivers in the process covers both the look and the write, so two that
  // start together cannot create different IDs.
  static std::mutex mutex;
  const std::scoped_lock lock(mutex);
  // Only a stored text counts; a value of another type is replaced by a new ID.
  if (auto stored = defaults.get<std::string>(kInstallIDKey)) return std::move(*stored);
  std::string created = randomUuid();
  defaults.set(kInstallIDKey, created);
  return created;
}

// Neither greets nor advertises again; callers add the step that their change calls for.
void StreamReceiver::setDescription(ReceiverDescription description) {
  description_ = std::move(description);
  onQueue([copy = description_](ReceiverCore& core) { core.announcer().setDescription(copy); });
}

void StreamReceiver::setServiceName(std::string_view name) {
  ReceiverDescription renamed = description_;
  name = trimmed(name);
  // A name made of blanks is empty once trimmed, and the fallback takes its place.
  renamed.serviceName = name.empty() ? description_.fallbackServiceName : name;
  if (renamed == description_) return;
  setDescription(std::move(renamed));
  onQueue([](ReceiverCore& core) { core.listener().readvertise(); });
}

void StreamReceiver::setPanel(std::int64_t pixelsWide, std::int64_t pixelsHigh, double scale,
                              std::optional<PanelAnnouncement> panel,
                              std::optional<std::int64_t> displayMaxFrameRate, bool limitsChanged) {
  if (pixelsWide < 1 || pixelsHigh < 1) return;
  ReceiverDescription changed = description_;
  changed.devicePixelsWide = pixelsWide;
  changed.devicePixelsHigh = pixelsHigh;
  changed.deviceScale = scale;
  changed.panelOverride = panel;
  // Without a rate the former one stays; a rate of 0 or less becomes 1.
  if (displayMaxFrameRate) {
    changed.displayMaxFrameRate = std::max<std::int64_t>(*displayMaxFrameRate, 1);
  }
  // `setDecodeLimits` stores new limits without sending a hello. Its result, passed in as
  // `limitsChanged`, makes the announcement happen even if the panel is the same.
  if (changed == description_ && !limitsChanged) return;
  Log::info("panel changed -> {}x{} @{}x {} fps{}", pixelsWide, pixelsHigh, formatDouble(scale),
            changed.displayMaxFrameRate, panel ? " (panel " + panel->description() + ")" : "");
  announce(std::move(changed));
}

bool StreamReceiver::setDecodeLimits(std::optional<std::int64_t> maxEncodeWide,
                                     std::optional<std::int64_t> maxEncodeHigh,
                                     std::optional<VideoCapability> hevc) {
  ReceiverDescription changed = description_;
  changed.maxEncodeWide = maxEncodeWide;
  changed.maxEncodeHigh = maxEncodeHigh;
  changed.hevcCapability = std::move(hevc);
  if (changed == description_) return false;
  setDescription(std::move(changed));
  return true;
}

void StreamReceiver::setDecodeBudget(std::optional<std::int64_t> maxPixelsPerSecond) {
  // None stays none, while a budget of 0 is raised to 4.
  if (maxPixelsPerSecond) maxPixelsPerSecond = std::max(*maxPixelsPerSecond, kMinPixelsPerSecond);
  ReceiverDescription changed = description_;
  changed.maxPixelsPerSecond = maxPixelsPerSecond;
  if (changed != description_) announce(std::move(changed));
}

void StreamReceiver::setDisplayMaxFrameRate(std::int64_t framesPerSecond) {
  ReceiverDescription changed = description_;
  changed.displayMaxFrameRate = std::max<std::int64_t>(framesPerSecond, 1);
  if (changed != description_) announce(std::move(changed));
}

void StreamReceiver::setOnDecodedFrame(DecodedFrameHandler handler) {
  onQueue([handler = std::move(handler)](ReceiverCore& core) {
    core.output().setOnDecodedFrame(handler);
  });
}

void StreamReceiver::recordPresented(double presentedTime, std::optional<double> captureMs) const {
  // A frame without both times cannot be measured, and a presentation time of 0 or less is taken
  // as absent.
  if (!captureMs || presentedTime <= 0) return;
  const Clock& clock = queue_->clock();
  // Moves a time from the uptime clock, in seconds, to the wall clock in milliseconds by way of
  // its age: presented at 100.48 with an uptime of 100.50 is 20 ms ago, so a wall time of 9000
  // gives 8980.
  const double presentedMs = clock.wallMilliseconds() - (clock.uptime() - presentedTime) * 1000;
  onQueue([=](ReceiverCore& core) { core.statistics().recordPresented(presentedMs, *captureMs); });
}

void StreamReceiver::setRenderingPaused(bool paused) {
  onQueue([paused](ReceiverCore& core) { core.setRenderingPaused(paused); });
}

void StreamReceiver::start(std::uint16_t port) {
  onQueue([port](ReceiverCore& core) { core.start(port); });
}

void StreamReceiver::ensureListening() {
  onQueue([](ReceiverCore& core) { core.listener().ensureListening(); });
}

// The core calls `completion` on the receiver's queue, not on the owner's thread; the same goes
// for sleep and shutdown.
void StreamReceiver::stop(Job completion) {
  onQueue([completion = std::move(completion)](ReceiverCore& core) { core.stop(completion); });
}

void StreamReceiver::enterSleep(Job completion) {
  onQueue([completion = std::move(completion)](ReceiverCore& core) {
    core.closeSession(WireMessage::sleeping, "Asleep — resumes on wake", completion);
  });
}

void StreamReceiver::shutDown(Job completion) {
  onQueue([completion = std::move(completion)](ReceiverCore& core) {
    core.closeSession(WireMessage::closing, "Closed", completion);
  });
}

void StreamReceiver::sendTouch(std::string_view phase, double x, double y) {
  // The time is read here, before the hop to the queue, so that waiting there does not make the
  // touch look later than it was.
  sendInput({{"type", "touch"}, {"phase", phase}, {"x", x}, {"y", y}},
            scope_.clock().wallMilliseconds());
}

void StreamReceiver::sendScroll(double dx, double dy) {
  // No time is given, so the message goes out without "t", as proximity does.
  sendInput({{"type", "scroll"}, {"dx", dx}, {"dy", dy}});
}

void StreamReceiver::sendPencil(std::string_view phase, double x, double y, double pressure,
                                double azimuth, double altitude) {
  sendInput({{"type", "pencil"},
             {"phase", phase},
             {"x", x},
             {"y", y},
             {"pressure", pressure},
             {"azimuth", azimuth},
             {"altitude", altitude},
             {"rotation", 0}},
            scope_.clock().wallMilliseconds());
}

void StreamReceiver::sendProximity(bool entering, double x, double y) {
  sendInput({{"type", "proximity"}, {"entering", entering}, {"x", x}, {"y", y}});
}

void StreamReceiver::onQueue(std::function<void(ReceiverCore&)> work) const {
  // The job captures `core_` and not `this`, so it needs nothing of this object when it runs
  // later.
  queue_->post([core = core_, work = std::move(work)] { work(*core); });
}

void StreamReceiver::announce(ReceiverDescription description) {
  // Must be posted before the greeting: the queue takes the jobs in order, and the hello is then
  // built from the new description.
  setDescription(std::move(description));
  onQueue([](ReceiverCore& core) { core.announcer().greetSession(); });
}

void StreamReceiver::sendInput(Json message, std::optional<double> happenedMs) {
  onQueue([message = std::move(message), happenedMs](ReceiverCore& core) {
    core.sendInput(message, happenedMs);
  });
}

}  // namespace tessary
