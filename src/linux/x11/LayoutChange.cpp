#include "linux/x11/LayoutChange.h"

#include <fmt/core.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace tessary {

namespace {

using Crtc = ScreenLayout::Crtc;
using Output = ScreenLayout::Output;

constexpr std::string_view kBaselineProperty = "_TESSARY_SCREEN_BASELINE";
constexpr int kLongestSidePixels = std::numeric_limits<std::int16_t>::max();

/// Reduced blanking, which a real graphics card accepts on a socket with nothing in it.
xcb_randr_mode_info_t timings(int width, int height, double refreshRate) {
  const auto word = [](int value) { return static_cast<std::uint16_t>(value); };
  const int totalWidth = width + 160;
  const int totalHeight = height + 32;
  const double dotClock = std::clamp(refreshRate * totalWidth * totalHeight, 1.0,
                                     1.0 * std::numeric_limits<std::uint32_t>::max());
  return {.width = word(width),
          .height = word(height),
          .dot_clock = static_cast<std::uint32_t>(dotClock),
          .hsync_start = word(width + 48),
          .hsync_end = word(width + 80),
          .htotal = word(totalWidth),
          .vsync_start = word(height + 3),
          .vsync_end = word(height + 13),
          .vtotal = word(totalHeight),
          .mode_flags = XCB_RANDR_MODE_FLAG_HSYNC_POSITIVE | XCB_RANDR_MODE_FLAG_VSYNC_NEGATIVE};
}

PixelRect boundsOf(const std::vector<Crtc>& crtcs) {
  PixelRect bounds;
  for (const Crtc& crtc : crtcs) bounds = bounds.united(crtc.rect);
  return bounds;
}

auto findFreeCrtc(auto& crtcs, const Output& output) {
  return std::ranges::find_if(crtcs, [&](const Crtc& crtc) {
    return !crtc.isOn() && std::ranges::count(output.possibleCrtcs, crtc.id) > 0;
  });
}

}  // namespace

LayoutChange::LayoutChange(const XConnection& x)
    : x_(x),
      sizeBefore_(readScreenSize(x)),
      grab_(x),
      before_(ScreenLayout::read(x)),
      planned_(before_.crtcs) {}

LayoutChange::ScreenSize LayoutChange::readScreenSize(const XConnection& x) {
  if (x.isLost()) return {};
  // Only the greeting of a new connection tells the present size in millimetres.
  xcb_screen_t screen = x.screen();
  try {
    screen = XConnection(x.displayName()).screen();
  } catch (const std::runtime_error&) {
    // The server takes no more clients; the size at our start is the next best.
  }
  return {screen.width_in_pixels, screen.height_in_pixels, screen.width_in_millimeters,
          screen.height_in_millimeters};
}

bool LayoutChange::canShow(const Output& output) const {
  return findFreeCrtc(planned_, output) != planned_.end();
}

bool LayoutChange::show(const Output& output, const PixelRect& rect, double refreshRate) {
  const xcb_randr_mode_t mode = provideMode(output, rect.width, rect.height, refreshRate);
  if (mode == XCB_NONE) return false;
  auto crtc = std::ranges::find(planned_, std::vector{output.id}, &Crtc::outputs);
  if (crtc == planned_.end()) crtc = findFreeCrtc(planned_, output);
  if (crtc == planned_.end()) return false;
  turnOff(output.id);
  *crtc = {.id = crtc->id, .rect = rect, .mode = mode, .outputs = {output.id}};
  return true;
}

void LayoutChange::move(xcb_randr_output_t output, const PixelRect& rect) {
  const auto crtc = std::ranges::find(planned_, std::vector{output}, &Crtc::outputs);
  if (crtc != planned_.end()) crtc->rect = rect;
}

void LayoutChange::turnOff(xcb_randr_output_t output) {
  for (Crtc& crtc : planned_) {
    std::erase(crtc.outputs, output);
    if (!crtc.isOn()) crtc = {.id = crtc.id};
  }
}

xcb_randr_mode_t LayoutChange::provideMode(const Output& output, int width, int height,
                                           double refreshRate) {
  if (std::min(width, height) < 1 || std::max(width, height) > kLongestSidePixels) return XCB_NONE;
  const std::string name = fmt::format("{}{}x{}", output.softwareModePrefix(), width, height);
  xcb_randr_mode_t mode = XCB_NONE;
  if (const auto known = std::ranges::find(before_.modes, name, &ScreenLayout::Mode::name);
      known != before_.modes.end()) {
    mode = known->id;
  } else {
    xcb_randr_mode_info_t info = timings(width, height, refreshRate);
    info.name_len = static_cast<std::uint16_t>(name.size());
    const auto made =
        x_.reply(xcb_randr_create_mode_reply,
                 x_.send(xcb_randr_create_mode, x_.root(), info, name.size(), name.data()));
    if (!made) return XCB_NONE;
    mode = made->mode;
    newModes_.push_back(mode);
  }
  return x_.succeeds(x_.send(xcb_randr_add_output_mode_checked, output.id, mode)) ? mode : XCB_NONE;
}

