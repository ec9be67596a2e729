/*
 * Drives the X server over a connection of its own, as a separate program would: windows that
 * record pointer events, monitors that exist as an EDID property, a cursor and screenshots.
 * Requests are queued without an answer, which is why show(), repaint() and others finish with
 * x_.sync(): the next step of a test can rely on their effect. Events gather in the connection
 * until input() moves them into input_, which is not emptied again.
 */
#include "support/x11/XClient.h"

#include <xcb/randr.h>
#include <xcb/render.h>

#include <array>

#include "linux/x11/ScreenLayout.h"
#include "platform/Bytes.h"

namespace tessary {

namespace {

// Expects channels of 0 to 255 and a screen with red above green and blue: rgb(255, 128, 0)
// becomes 0xFF8000.
std::uint32_t pixelOf(Rgb colour) { return colour.red << 16 | colour.green << 8 | colour.blue; }

std::optional<SeenInput> toInput(const xcb_generic_event_t& event) {
  // The three events are laid out alike.
  const auto& at = reinterpret_cast<const xcb_button_press_event_t&>(event);
  switch (typeOf(event)) {
    case XCB_BUTTON_PRESS:
      return SeenInput{SeenInput::Kind::press, at.detail, at.event_x, at.event_y};
    case XCB_BUTTON_RELEASE:
      return SeenInput{SeenInput::Kind::release, at.detail, at.event_x, at.event_y};
    // A motion's detail names no button, so the held one is read from the state.
    case XCB_MOTION_NOTIFY:
      return SeenInput{SeenInput::Kind::motion, (at.state & XCB_BUTTON_MASK_1) != 0, at.event_x,
                       at.event_y};
    default:
      return std::nullopt;
  }
}

xcb_render_pictformat_t argbFormat(const XConnection& x) {
  const auto formats =
      x.reply(xcb_render_query_pict_formats_reply, x.send(xcb_render_query_pict_formats));
  for (const auto& format : listOf(*formats, xcb_render_query_pict_formats_formats,
                                   xcb_render_query_pict_formats_formats_length)) {
    // The layout of setCursor()'s colour: alpha in the top byte, then red.
    if (format.depth == 32 && format.direct.alpha_shift == 24 && format.direct.red_shift == 16) {
      return format.id;
    }
  }
  throw std::runtime_error("the X server has no ARGB format");
}

xcb_randr_output_t outputNamed(const ScreenLayout& layout, const std::string& name) {
  const auto output = std::ranges::find(layout.outputs, name, &ScreenLayout::Output::name);
  if (output == layout.outputs.end()) throw std::runtime_error("there is no output " + name);
  return output->id;
}

void giveEdid(const XConnection& x, xcb_randr_output_t output) {
  // The length of one EDID block.
  const Bytes edid(128);
  x.send(xcb_randr_change_output_property, output, x.atom("EDID"), XCB_ATOM_INTEGER, 8,
         XCB_PROP_MODE_REPLACE, edid.size(), edid.data());
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const SeenInput& input) {
  // In the order of SeenInput::Kind, whose value is the index.
  constexpr std::array kKinds{"press", "release", "motion"};
  return out << kKinds.at(static_cast<std::size_t>(input.kind)) << " " << input.button << " at "
             << input.x << "," << input.y;
}

xcb_window_t XClient::show(const PixelRect& rect, Rgb colour) {
  const xcb_window_t window = xcb_generate_id(x_.get());
  // X reads the values in the order of the mask's bits, from the lowest: background,
  // override-redirect, events. Override-redirect keeps a window manager from framing or placing
  // the window.
  const std::array<std::uint32_t, 3> values{
      pixelOf(colour), true,
      XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION};
  x_.send(xcb_create_window, XCB_COPY_FROM_PARENT, window, x_.root(), rect.x, rect.y, rect.width,
          rect.height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values.data());
  x_.send(xcb_map_window, window);
  x_.sync();
  return window;
}

void XClient::plugMonitorInto(const std::string& output) const {
  giveEdid(x_, outputNamed(ScreenLayout::read(x_), output));
  x_.sync();
}

void XClient::unplugMonitorFrom(const std::string& output) const {
  x_.send(xcb_randr_delete_output_property, outputNamed(ScreenLayout::read(x_), output),
          x_.atom("EDID"));
  x_.sync();
}

void XClient::takeOutputs(const std::vector<std::string>& outputs) const {
  // The server handles no other client's requests until this goes, so nobody can act between the
  // new EDID and the switching off, or change the layout between its reading and its use.
  const ServerGrab grab(x_);
  const ScreenLayout layout = ScreenLayout::read(x_);
  for (const std::string& name : outputs) {
    const xcb_randr_output_t output = outputNamed(layout, name);
    giveEdid(x_, output);
    const ScreenLayout::Crtc* crtc = layout.crtcOf(output);
    if (!crtc) continue;
    // No mode and no outputs turn the CRTC off. Waiting for the reply makes that happen before the
    // grab ends.
    x_.reply(xcb_randr_set_crtc_config_reply,
             x_.send(xcb_randr_set_crtc_config, crtc->id, XCB_CURRENT_TIME, layout.configTimestamp,
                     0, 0, XCB_NONE, XCB_RANDR_ROTATION_ROTATE_0, 0, nullptr));
  }
}

void XClient::repaint(xcb_window_t window, Rgb colour) {
  const std::uint32_t pixel = pixelOf(colour);
  x_.send(xcb_change_window_attributes, window, XCB_CW_BACK_PIXEL, &pixel);
  // A new background shows only once the window is cleared; a size of 0 by 0 reaches to its far
  // edges.
  x_.send(xcb_clear_area, false, window, 0, 0, 0, 0);
  x_.sync();
}

const std::vector<SeenInput>& XClient::input() {
  // The round trip brings in the events that the server sent before its reply, so the loop below
  // finds them queued.
  x_.sync();
  while (const XEvent event = x_.nextEvent()) {
    if (const auto input = toInput(*event)) input_.push_back(*input);
  }
  return input_;
}

std::vector<SeenInput> XClient::buttons() {
  std::vector<SeenInput> seen = input();
  std::erase_if(seen, [](const SeenInput& one) { return one.kind == SeenInput::Kind::motion; });
  return seen;
}

void XClient::askToClose(xcb_window_t window) const {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = x_.atom("WM_PROTOCOLS");
  message.data.data32[0] = x_.atom("WM_DELETE_WINDOW");
  message.data.data32[1] = XCB_CURRENT_TIME;
  // The empty event mask sends it to the client that created the window, whatever events that one
  // selected.
  x_.send(xcb_send_event, 0, window, XCB_EVENT_MASK_NO_EVENT,
          reinterpret_cast<const char*>(&message));
  x_.sync();
}

void XClient::movePointer(int x, int y) {
  // Without a source window the move is unconditional, and the root as destination makes x and y
  // absolute.
  x_.send(xcb_warp_pointer, XCB_NONE, x_.root(), 0, 0, 0, 0, x, y);
  x_.sync();
}

void XClient::setCursor(int side, std::uint32_t argb, int hotX, int hotY) {
  const xcb_pixmap_t pixmap = xcb_generate_id(x_.get());
  const xcb_gcontext_t pen = xcb_generate_id(x_.get());
  const xcb_render_picture_t picture = xcb_generate_id(x_.get());
  const xcb_cursor_t cursor = xcb_generate_id(x_.get());
  // Clipped to the pixmap when drawn, so one rectangle of 32767 by 32767 covers any `side` up to
  // that. The colour goes in unchanged: half-transparent red is 0x80800000.
  const xcb_rectangle_t all{0, 0, UINT16_MAX / 2, UINT16_MAX / 2};
  x_.send(xcb_create_pixmap, 32, pixmap, x_.root(), side, side);
  x_.send(xcb_create_gc, pen, pixmap, XCB_GC_FOREGROUND, &argb);
  x_.send(xcb_poly_fill_rectangle, pixmap, pen, 1, &all);
  x_.send(xcb_render_create_picture, picture, pixmap, argbFormat(x_), 0, nullptr);
  x_.send(xcb_render_create_cursor, cursor, picture, hotX, hotY);
  x_.send(xcb_change_window_attributes, x_.root(), XCB_CW_CURSOR, &cursor);
  x_.sync();
}

RgbImage XClient::screenshot(const PixelRect& rect) const {
  const auto image =
      x_.reply(xcb_get_image_reply, x_.send(xcb_get_image, XCB_IMAGE_FORMAT_Z_PIXMAP, x_.root(),
                                            rect.x, rect.y, rect.width, rect.height, ~0U));
  // X refuses a rectangle that is partly outside the screen, and there is then no reply.
  if (!image) throw std::runtime_error("that area is not on the screen");
  return RgbImage::fromBgra(rect.width, rect.height,
                            listOf(*image, xcb_get_image_data, xcb_get_image_data_length));
}

}  // namespace tessary
