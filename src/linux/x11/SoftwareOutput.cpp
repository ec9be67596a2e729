#include "linux/x11/SoftwareOutput.h"

#include <sys/uio.h>
#include <xcb/xcbext.h>

#include <array>
#include <utility>

#include "base/log/Log.h"
#include "linux/x11/LayoutChange.h"

namespace tessary {

namespace {

using Output = ScreenLayout::Output;
using Outputs = std::vector<xcb_randr_output_t>;

PixelRect rectAt(Point origin, const SoftwareDisplaySettings& settings,
                 const ScreenLayout& layout) {
  const Point corner = layout.toPixels(origin);
  return {wholePixels(corner.x), wholePixels(corner.y),
          wholePixels(static_cast<double>(settings.pointsWide) * layout.scale),
          wholePixels(static_cast<double>(settings.pointsHigh) * layout.scale)};
}

/// Beside the rightmost monitor: where a display stands until the arrangement has a place for it.
PixelRect rightOfAll(const SoftwareDisplaySettings& settings, const ScreenLayout& layout) {
  const PixelRect size = rectAt({}, settings, layout);
  PixelRect rightmost;
  for (const auto& crtc : layout.crtcs) {
    if (crtc.isOn() && (rightmost.isEmpty() || crtc.rect.right() > rightmost.right())) {
      rightmost = crtc.rect;
    }
  }
  return {rightmost.right(), rightmost.y, size.width, size.height};
}

bool hasClientMonitors(const XConnection& x) { return ScreenLayout::speaks(x, 5); }

/// The monitors that clients have made. X keeps them after their maker has died, like modes.
std::vector<std::pair<xcb_atom_t, Outputs>> clientMonitors(const XConnection& x) {
  std::vector<std::pair<xcb_atom_t, Outputs>> monitors;
  if (!hasClientMonitors(x)) return monitors;
  const auto all =
      x.reply(xcb_randr_get_monitors_reply, x.send(xcb_randr_get_monitors, x.root(), false));
  if (!all) return monitors;
  for (auto each = xcb_randr_get_monitors_monitors_iterator(all.get()); each.rem > 0;
       xcb_randr_monitor_info_next(&each)) {
    if (each.data->automatic) continue;
    const auto outputs =
        listOf(*each.data, xcb_randr_monitor_info_outputs, xcb_randr_monitor_info_outputs_length);
    monitors.emplace_back(each.data->name, Outputs(outputs.begin(), outputs.end()));
  }
  return monitors;
}

void removeMonitorsOf(const XConnection& x, const std::vector<Output>& outputs) {
  for (const auto& [name, shown] : clientMonitors(x)) {
    const bool isOnOne = std::ranges::any_of(
        outputs, [&](const Output& output) { return std::ranges::count(shown, output.id) > 0; });
    if (isOnOne) x.send(xcb_randr_delete_monitor, x.root(), name);
  }
}

/// A name that no other output's monitor has, as two receivers of one kind would.
std::string uniqueMonitorName(const XConnection& x, const std::string& name,
                              xcb_randr_output_t output) {
  const auto monitors = clientMonitors(x);
  const auto isTaken = [&](const std::string& candidate) {
    const xcb_atom_t atom = x.atom(candidate);
    return std::ranges::any_of(monitors, [&](const auto& monitor) {
      return monitor.first == atom && std::ranges::count(monitor.second, output) == 0;
    });
  };
  std::string unique = name;
  for (int number = 2; isTaken(unique); ++number) unique = fmt::format("{} {}", name, number);
  return unique;
}

xcb_atom_t selectionOf(const XConnection& x, const Output& output) {
  return x.atom("_TESSARY_OUTPUT_" + output.name);
}

bool hasOwner(const XConnection& x, const Output& output) {
  const auto selection = x.reply(xcb_get_selection_owner_reply,
                                 x.send(xcb_get_selection_owner, selectionOf(x, output)));
  return !selection || selection->owner != XCB_NONE;
}

xcb_window_t becomeOwner(const XConnection& x, const Output& output) {
  const xcb_window_t window = xcb_generate_id(x.get());
  x.send(xcb_create_window, 0, window, x.root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
         XCB_COPY_FROM_PARENT, 0, nullptr);
  x.send(xcb_set_selection_owner, window, selectionOf(x, output), XCB_CURRENT_TIME);
  return window;
}

/// Outputs without a socket come first: nobody will want to plug a monitor into them.
std::vector<Output> spareOutputs(const XConnection& x, const LayoutChange& change) {
  std::vector<Output> spare = change.before().outputs;
  std::erase_if(spare, [&](const Output& output) {
    return output.hasMonitor() || change.before().crtcOf(output.id) || !change.canShow(output) ||
           hasOwner(x, output);
  });
  std::ranges::sort(spare, {},
                    [](const Output& one) { return std::pair(!one.isVirtual(), one.id); });
  return spare;
}

void announceConnection(const XConnection& x, const Output& output) {
  if (!output.isVirtual() || output.isConnected) return;
  // It turns "connected" at the next probe, and toolkits ignore it until then.
  x.reply(xcb_randr_get_screen_resources_reply, x.send(xcb_randr_get_screen_resources, x.root()));
}

/// Commits the change with the software displays arranged, or the change alone when X refuses
/// that layout, as it does one that would make the screen too large.
bool commitArranged(LayoutChange& change, xcb_randr_output_t shown,
                    const SoftwareOutput::Arrange& arrange) {
  const auto alone = change.planned();
  arrange(change, shown);
  if (change.planned() == alone) return change.commit();
  if (change.commit()) return true;
  Log::info("the X server refused the arranged monitors — making the change alone");
  change.replan(alone);
  return change.commit();
}

bool commitAt(LayoutChange& change, xcb_randr_output_t id, const PixelRect& rect,
              const SoftwareDisplaySettings& settings, const SoftwareOutput::Arrange& arrange) {
  const Output* output = change.before().output(id);
  if (!output) return false;
  bool isShown = change.show(*output, rect, settings.refreshRate);
  if (isShown) isShown = commitArranged(change, id, arrange);
  change.removeUnusedModes(*output);
  return isShown;
}

bool showsOurMode(const ScreenLayout& layout, const Output& output) {
  const ScreenLayout::Crtc* crtc = layout.crtcOf(output.id);
  return crtc &&
         std::ranges::count(layout.softwareModes(output), crtc->mode, &ScreenLayout::Mode::id) > 0;
}

void turnOffUnlessInUse(LayoutChange& change, const Output& output) {
  // A monitor that was plugged in and set up meanwhile stays on.
  if (showsOurMode(change.before(), output) || !output.hasMonitor()) change.turnOff(output.id);
}

void giveBack(const XConnection& x, LayoutChange& change, const std::vector<Output>& outputs,
              const SoftwareOutput::Arrange& arrange) {
  for (const Output& output : outputs) turnOffUnlessInUse(change, output);
  if (!commitArranged(change, XCB_NONE, arrange)) {
    Log::info("the X server refused to remove a virtual display");
  }
  for (const Output& output : outputs) change.removeUnusedModes(output);
  removeMonitorsOf(x, outputs);
}

}  // namespace

std::optional<SoftwareOutput> SoftwareOutput::take(const XConnection& x,
                                                   const SoftwareDisplaySettings& settings,
                                                   Label label, const Arrange& arrange) {
  SoftwareOutput taken{.settings = settings, .label = std::move(label)};
  Outputs refused;
  for (;;) {
    LayoutChange change(x);
    std::vector<Output> spare = spareOutputs(x, change);
    std::erase_if(spare, [&](const Output& one) { return std::ranges::count(refused, one.id); });
    if (spare.empty()) break;

    const Output& output = spare.front();
    // Named before it lights, so that nobody sees the output's own monitor in its place.
    taken.nameMonitorOn(x, output.id);
    if (!commitAt(change, output.id, rightOfAll(settings, change.before()), settings, arrange)) {
      refused.push_back(output.id);
      continue;
    }
    announceConnection(x, output);
    taken.owner = becomeOwner(x, output);
    taken.output = output.id;
    return taken;
  }
  if (taken.monitorOutput != XCB_NONE) {
    x.send(xcb_randr_delete_monitor, x.root(), taken.monitor);
    x.flush();
  }

  if (refused.empty()) {
    Log::info(
        "no spare video output for a virtual display — free one by unplugging a monitor, add "
        "virtual outputs to the graphics driver (Option \"VirtualHeads\" in xorg.conf, or the vkms "
        "or evdi kernel module), or use mirror mode");
  } else {
    Log::info("the X server refused a {}x{}pt display on each of its {} spare output(s)",
              settings.pointsWide, settings.pointsHigh, refused.size());
  }
  return std::nullopt;
}

void SoftwareOutput::sweep(const XConnection& x) {
  LayoutChange change(x);
  std::vector<Output> abandoned = change.before().outputs;
  std::erase_if(abandoned, [&](const Output& output) {
    return change.before().softwareModes(output).empty() || hasOwner(x, output);
  });
  if (abandoned.empty()) return;
  // A killed run's displays had their own places, which nobody knows any more.
  giveBack(x, change, abandoned, [](LayoutChange&, xcb_randr_output_t) {});
  Log::info("removed {} virtual display(s) left behind by an earlier run", abandoned.size());
}

bool SoftwareOutput::moveToSpareOutput(const XConnection& x, const Arrange& arrange) {
  Outputs refused;
  for (;;) {
    LayoutChange change(x);
    const ScreenLayout& layout = change.before();
    std::vector<Output> spare = spareOutputs(x, change);
    std::erase_if(spare, [&](const Output& one) {
      return one.id == output || std::ranges::count(refused, one.id) > 0;
    });
    if (spare.empty()) return false;

    const Output& next = spare.front();
    const Output* taken = layout.output(output);
    // Where the display still shows, the new output takes its very place in the same change.
    const PixelRect rect = taken && showsOurMode(layout, *taken) ? layout.rectOf(output)
                                                                 : rightOfAll(settings, layout);
    if (taken) turnOffUnlessInUse(change, *taken);
    nameMonitorOn(x, next.id);
    const bool isShown = commitAt(change, next.id, rect, settings, arrange);
    if (taken) change.removeUnusedModes(*taken);
    if (!isShown) {
      // The refused change left the display where it was.
      if (taken) nameMonitorOn(x, output);
      refused.push_back(next.id);
      continue;
    }
    announceConnection(x, next);
    x.send(xcb_set_selection_owner, owner, selectionOf(x, next), XCB_CURRENT_TIME);
    if (taken) x.send(xcb_set_selection_owner, XCB_NONE, selectionOf(x, *taken), XCB_CURRENT_TIME);
    output = next.id;
    return true;
  }
}

bool SoftwareOutput::apply(const XConnection& x, const SoftwareDisplaySettings& wanted,
                           const Arrange& arrange) {
  LayoutChange change(x);
  const ScreenLayout& layout = change.before();
  PixelRect rect = rightOfAll(wanted, layout);
  if (const PixelRect shown = layout.rectOf(output); !shown.isEmpty()) {
    rect = {shown.x, shown.y, rect.width, rect.height};
  }
  if (!commitAt(change, output, rect, wanted, arrange)) return false;
  settings = wanted;
  return true;
}

bool SoftwareOutput::move(const XConnection& x, const Arrange& arrange) const {
  LayoutChange change(x);
  return change.before().crtcOf(output) &&
         commitAt(change, output, change.before().rectOf(output), settings, arrange);
}

void SoftwareOutput::release(const XConnection& x, const Arrange& arrange) const {
  LayoutChange change(x);
  if (const Output* present = change.before().output(output)) {
    giveBack(x, change, {*present}, arrange);
  } else if (monitorOutput != XCB_NONE) {
    x.send(xcb_randr_delete_monitor, x.root(), monitor);
  }
  x.send(xcb_destroy_window, owner);
}

void SoftwareOutput::nameMonitorOn(const XConnection& x, xcb_randr_output_t shown) {
  if (label.name.empty() || shown == monitorOutput || !hasClientMonitors(x)) return;
  if (monitor == XCB_NONE) {
    monitorName = uniqueMonitorName(x, label.name, shown);
    monitor = x.atom(monitorName);
  }
  // X refuses to replace a monitor whose outputs it would keep.
  if (std::exchange(monitorOutput, shown) != XCB_NONE) {
    x.send(xcb_randr_delete_monitor, x.root(), monitor);
  }
  // With a place of all zeros, X works the monitor's place, size and millimetres out from its
  // output whenever a client asks: it is never behind a move, whoever made it. The server reads as
  // many outputs as the monitor counts, right behind it.
  struct {
    xcb_randr_monitor_info_t info;
    xcb_randr_output_t output;
  } named{.info = {.name = monitor, .nOutput = 1}, .output = shown};
  static_assert(sizeof named == sizeof named.info + sizeof named.output);
  // XCB's own xcb_randr_set_monitor() fails an assertion of its own for a monitor with outputs.
  xcb_randr_set_monitor_request_t header{.window = x.root()};
  std::array<iovec, 4> parts{};
  parts[2] = {&header, sizeof header};
  parts[3] = {&named, sizeof named};
  xcb_protocol_request_t request{
      .count = 2, .ext = &xcb_randr_id, .opcode = XCB_RANDR_SET_MONITOR, .isvoid = 1};
  xcb_send_request(x.get(), 0, &parts[2], &request);
}

DisplayMode SoftwareOutput::mode() const {
  const int scale = settings.hiDPI ? 2 : 1;
  return {settings.pointsWide, settings.pointsHigh, settings.pointsWide * scale,
          settings.pointsHigh * scale};
}

bool SoftwareOutput::hasItsMode(const ScreenLayout& layout) const {
  const PixelRect wanted = rectAt({}, settings, layout);
  const PixelRect actual = layout.rectOf(output);
  return actual.width == wanted.width && actual.height == wanted.height;
}

}  // namespace tessary
