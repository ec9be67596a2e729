#include "linux/x11/SoftwareOutput.h"

#include <cmath>

#include "base/log/Log.h"
#include "linux/x11/LayoutChange.h"
#include "linux/x11/Placement.h"

namespace tessary {

namespace {

using Output = ScreenLayout::Output;
using Outputs = std::vector<xcb_randr_output_t>;

/// Far beyond any X screen, and far from overflowing.
constexpr double kFarthestPixels = 1 << 20;

int wholePixels(double pixels) {
  return static_cast<int>(std::lround(std::clamp(pixels, -kFarthestPixels, kFarthestPixels)));
}

PixelRect rectAt(Point origin, const SoftwareDisplaySettings& settings,
                 const ScreenLayout& layout) {
  const Point corner = layout.toPixels(origin);
  return {wholePixels(corner.x), wholePixels(corner.y),
          wholePixels(static_cast<double>(settings.pointsWide) * layout.scale),
          wholePixels(static_cast<double>(settings.pointsHigh) * layout.scale)};
}

/// The outputs that are on, but for `except`.
Outputs othersThan(xcb_randr_output_t except, const ScreenLayout& layout) {
  Outputs others;
  for (const Output& output : layout.outputs) {
    if (output.id != except && layout.crtcOf(output.id)) others.push_back(output.id);
  }
  return others;
}

std::vector<Placement::Neighbour> neighboursOf(xcb_randr_output_t output,
                                               const ScreenLayout& layout,
                                               const Outputs& movable = {}) {
  std::vector<Placement::Neighbour> neighbours;
  for (const auto other : othersThan(output, layout)) {
    neighbours.push_back({layout.rectOf(other), std::ranges::count(movable, other) > 0});
  }
  return neighbours;
}

PixelRect settledAt(Point origin, const SoftwareDisplaySettings& settings,
                    xcb_randr_output_t output, const ScreenLayout& layout) {
  return Placement::settle(rectAt(origin, settings, layout), layout.rectOf(layout.main),
                           neighboursOf(output, layout));
}

PixelRect rightOfAll(const SoftwareDisplaySettings& settings, xcb_randr_output_t output,
                     const ScreenLayout& layout) {
  const PixelRect size = rectAt({}, settings, layout);
  return Placement::rightOfAll(size.width, size.height, neighboursOf(output, layout));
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

bool commitAt(LayoutChange& change, xcb_randr_output_t id, const PixelRect& rect,
              const SoftwareDisplaySettings& settings) {
  const Output* output = change.before().output(id);
  if (!output) return false;
  const bool isShown = change.show(*output, rect, settings.refreshRate) && change.commit();
  change.removeUnusedModes(*output);
  return isShown;
}

void giveBack(LayoutChange& change, const std::vector<Output>& outputs) {
  const ScreenLayout& layout = change.before();
  for (const Output& output : outputs) {
    const ScreenLayout::Crtc* crtc = layout.crtcOf(output.id);
    const bool showsOurMode = crtc && std::ranges::count(layout.softwareModes(output), crtc->mode,
                                                         &ScreenLayout::Mode::id) > 0;
    // A monitor that was plugged in and set up meanwhile stays on.
    if (showsOurMode || !output.hasMonitor()) change.turnOff(output.id);
  }
  if (!change.commit()) Log::info("the X server refused to remove a virtual display");
  for (const Output& output : outputs) change.removeUnusedModes(output);
}

}  // namespace

std::optional<SoftwareOutput> SoftwareOutput::take(const XConnection& x,
                                                   const SoftwareDisplaySettings& settings) {
  Outputs refused;
  for (;;) {
    LayoutChange change(x);
    std::vector<Output> spare = spareOutputs(x, change);
    std::erase_if(spare, [&](const Output& one) { return std::ranges::count(refused, one.id); });
    if (spare.empty()) break;

    const Output& output = spare.front();
    if (!commitAt(change, output.id, rightOfAll(settings, output.id, change.before()), settings)) {
      refused.push_back(output.id);
      continue;
    }
    if (output.isVirtual() && !output.isConnected) {
      // It turns "connected" at the next probe, and toolkits ignore it until then.
      x.reply(xcb_randr_get_screen_resources_reply,
              x.send(xcb_randr_get_screen_resources, x.root()));
    }
    return SoftwareOutput{
        .owner = becomeOwner(x, output), .output = output.id, .settings = settings};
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
  giveBack(change, abandoned);
  Log::info("removed {} virtual display(s) left behind by an earlier run", abandoned.size());
}

bool SoftwareOutput::apply(const XConnection& x, const SoftwareDisplaySettings& wanted,
                           const Outputs& siblings) {
  LayoutChange change(x);
  const ScreenLayout& layout = change.before();
  PixelRect rect = settledAt(lastOrigin, wanted, output, layout);
  if (layout.crtcOf(output)) {
    auto neighbours = neighboursOf(output, layout, siblings);
    rect = Placement::resize(layout.rectOf(output), rect.width, rect.height,
                             layout.rectOf(layout.main), neighbours);
    const Outputs others = othersThan(output, layout);
    for (std::size_t i = 0; i < others.size(); ++i) change.move(others[i], neighbours[i].rect);
  }
  if (!commitAt(change, output, rect, wanted)) return false;
  settings = wanted;
  return true;
}

bool SoftwareOutput::move(const XConnection& x, Point origin) const {
  LayoutChange change(x);
  return change.before().crtcOf(output) &&
         commitAt(change, output, settledAt(origin, settings, output, change.before()), settings);
}

bool SoftwareOutput::moveRightOfAll(const XConnection& x) const {
  LayoutChange change(x);
  return commitAt(change, output, rightOfAll(settings, output, change.before()), settings);
}

void SoftwareOutput::release(const XConnection& x) const {
  LayoutChange change(x);
  if (const Output* present = change.before().output(output)) giveBack(change, {*present});
  x.send(xcb_destroy_window, owner);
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