void LayoutChange::removeUnusedModes(const Output& output) {
  const ScreenLayout now = ScreenLayout::read(x_);
  for (const auto& mode : now.softwareModes(output)) {
    if (std::ranges::count(now.crtcs, mode.id, &Crtc::mode) > 0) continue;
    x_.send(xcb_randr_delete_output_mode, output.id, mode.id);
    x_.send(xcb_randr_destroy_mode, mode.id);
  }
}

bool LayoutChange::commit() {
  if (planned_ == before_.crtcs && hasSoftwareDisplay(planned_)) return true;
  const Baseline baseline = loadBaseline();
  const bool isRestoring = !hasSoftwareDisplay(planned_);
  const ScreenSize size = fitScreen(baseline, isRestoring);
  if (std::max(size.width, size.height) > kLongestSidePixels) return false;
  if (!configure(planned_, size)) {
    configure(before_.crtcs, sizeBefore_);
    return false;
  }
  const xcb_atom_t property = x_.atom(kBaselineProperty);
  if (isRestoring) {
    x_.send(xcb_delete_property, x_.root(), property);
  } else {
    x_.send(xcb_change_property, XCB_PROP_MODE_REPLACE, x_.root(), property, XCB_ATOM_INTEGER, 32,
            sizeof baseline / 4, &baseline);
  }
  return true;
}

LayoutChange::Baseline LayoutChange::loadBaseline() const {
  const std::string kept = x_.rootProperty(x_.atom(kBaselineProperty));
  Baseline baseline{sizeBefore_, boundsOf(before_.crtcs)};
  if (kept.size() == sizeof baseline) std::memcpy(&baseline, kept.data(), sizeof baseline);
  return baseline;
}

bool LayoutChange::hasSoftwareDisplay(const Crtcs& crtcs) const {
  const auto isSoftware = [&](xcb_randr_output_t id) {
    const Output* output = before_.output(id);
    return output && !before_.softwareModes(*output).empty();
  };
  return std::ranges::any_of(crtcs, [&](const Crtc& crtc) {
    return std::ranges::count(newModes_, crtc.mode) > 0 ||
           std::ranges::any_of(crtc.outputs, isSoftware);
  });
}

/// Shifts the planned monitors onto the screen, and gives the size that it then needs.
LayoutChange::ScreenSize LayoutChange::fitScreen(const Baseline& baseline, bool isRestoring) {
  const PixelRect bounds = boundsOf(planned_);
  if (bounds.isEmpty()) return baseline.size;
  const bool isAsBefore = isRestoring && bounds.width == baseline.monitors.width &&
                          bounds.height == baseline.monitors.height;
  const PixelRect corner = isAsBefore ? baseline.monitors : PixelRect{};
  for (Crtc& crtc : planned_) {
    if (crtc.isOn()) crtc.rect = crtc.rect.movedBy(corner.x - bounds.x, corner.y - bounds.y);
  }
  if (isAsBefore) return baseline.size;

  // Programs work their resolution out from the millimetres, so these grow with the pixels.
  const auto millimeters = [](int pixels, int basePixels, int baseMillimeters) {
    const double perPixel = 1.0 * baseMillimeters / std::max(basePixels, 1);
    return std::max(static_cast<int>(std::lround(pixels * perPixel)), 1);
  };
  return {bounds.width, bounds.height,
          millimeters(bounds.width, baseline.size.width, baseline.size.millimetersWide),
          millimeters(bounds.height, baseline.size.height, baseline.size.millimetersHigh)};
}

/// The screen first grows to hold both arrangements, so that no monitor has to go dark between.
bool LayoutChange::configure(const Crtcs& crtcs, const ScreenSize& size) const {
  const ScreenLayout now = ScreenLayout::read(x_);
  ScreenSize roomy = size;
  roomy.width = std::max(size.width, now.screen.width);
  roomy.height = std::max(size.height, now.screen.height);
  const bool grows = roomy.width > now.screen.width || roomy.height > now.screen.height;
  if (grows && !setScreenSize(roomy)) return false;

  Crtcs changed = crtcs;
  std::erase_if(changed, [&](const Crtc& crtc) { return std::ranges::count(now.crtcs, crtc) > 0; });
  // An output must leave its old CRTC before it joins another.
  std::ranges::partition(changed, [&](const Crtc& crtc) {
    return std::ranges::any_of(now.crtcs,
                               [&](const Crtc& old) { return old.id == crtc.id && old.isOn(); });
  });
  return std::ranges::all_of(changed, [&](const Crtc& crtc) { return setCrtc(crtc); }) &&
         setScreenSize(size);
}

bool LayoutChange::setScreenSize(const ScreenSize& size) const {
  return x_.succeeds(x_.send(xcb_randr_set_screen_size_checked, x_.root(), size.width, size.height,
                             size.millimetersWide, size.millimetersHigh));
}

bool LayoutChange::setCrtc(const Crtc& crtc) const {
  const auto result = x_.reply(xcb_randr_set_crtc_config_reply,
                               x_.send(xcb_randr_set_crtc_config, crtc.id, XCB_CURRENT_TIME,
                                       before_.configTimestamp, crtc.rect.x, crtc.rect.y, crtc.mode,
                                       crtc.rotation, crtc.outputs.size(), crtc.outputs.data()));
  return result && result->status == XCB_RANDR_SET_CONFIG_SUCCESS;
}

}  // namespace tessary
