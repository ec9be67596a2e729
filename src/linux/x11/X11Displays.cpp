/*
 * Presents RandR outputs as displays and manages the software displays among them. Queries read an
 * immutable snapshot. A change holds changeMutex_, works on software_ and arrangement_, and ends
 * in publish(), which puts a newly read layout into the next snapshot. While a change is being
 * made it calls back into arrange(), which places the software displays before X sees the result.
 * refresh() does the same for changes made by other clients.
 */
#include "linux/x11/X11Displays.h"

#include "base/log/Log.h"
#include "linux/x11/LayoutChange.h"

namespace tessary {

namespace {

constexpr int kRefused = XCB_RANDR_SET_CONFIG_FAILED;
/// Stands for a display that is being made, which has no id until X has shown it.
constexpr DisplayId kNewcomer = 0;

// Leaves the user's other monitors out; only arranged() fills those in.
DesktopArrangement::Screen screenOf(const ScreenLayout& layout) {
  return {.main = layout.rectOf(layout.main), .scale = layout.scale};
}

}  // namespace

// Shares ownership of the displays, so it may outlive the desktop. Once its display has been
// released, apply() gives false and the destructor finds nothing to do.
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

// A software display goes by its owner window, any other display by its output. If window 900 owns
// output 66, then 900 gives 66, while 66 itself gives none, because idOf(66) is 900. That way one
// output never answers to two ids.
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

// Leftovers are swept before the first snapshot, so that it does not show them as monitors.
// publish() has to run here, because the queries use the snapshot without checking that there is
// one.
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
    // The main display goes first and the others keep their order: outputs 5, 6 and 7 with 6 as
    // the main one give 6, 5, 7.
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
  // The mode that was asked for carries its own size in points, which the desktop's scale would
  // not give back.
  if (ours != now->software.end() && ours->second.hasItsMode(now->layout)) {
    return ours->second.mode();
  }
  // Fractions of a point are cut off: 1706.67 points become 1706.
  const Size points = now->layout.toPoints(pixels).size;
  return DisplayMode{static_cast<std::int64_t>(points.width),
                     static_cast<std::int64_t>(points.height), pixels.width, pixels.height};
}

// Offers one mode at most, and none while the display is off. For a software display it is the
// mode that was asked for, even while X shows another, so that selectMode() can bring it back.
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
  // The position among the layout's outputs, counted from 0 and including those that are off, so
  // it can change when outputs come or go.
  return std::ranges::find(outputs, output, &ScreenLayout::Output::id) - outputs.begin();
}

