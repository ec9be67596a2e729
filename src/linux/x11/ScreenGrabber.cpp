#include "linux/x11/ScreenGrabber.h"

#include <stdexcept>

namespace tessary {

namespace {

/// X tells nobody of every move of the pointer, so a capture that shows it has to look.
constexpr Duration kCursorPollInterval = 8ms;
constexpr std::uint32_t kAllPlanes = ~0U;

bool hasDamage(const XConnection& x) {
  return x.has(xcb_damage_id) &&
         x.reply(xcb_damage_query_version_reply, x.send(xcb_damage_query_version, 1, 1));
}

bool hasSharedFiles(const XConnection& x) {
  if (!x.has(xcb_shm_id)) return false;
  const auto version = x.reply(xcb_shm_query_version_reply, x.send(xcb_shm_query_version));
  return version && (version->major_version > 1 || version->minor_version >= 2);
}

}  // namespace

std::optional<std::string> ScreenGrabber::obstacle(const XConnection& x) {
  if (!ScreenLayout::isSupported(x)) return "the X server lacks the RANDR extension (1.3)";
  if (!PointerSprite::isSupported(x)) return "the X server lacks the XFIXES extension";
  if (!hasDamage(x)) return "the X server lacks the DAMAGE extension";
  if (!hasSharedFiles(x)) return "the X server lacks the MIT-SHM extension (1.2)";
  if (x.screen().root_depth != 24) return "the X screen's colour depth is not 24 bits";
  return std::nullopt;
}

ScreenGrabber::ScreenGrabber(const std::string& displayName,
                             std::function<xcb_randr_output_t()> output, bool showsCursor)
    : x_(displayName), output_(std::move(output)), showsCursor_(showsCursor) {
  if (const auto reason = obstacle(x_)) throw std::runtime_error(*reason);
  ScreenLayout::watch(x_);
  // Each area is reported once between two grabs, so a busy monitor next door soon falls silent.
  damage_ = xcb_generate_id(x_.get());
  x_.send(xcb_damage_create, damage_, x_.root(), XCB_DAMAGE_REPORT_LEVEL_DELTA_RECTANGLES);
  locateMonitor();
}

bool ScreenGrabber::hasChanged() {
  if (showsCursor_ && !isDamaged_) isDamaged_ = visibleCursor() != drawnCursor_;
  if (!readEvents()) locateMonitor();
  return isDamaged_;
}

void ScreenGrabber::wait(std::optional<Duration> limit) const {
  x_.waitForInput(showsCursor_ ? limit.value_or(kCursorPollInterval) : limit);
}

std::optional<PixelBuffer> ScreenGrabber::grab() {
  isDamaged_ = false;
  repairSequence_ = x_.send(xcb_damage_subtract, damage_, XCB_NONE, XCB_NONE).sequence;
  const auto image =
      x_.reply(xcb_shm_get_image_reply,
               x_.send(xcb_shm_get_image, x_.root(), area_.x, area_.y, area_.width, area_.height,
                       kAllPlanes, XCB_IMAGE_FORMAT_Z_PIXMAP, segment_->id(), 0));
  if (!readEvents()) {
    locateMonitor();
    isDamaged_ = true;
    return std::nullopt;
  }
  if (!image) throw std::runtime_error("the X server refused to copy the screen");

  if (showsCursor_) {
    drawnCursor_ = visibleCursor();
    drawnCursor_.drawOnto(segment_->data(), area_);
  }
  return PixelBuffer{.format = PixelFormat::bgra,
                     .width = area_.width,
                     .height = area_.height,
                     .planes = {{{segment_->data(), 4 * area_.width}}}};
}

bool ScreenGrabber::readEvents() {
  bool isLayoutCurrent = true;
  while (const XEvent event = x_.nextEvent()) {
    if (ScreenLayout::isChangedBy(x_, *event)) isLayoutCurrent = false;
    if (!x_.isEvent(*event, xcb_damage_id, XCB_DAMAGE_NOTIFY)) continue;
    const bool isCovered = static_cast<std::int32_t>(event->full_sequence - repairSequence_) < 0;
    const xcb_rectangle_t part = reinterpret_cast<const xcb_damage_notify_event_t&>(*event).area;
    if (!isCovered && area_.overlaps({part.x, part.y, part.width, part.height})) isDamaged_ = true;
  }
  if (x_.isLost()) throw std::runtime_error("the connection to the X server was lost");
  return isLayoutCurrent;
}

void ScreenGrabber::locateMonitor() {
  // A layout takes several requests to read, and is sound only if nothing changed among them.
  // The output is asked for first: it waits for a move to another output that X may already show,
  // and a change made after it shows in the events read along with the layout.
  xcb_randr_output_t output = XCB_NONE;
  ScreenLayout layout;
  do {
    output = output_();
    layout = ScreenLayout::read(x_);
  } while (!readEvents());

  const PixelRect monitor = layout.rectOf(output);
  const PixelRect area = monitor.intersection(layout.screen);
  if (area.isEmpty()) throw std::runtime_error("the display was turned off or removed");
  if (area != area_) isDamaged_ = true;
  area_ = area;
  screenRect_ = layout.toPoints(monitor);

  const std::size_t bytes = std::size_t{4} * area_.width * area_.height;
  if (!segment_ || segment_->size() != bytes) segment_.emplace(x_, bytes);
}

PointerSprite ScreenGrabber::visibleCursor() const {
  PointerSprite cursor = PointerSprite::read(x_);
  return cursor.rect.overlaps(area_) ? cursor : PointerSprite{};
}

}  // namespace tessary
