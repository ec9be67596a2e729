#include "linux/x11/X11Displays.h"

#include "base/log/Log.h"

namespace tessary {

namespace {
constexpr int kRefused = XCB_RANDR_SET_CONFIG_FAILED;
}

class X11Displays::Handle final : public SoftwareDisplay {
 public:
  Handle(std::shared_ptr<X11Displays> displays, DisplayId id)
      : displays_(std::move(displays)), id_(id) {}
  ~Handle() override { displays_->release(id_); }

  DisplayId id() const override { return id_; }
  bool apply(const SoftwareDisplaySettings& settings) override {
    return displays_->apply(id_, settings);
  }

 private:
  std::shared_ptr<X11Displays> displays_;
  DisplayId id_;
};

xcb_randr_output_t X11Displays::Snapshot::outputOf(DisplayId display) const {
  if (const auto ours = software.find(display); ours != software.end()) return ours->second.output;
  return layout.output(display) && idOf(display) == display ? display : XCB_NONE;
}

DisplayId X11Displays::Snapshot::idOf(xcb_randr_output_t output) const {
  for (const auto& [id, ours] : software) {
    if (ours.output == output) return id;
  }
  return output;
}

X11Displays::X11Displays(std::shared_ptr<const XConnection> x) : x_(std::move(x)) {
  ScreenLayout::watch(*x_);
  SoftwareOutput::sweep(*x_);
  publish();
}

DisplayId X11Displays::mainDisplay() {
  const auto now = snapshot();
  // With every monitor off, the root window's id stands for a display that is not active.
  return now->layout.main == XCB_NONE ? x_->root() : now->idOf(now->layout.main);
}

std::vector<DisplayId> X11Displays::activeDisplays() {
  const auto now = snapshot();
  std::vector<DisplayId> active;
  for (const auto& output : now->layout.outputs) {
    if (!now->layout.crtcOf(output.id)) continue;
    active.insert(output.id == now->layout.main ? active.begin() : active.end(),
                  now->idOf(output.id));
  }
  return active;
}

Rect X11Displays::bounds(DisplayId display) {
  const auto now = snapshot();
  return now->layout.toPoints(now->layout.rectOf(now->outputOf(display)));
}

std::optional<DisplayMode> X11Displays::currentMode(DisplayId display) {
  const auto now = snapshot();
  const PixelRect pixels = now->layout.rectOf(now->outputOf(display));
  if (pixels.isEmpty()) return std::nullopt;
  const auto ours = now->software.find(display);
  if (ours != now->software.end() && ours->second.hasItsMode(now->layout)) {
    return ours->second.mode();
  }
  const Size points = now->layout.toPoints(pixels).size;
  return DisplayMode{static_cast<std::int64_t>(points.width),
                     static_cast<std::int64_t>(points.height), pixels.width, pixels.height};
}

std::vector<DisplayMode> X11Displays::modes(DisplayId display) {
  const auto current = currentMode(display);
  if (!current) return {};
  const auto now = snapshot();
  const auto ours = now->software.find(display);
  return {ours == now->software.end() ? *current : ours->second.mode()};
}

std::optional<std::uint32_t> X11Displays::unitNumber(DisplayId display) {
  const auto now = snapshot();
  const xcb_randr_output_t output = now->outputOf(display);
  if (!now->layout.crtcOf(output)) return std::nullopt;
  const auto& outputs = now->layout.outputs;
  return std::ranges::find(outputs, output, &ScreenLayout::Output::id) - outputs.begin();
}

bool X11Displays::isInMirrorSet(DisplayId display) {
  const auto now = snapshot();
  const xcb_randr_output_t output = now->outputOf(display);
  const PixelRect own = now->layout.rectOf(output);
  return std::ranges::any_of(now->layout.outputs, [&](const ScreenLayout::Output& other) {
    const PixelRect rect = now->layout.rectOf(other.id);
    return other.id != output && rect.overlaps(own) && rect.x == own.x && rect.y == own.y;
  });
}

std::string X11Displays::screenName(DisplayId display) {
  const auto now = snapshot();
  if (const auto ours = now->software.find(display); ours != now->software.end()) {
    if (!ours->second.monitorName.empty()) return ours->second.monitorName;
  }
  // X names the monitor of any other output after the output.
  const ScreenLayout::Output* output = now->layout.output(now->outputOf(display));
  return output ? output->name : std::string();
}

std::optional<int> X11Displays::detachFromMirrorSet(DisplayId display) {
  return change(display, [&](SoftwareOutput& ours) {
    return !isInMirrorSet(display) || ours.moveRightOfAll(*x_);
  });
}

int X11Displays::selectMode(DisplayId display, const DisplayMode& mode) {
  if (currentMode(display) == mode) return 0;
  const auto now = snapshot();
  const auto ours = now->software.find(display);
  const bool isOffered = ours != now->software.end() && ours->second.mode() == mode;
  return isOffered && apply(display, ours->second.settings) ? 0 : kRefused;
}

std::optional<int> X11Displays::move(DisplayId display, Point origin) {
  return change(display, [&](SoftwareOutput& ours) { return ours.move(*x_, origin); });
}

std::unique_ptr<SoftwareDisplay> X11Displays::create(const SoftwareDisplayDescriptor& descriptor,
                                                     const SoftwareDisplaySettings& settings) {
  const std::scoped_lock lock(changeMutex_);
  auto taken = SoftwareOutput::take(*x_, settings, {descriptor.name});
  if (!taken) return nullptr;
  taken->onTerminated = descriptor.onTerminated;
  software_.emplace(taken->owner, *taken);
  publish();
  return std::make_unique<Handle>(shared_from_this(), taken->owner);
}

bool X11Displays::apply(DisplayId display, const SoftwareDisplaySettings& settings) {
  return change(display, [&](SoftwareOutput& ours) {
           std::vector<xcb_randr_output_t> siblings;
           for (const auto& [id, sibling] : software_) siblings.push_back(sibling.output);
           return ours.apply(*x_, settings, siblings);
         }) == 0;
}

void X11Displays::release(DisplayId display) {
  const std::scoped_lock lock(changeMutex_);
  const auto ours = software_.extract(display);
  if (!ours) return;
  ours.mapped().release(*x_);
  publish();
}

void X11Displays::releaseAll() {
  const auto now = snapshot();
  for (const auto& [id, ours] : now->software) release(id);
}

std::optional<int> X11Displays::change(DisplayId display,
                                       const std::function<bool(SoftwareOutput&)>& action) {
  const std::scoped_lock lock(changeMutex_);
  const auto ours = software_.find(display);
  if (ours == software_.end()) return std::nullopt;
  const bool succeeded = action(ours->second);
  publish();
  return succeeded ? 0 : kRefused;
}

void X11Displays::refresh() {
  std::vector<std::pair<DisplayId, std::string>> moved;
  std::vector<std::function<void()>> ended;
  {
    // A snapshot that showed a display on an output that X took would send its captures there, so
    // the displays move before the next one.
    const std::scoped_lock lock(changeMutex_);
    ScreenLayout now = readLayout();
    rememberPlaces(now);
    for (auto ours = software_.begin(); ours != software_.end();) {
      // An output that has gone, or into which a monitor was plugged, is ours no longer. The
      // display goes on elsewhere while an output is spare: to its users, X took nothing away.
      const ScreenLayout::Output* output = now.output(ours->second.output);
      if (output && !output->hasEdid) {
        ++ours;
      } else if (ours->second.moveToSpareOutput(*x_)) {
        moved.emplace_back(ours->first, output ? output->name : "an output that has gone");
        ++ours;
      } else {
        ours->second.release(*x_);
        if (ours->second.onTerminated) ended.push_back(ours->second.onTerminated);
        ours = software_.erase(ours);
      }
    }
    if (moved.empty() && ended.empty()) {
      publish(std::move(now));
    } else {
      publish();
    }
    for (const auto& [display, from] : moved) {
      const ScreenLayout::Output* output = snapshot()->layout.output(software_.at(display).output);
      Log::info("X took {} from virtual display {}, which moved to {}", from, display,
                output ? output->name : "another output");
    }
  }
  for (const auto& end : ended) end();
}

ScreenLayout X11Displays::readLayout() const {
  // Read in the middle of another client's change, a layout would mix old places with new ones,
  // and a display that is being turned off would be remembered where it never was.
  const ServerGrab grab(reader_);
  return ScreenLayout::read(reader_);
}

void X11Displays::rememberPlaces(const ScreenLayout& layout) {
  for (auto& [id, ours] : software_) {
    const Rect bounds = layout.toPoints(layout.rectOf(ours.output));
    if (!bounds.isEmpty()) ours.lastOrigin = bounds.origin;
  }
}

void X11Displays::publish() { publish(readLayout()); }

void X11Displays::publish(ScreenLayout layout) {
  rememberPlaces(layout);
  auto next = std::make_shared<const Snapshot>(std::move(layout), software_);
  const std::scoped_lock lock(snapshotMutex_);
  snapshot_.swap(next);
}

std::shared_ptr<const X11Displays::Snapshot> X11Displays::snapshot() const {
  const std::scoped_lock lock(snapshotMutex_);
  return snapshot_;
}

std::shared_ptr<const ScreenLayout> X11Displays::layout() const {
  const auto now = snapshot();
  return {now, &now->layout};
}

xcb_randr_output_t X11Displays::outputOf(DisplayId display) {
  // A capture may hear of X taking its output before our own events say so; it must never be
  // sent to the output that the display is about to leave.
  refresh();
  const std::scoped_lock lock(changeMutex_);
  return snapshot()->outputOf(display);
}

}  // namespace tessary