bool X11Displays::isInMirrorSet(DisplayId display) {
  const auto now = snapshot();
  const xcb_randr_output_t output = now->outputOf(display);
  const PixelRect own = now->layout.rectOf(output);
  return std::ranges::any_of(now->layout.outputs, [&](const ScreenLayout::Output& other) {
    // Sharing the top left corner is enough, whatever the sizes: 1920x1080 and 1280x720 both at
    // 0,0 are a mirror set.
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
  // A display that mirrors nothing is a success without a change. Otherwise no place is chosen
  // here; the arrangement finds one.
  return change(display, [&](SoftwareOutput& ours) {
    return !isInMirrorSet(display) || ours.move(*x_, arrangeAround(display));
  });
}

// The current mode succeeds on any display, also on the user's own. Beyond that only a software
// display's own mode is accepted, and its settings are applied again to restore it.
int X11Displays::selectMode(DisplayId display, const DisplayMode& mode) {
  if (currentMode(display) == mode) return 0;
  const auto now = snapshot();
  const auto ours = now->software.find(display);
  const bool isOffered = ours != now->software.end() && ours->second.mode() == mode;
  return isOffered && apply(display, ours->second.settings) ? 0 : kRefused;
}

std::optional<int> X11Displays::move(DisplayId display, Point origin) {
  return change(display, [&](SoftwareOutput& ours) {
    const auto now = snapshot();
    const PixelRect shown = now->layout.rectOf(ours.output);
    const Point corner = now->layout.toPixels(origin);
    // The choice is recorded before the move, because the move asks the arrangement where the
    // display belongs.
    arrangement_.choose(display,
                        {wholePixels(corner.x), wholePixels(corner.y), shown.width, shown.height},
                        screenOf(now->layout));
    return ours.move(*x_, arrangeAround(display));
  });
}

void X11Displays::rememberPlaces(std::map<std::string, Rect> places) {
  // The arrangement is guarded by changeMutex_. Nothing moves here; the places count from the next
  // time the displays are arranged.
  const std::scoped_lock lock(changeMutex_);
  arrangement_.rememberPlaces(std::move(places));
}

bool X11Displays::isPlacedByUser(DisplayId display) {
  return std::ranges::count(snapshot()->placedByUser, display) > 0;
}

std::unique_ptr<SoftwareDisplay> X11Displays::create(const SoftwareDisplayDescriptor& descriptor,
                                                     const SoftwareDisplaySettings& settings) {
  const std::scoped_lock lock(changeMutex_);
  // The arrangement must know the display while it is being taken, but its id is the owner window,
  // which exists only afterwards. So kNewcomer stands in for it and is removed whether or not an
  // output was found.
  arrangement_.add(kNewcomer, descriptor.placeKey);
  auto taken = SoftwareOutput::take(*x_, settings, {descriptor.name}, arrangeAround(kNewcomer));
  arrangement_.remove(kNewcomer);
  if (!taken) return nullptr;
  // The map and the snapshots hold copies, so the callback has to be set before the display goes
  // in.
  taken->onTerminated = descriptor.onTerminated;
  software_.emplace(taken->owner, *taken);
  arrangement_.add(taken->owner, descriptor.placeKey);
  publish();
  return std::make_unique<Handle>(shared_from_this(), taken->owner);
}

bool X11Displays::apply(DisplayId display, const SoftwareDisplaySettings& settings) {
  // A display that is not ours gives no result code, which compares unequal to 0 and so counts as
  // a failure.
  return change(display, [&](SoftwareOutput& ours) {
           return ours.apply(*x_, settings, arrangeAround(display));
         }) == 0;
}

void X11Displays::release(DisplayId display) {
  const std::scoped_lock lock(changeMutex_);
  // Taken out of the map first, so that the change arranges only the displays that stay. A second
  // release finds nothing and returns.
  const auto ours = software_.extract(display);
  if (!ours) return;
  arrangement_.remove(display);
  ours.mapped().release(*x_, arrangeAround(display));
  publish();
}

void X11Displays::releaseAll() {
  // Goes through a snapshot, because release() erases from software_. The lock is left to
  // release(), which takes it for each display; the mutex is not recursive.
  const auto now = snapshot();
  for (const auto& [id, ours] : now->software) release(id);
}

std::optional<int> X11Displays::change(DisplayId display,
                                       const std::function<bool(SoftwareOutput&)>& action) {
  // The action runs with changeMutex_ held, so it may read snapshots but must not call a method
  // that takes this lock.
  const std::scoped_lock lock(changeMutex_);
  const auto ours = software_.find(display);
  if (ours == software_.end()) return std::nullopt;
  const bool succeeded = action(ours->second);
  // Published after a refusal too, so that the snapshot shows whatever X has now.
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
    // Must come before the displays are arranged below, or a display that the user has just moved
    // would be put back.
    acceptMovesByOthers(now);
    // The displays follow the user's monitors. A move of one of ours is simply the user's choice.
    const bool monitorsChanged = usersMonitors(snapshot()->layout) != usersMonitors(now);
    for (auto ours = software_.begin(); ours != software_.end();) {
      // An output that has gone, or into which a monitor was plugged, is ours no longer. The
      // display goes on elsewhere while an output is spare: to its users, X took nothing away.
      const ScreenLayout::Output* output = now.output(ours->second.output);
      if (output && !output->hasEdid) {
        ++ours;
      } else if (ours->second.moveToSpareOutput(*x_, arrangeAround(ours->first))) {
        moved.emplace_back(ours->first, output ? output->name : "an output that has gone");
        ++ours;
      } else {
        arrangement_.remove(ours->first);
        // The display is still in software_ here, but as the actor with no output to show it on,
        // it is left out by arranged().
        ours->second.release(*x_, arrangeAround(ours->first));
        if (ours->second.onTerminated) ended.push_back(ours->second.onTerminated);
        ours = software_.erase(ours);
      }
    }
    // Moving or releasing a display has already arranged the others, so rearrange() runs only when
    // neither happened. The layout read above is good enough to publish only if we changed nothing
    // since; otherwise it is read again.
    if (moved.empty() && ended.empty() && !(monitorsChanged && rearrange(now))) {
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
  // Called without the lock, so that a callback can release its handle or create another display.
  for (const auto& end : ended) end();
}

ScreenLayout X11Displays::readLayout() const {
  // Read in the middle of another client's change, a layout would mix old places with new ones,
  // and a display that is being turned off would be remembered where it never was.
  const ServerGrab grab(reader_);
  return ScreenLayout::read(reader_);
}

void X11Displays::noteWhereTheyAre(const ScreenLayout& layout) {
  const PixelRect main = layout.rectOf(layout.main);
  for (auto& [id, ours] : software_) {
    const PixelRect shown = layout.rectOf(ours.output);
    // A display that is off keeps its last place, so coming back elsewhere can still be told from
    // staying.
    if (!shown.isEmpty()) ours.lastSeen = shown.movedBy(-main.x, -main.y);
  }
}

void X11Displays::acceptMovesByOthers(const ScreenLayout& layout) {
  // Every change of ours is noted before the lock is let go, so any other move is somebody else's.
  const PixelRect main = layout.rectOf(layout.main);
  for (auto& [id, ours] : software_) {
    const PixelRect shown = layout.rectOf(ours.output);
    if (shown.isEmpty()) continue;
    // Measured from the main monitor, so that a shift of the whole desktop is no move: a display
    // at 1920,0 beside a main monitor at 0,0 is still at 1920,0 when they go to 3200,0 and 1280,0.
    const PixelRect seen = shown.movedBy(-main.x, -main.y);
    // Only the corner counts, so a new size is not a move. The comparison is with the last place
    // seen, not the chosen one, so a choice that move() has just recorded is not undone by the
    // place where X still shows the display.
    if (ours.lastSeen && (seen.x != ours.lastSeen->x || seen.y != ours.lastSeen->y)) {
      arrangement_.choose(id, shown, screenOf(layout));
    }
    ours.lastSeen = seen;
  }
}

SoftwareOutput::Arrange X11Displays::arrangeAround(DisplayId actor) {
  // Reads software_ and arrangement_, so it must run while the caller still holds changeMutex_.
  return [this, actor](LayoutChange& change, xcb_randr_output_t shown) {
    arrange(change, actor, shown);
  };
}

std::map<xcb_randr_output_t, PixelRect> X11Displays::arranged(
    const ScreenLayout& before, const std::vector<ScreenLayout::Crtc>& planned, DisplayId actor,
    xcb_randr_output_t shown) const {
  std::map<xcb_randr_output_t, DisplayId> ours;
  for (const auto& [id, software] : software_) {
    // The actor is looked up where the change will show it, not where it was. With none it drops
    // out, which is how a leaving display gives up its place.
    const xcb_randr_output_t output = id == actor ? shown : software.output;
    if (output != XCB_NONE) ours[output] = id;
  }
  if (actor == kNewcomer && shown != XCB_NONE) ours[shown] = kNewcomer;

  DesktopArrangement::Screen screen{.scale = before.scale};
  std::map<DisplayId, DesktopArrangement::Extent> present;
  std::map<DisplayId, xcb_randr_output_t> outputs;
  for (const auto& crtc : planned) {
    if (!crtc.isOn()) continue;
    // Only a CRTC that drives a single output can be a software display's; one that is shared
    // counts as a monitor of the user's. Say the main output is on a 1920x1080 CRTC and output 70,
    // one of ours, on a 1280x720 one: the first becomes screen.main, and the second adds an extent
    // of 1280x720, whose place the arrangement then decides.
    const auto owner = crtc.outputs.size() == 1 ? ours.find(crtc.outputs.front()) : ours.end();
    if (owner != ours.end()) {
      present[owner->second] = {crtc.rect.width, crtc.rect.height};
      outputs[owner->second] = owner->first;
    } else if (std::ranges::count(crtc.outputs, before.main) > 0) {
      screen.main = crtc.rect;
    } else {
      screen.others.push_back(crtc.rect);
    }
  }
  // Stays empty also when the main output is one of ours, since the loop then never sets
  // screen.main.
  std::map<xcb_randr_output_t, PixelRect> rects;
  // Without a monitor of the user's there is nothing to arrange around.
  if (screen.main.isEmpty()) return rects;
  for (const auto& [id, rect] : arrangement_.arrange(screen, present)) rects[outputs.at(id)] = rect;
  return rects;
}

void X11Displays::arrange(LayoutChange& change, DisplayId actor, xcb_randr_output_t shown) {
  // A move that somebody made just before this change is theirs, and the change keeps it.
  acceptMovesByOthers(change.before());
  for (const auto& [output, rect] : arranged(change.before(), change.planned(), actor, shown)) {
    change.move(output, rect);
  }
}

// Measured from the main monitor, so that two layouts that differ only by a common shift compare
// equal in refresh().
std::vector<PixelRect> X11Displays::usersMonitors(const ScreenLayout& layout) const {
  const PixelRect main = layout.rectOf(layout.main);
  std::vector<PixelRect> monitors;
  for (const auto& crtc : layout.crtcs) {
    const bool isOurs = std::ranges::any_of(software_, [&](const auto& entry) {
      return std::ranges::count(crtc.outputs, entry.second.output) > 0;
    });
    if (crtc.isOn() && !isOurs) monitors.push_back(crtc.rect.movedBy(-main.x, -main.y));
  }
  return monitors;
}

bool X11Displays::rearrange(const ScreenLayout& layout) {
  // Nobody acts: every display of ours stays on its output.
  const auto wanted = arranged(layout, layout.crtcs, kNewcomer, XCB_NONE);
  // When each display is already in its place no change is made, and refresh() can publish the
  // layout that it has.
  const bool isArranged = std::ranges::all_of(
      wanted, [&](const auto& entry) { return layout.rectOf(entry.first) == entry.second; });
  if (isArranged) return false;
  LayoutChange change(*x_);
  // Worked out again instead of using `wanted`, because the change starts from its own view of the
  // layout, which may be newer.
  arrange(change, kNewcomer, XCB_NONE);
  if (!change.commit()) Log::info("the X server refused to arrange the virtual displays");
  // True even after a refusal: a change was tried, so the caller has to read the layout again.
  return true;
}

void X11Displays::publish() { publish(readLayout()); }

void X11Displays::publish(ScreenLayout layout) {
  // Comes before software_ is copied, so that the snapshot and the next comparison start from the
  // same places.
  noteWhereTheyAre(layout);
  std::vector<DisplayId> placedByUser;
  for (const auto& [id, ours] : software_) {
    if (arrangement_.isPlacedByUser(id, layout.rectOf(ours.output), screenOf(layout))) {
      placedByUser.push_back(id);
    }
  }
  auto next =
      std::make_shared<const Snapshot>(std::move(layout), software_, std::move(placedByUser));
  // Held for the swap alone, so queries hardly wait. The old snapshot ends up in `next`, which is
  // destroyed after the lock is let go; readers that still hold it keep it alive.
  const std::scoped_lock lock(snapshotMutex_);
  snapshot_.swap(next);
}

std::shared_ptr<const X11Displays::Snapshot> X11Displays::snapshot() const {
  const std::scoped_lock lock(snapshotMutex_);
  return snapshot_;
}

std::shared_ptr<const ScreenLayout> X11Displays::layout() const {
  const auto now = snapshot();
  // Points at the layout but shares ownership of the whole snapshot, so the layout stays valid
  // after a newer one is published.
  return {now, &now->layout};
}

xcb_randr_output_t X11Displays::outputOf(DisplayId display) {
  // A capture may hear of X taking its output before our own events say so; it must never be
  // sent to the output that the display is about to leave.
  refresh();
  // refresh() has let go of the lock, and another change may have begun since. Taking it again
  // waits until that one is in the snapshot.
  const std::scoped_lock lock(changeMutex_);
  return snapshot()->outputOf(display);
}

}  // namespace tessary
