/*
 * Draws a scrolling page of text on an X display and stamps each frame with its number. The
 * constructor uploads the page once to the X server; after that a thread only asks for copies
 * within the server, so a frame costs little. The time of each frame is kept under a lock for
 * drawn().
 */
#include "rig/Scroller.h"

#include <QImage>
#include <QPainter>
#include <array>
#include <random>

namespace tessary {

namespace {

// As real monitors do, the source runs a little off the stream's rate. The two then pass through
// every phase within a measurement, where exactly 60 would keep a lucky or an unlucky one.
constexpr double kFramesPerSecond = 59.7;
constexpr int kDepth = 24;
constexpr int kLinePixels = 22;
// Keeps a request below the roughly 256 KB that the core X protocol allows: 16 rows of 2732 pixels
// at 4 bytes are about 175 KB.
constexpr int kRowsARequest = 16;

/// The same text twice, one above the other, so that a window on it can wrap around.
QImage renderPage(int width, int height) {
  constexpr std::array kWords{"the",   "display", "of",    "stream", "a",     "picture", "and",
                              "touch", "moves",   "every", "cable",  "frame", "window",  "quickly"};
  // Not seeded, so it yields the same text on every run and results stay comparable.
  std::mt19937 random;
  QImage page(width, 2 * height, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter painter(&page);
  QFont font("Noto Sans");
  font.setPixelSize(15);
  painter.setFont(font);
  for (int baseline = kLinePixels; baseline < height - 4; baseline += kLinePixels) {
    QString line;
    while (line.size() < width / 7) line += QString(kWords.at(random() % kWords.size())) + ' ';
    painter.drawText(8, baseline, line);
    painter.drawText(8, baseline + height, line);
  }
  return page;
}

}  // namespace

Scroller::Scroller(const std::string& displayName, PixelRect window, int pixelsAFrame)
    : x_(displayName),
      rect_(window),
      pixelsAFrame_(pixelsAFrame),
      window_(xcb_generate_id(x_.get())),
      pen_(xcb_generate_id(x_.get())),
      page_(xcb_generate_id(x_.get())) {
  const std::uint32_t yes = 1;
  const std::uint32_t no = 0;
  // Override-redirect keeps a window manager from moving or framing the window, which must lie
  // exactly on its rectangle.
  x_.send(xcb_create_window, kDepth, window_, x_.root(), rect_.x, rect_.y, rect_.width,
          rect_.height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
          XCB_CW_OVERRIDE_REDIRECT, &yes);
  // Without this, each copy from the page would send back an event that the drawing does not need.
  x_.send(xcb_create_gc, pen_, window_, XCB_GC_GRAPHICS_EXPOSURES, &no);
  x_.send(xcb_map_window, window_);
  // Needs the pen made above, and must be done before the thread draws its first frame.
  uploadPage();

  thread_ = std::jthread([this](const std::stop_token& stop) {
    Instant due = SystemClock::shared().now();
    // The number also rises while paused, so a pause leaves a gap in the numbers and no times for
    // them.
    for (std::uint32_t number = 0; !stop.stop_requested(); ++number) {
      if (!paused_) draw(number);
      // A frame that comes late moves the schedule on from now, so missed frames are not made up
      // in a burst.
      due = std::max(due + fromSeconds(1 / kFramesPerSecond), SystemClock::shared().now());
      std::this_thread::sleep_until(due);
    }
  });
}

FrameTimes Scroller::drawn() const {
  const std::scoped_lock lock(mutex_);
  return drawn_;
}

void Scroller::uploadPage() const {
  const QImage page = renderPage(rect_.width, rect_.height);
  x_.send(xcb_create_pixmap, kDepth, page_, x_.root(), page.width(), page.height());
  for (int y = 0; y < page.height(); y += kRowsARequest) {
    const int rows = std::min(kRowsARequest, page.height() - y);
    x_.send(xcb_put_image, XCB_IMAGE_FORMAT_Z_PIXMAP, page_, pen_, rect_.width, rows, 0, y, 0,
            kDepth, rows * page.bytesPerLine(), page.constScanLine(y));
  }
}

void Scroller::draw(std::uint32_t number) {
  {
    const std::scoped_lock lock(mutex_);
    // Noted before any drawing request, so that a watcher cannot see the frame earlier than its
    // recorded time.
    drawn_[number] = SystemClock::shared().now();
  }
  // Text and number appear together.
  const ServerGrab grab(x_);
  // At 4 pixels a frame and a height of 1080, frame 269 copies from row 1076 and frame 270 from
  // row 0 again. The offset stays below the height, so the copy never leaves the doubled page.
  x_.send(xcb_copy_area, page_, window_, pen_, 0, number * pixelsAFrame_ % rect_.height, 0, 0,
          rect_.width, rect_.height);
  for (int index = 0; index < FrameNumber::kCells; ++index) {
    // Bit 0 is the leftmost cell: number 5 paints cells 0 and 2 white, and cells 16 and 18 black
    // as their inverse.
    const std::uint32_t colour = (FrameNumber::cells(number) >> index & 1) != 0 ? 0xFFFFFF : 0;
    const PixelRect cell = FrameNumber::cell(index, rect_.width, rect_.height);
    const xcb_rectangle_t area{static_cast<std::int16_t>(cell.x), 0,
                               static_cast<std::uint16_t>(cell.width),
                               static_cast<std::uint16_t>(cell.height)};
    x_.send(xcb_change_gc, pen_, XCB_GC_FOREGROUND, &colour);
    x_.send(xcb_poly_fill_rectangle, window_, pen_, 1, &area);
  }
}

}  // namespace tessary
