/*
 * Reads the X server's monitors, modes and scale into one plain snapshot, and answers lookups and
 * conversions from it without asking the server again. read() gathers the replies, the helpers
 * turn them into outputs, CRTCs and modes, and chooseMain() then picks the monitor whose corner is
 * the origin of point coordinates. watch() and isChangedBy() tell a caller when a snapshot is out
 * of date; nothing here updates one in place. The requests of one read() are not atomic, so a
 * caller has to check for changes that came in between.
 */
#include "linux/x11/ScreenLayout.h"

#include <charconv>
#include <cmath>

#include "platform/Bytes.h"

namespace tessary {

namespace {

constexpr double kUnscaledDpi = 96;
constexpr double kLargestScale = 8;

using Resources = xcb_randr_get_screen_resources_current_reply_t;

template <class T>
std::vector<T> toVector(std::span<const T> items) {
  return {items.begin(), items.end()};
}

double readScale(const XConnection& x) {
  constexpr std::string_view kKey = "\nXft.dpi:";
  // The added newline lets the key match on the first line too, yet not in the middle of a longer
  // key.
  const std::string resources = "\n" + x.rootProperty(XCB_ATOM_RESOURCE_MANAGER);
  const std::size_t key = resources.find(kKey);
  if (key == std::string::npos) return 1;
  // Only blanks after the key give npos, which min() turns into the end of the text.
  const std::size_t value =
      std::min(resources.find_first_not_of(" \t", key + kKey.size()), resources.size());
  double dpi = kUnscaledDpi;
  // Text that is no number leaves dpi at 96, so the scale is 1. 144 gives 1.5, 72 is raised to 1,
  // and 960 is cut from 10 to 8. "inf" and "nan" do parse, hence the check for a finite value.
  std::from_chars(resources.data() + value, resources.data() + resources.size(), dpi);
  return std::isfinite(dpi) ? std::clamp(dpi / kUnscaledDpi, 1.0, kLargestScale) : 1;
}

std::vector<ScreenLayout::Mode> readModes(const Resources& resources) {
  // The names arrive as one run of text without separators; only the name_len of the modes, taken
  // in list order, tells where the next one begins.
  std::string_view names = asText(listOf(resources, xcb_randr_get_screen_resources_current_names,
                                         xcb_randr_get_screen_resources_current_names_length));
  std::vector<ScreenLayout::Mode> modes;
  for (const auto& mode : listOf(resources, xcb_randr_get_screen_resources_current_modes,
                                 xcb_randr_get_screen_resources_current_modes_length)) {
    modes.push_back({mode.id, std::string(names.substr(0, mode.name_len))});
    names.remove_prefix(modes.back().name.size());
  }
  return modes;
}

std::vector<ScreenLayout::Crtc> readCrtcs(const XConnection& x, const Resources& resources) {
  // All requests go out before the first reply is awaited, which costs about one round trip
  // instead of one per CRTC.
  std::vector<std::pair<xcb_randr_crtc_t, xcb_randr_get_crtc_info_cookie_t>> requests;
  for (const auto id : listOf(resources, xcb_randr_get_screen_resources_current_crtcs,
                              xcb_randr_get_screen_resources_current_crtcs_length)) {
    requests.emplace_back(id, x.send(xcb_randr_get_crtc_info, id, resources.config_timestamp));
  }
  std::vector<ScreenLayout::Crtc> crtcs;
  for (const auto& [id, request] : requests) {
    const auto info = x.reply(xcb_randr_get_crtc_info_reply, request);
    if (!info) continue;
    // A CRTC without a mode is off: it keeps its id and an empty output list, so isOn() is false
    // and crtcOf() passes it by.
    if (info->mode == XCB_NONE) {
      crtcs.push_back({.id = id});
      continue;
    }
    crtcs.push_back({.id = id,
                     .rect = {info->x, info->y, info->width, info->height},
                     .mode = info->mode,
                     .rotation = info->rotation,
                     .outputs = toVector(listOf(*info, xcb_randr_get_crtc_info_outputs,
                                                xcb_randr_get_crtc_info_outputs_length))});
  }
  return crtcs;
}

std::vector<ScreenLayout::Output> readOutputs(const XConnection& x, const Resources& resources) {
  struct Request {
    xcb_randr_output_t id;
    xcb_randr_get_output_info_cookie_t info;
    xcb_randr_get_output_property_cookie_t edid;
  };
  const xcb_atom_t edidAtom = x.atom("EDID");
  std::vector<Request> requests;
  for (const auto id : listOf(resources, xcb_randr_get_screen_resources_current_outputs,
                              xcb_randr_get_screen_resources_current_outputs_length)) {
    // Asks for at most four bytes of EDID, since only its presence matters.
    requests.push_back({id, x.send(xcb_randr_get_output_info, id, resources.config_timestamp),
                        x.send(xcb_randr_get_output_property, id, edidAtom,
                               XCB_GET_PROPERTY_TYPE_ANY, 0, 1, false, false)});
  }
  std::vector<ScreenLayout::Output> outputs;
  for (const Request& request : requests) {
    const auto info = x.reply(xcb_randr_get_output_info_reply, request.info);
    // Both replies are taken before the check, so that skipping an output leaves none waiting in
    // XCB.
    const auto edid = x.reply(xcb_randr_get_output_property_reply, request.edid);
    if (!info) continue;
    outputs.push_back({.id = request.id,
                       .name = std::string(asText(listOf(*info, xcb_randr_get_output_info_name,
                                                         xcb_randr_get_output_info_name_length))),
                       .isConnected = info->connection != XCB_RANDR_CONNECTION_DISCONNECTED,
                       .hasEdid = edid && edid->num_items > 0,
                       .possibleCrtcs = toVector(listOf(*info, xcb_randr_get_output_info_crtcs,
                                                        xcb_randr_get_output_info_crtcs_length))});
  }
  return outputs;
}

xcb_randr_output_t chooseMain(const ScreenLayout& layout, xcb_randr_output_t primary) {
  // Tuples compare from the left: being on outweighs having no modes of ours, which outweighs
  // being primary. So a lit monitor (true, true, false) beats a lit primary software display
  // (true, false, true). Among equals, max_element() keeps the first.
  const auto rank = [&](const ScreenLayout::Output& output) {
    return std::tuple(layout.crtcOf(output.id) != nullptr, layout.softwareModes(output).empty(),
                      output.id == primary);
  };
  const auto best = std::ranges::max_element(layout.outputs, {}, rank);
  // The best one is itself off when no output is on; then there is no main output.
  return best != layout.outputs.end() && layout.crtcOf(best->id) ? best->id : XCB_NONE;
}

}  // namespace

bool ScreenLayout::speaks(const XConnection& x, std::uint32_t minor) {
  if (!x.has(xcb_randr_id)) return false;
  const auto version =
      x.reply(xcb_randr_query_version_reply, x.send(xcb_randr_query_version, 1, minor));
  // Major counts before minor: asked for 1.3, a server that answers 1.2 fails.
  return version &&
         std::pair(version->major_version, version->minor_version) >= std::pair(1U, minor);
}

ScreenLayout ScreenLayout::read(const XConnection& x) {
  if (!isSupported(x)) return {};
  const auto resources = x.reply(xcb_randr_get_screen_resources_current_reply,
                                 x.send(xcb_randr_get_screen_resources_current, x.root()));
  const auto primary =
      x.reply(xcb_randr_get_output_primary_reply, x.send(xcb_randr_get_output_primary, x.root()));
  // Asked for afresh, because the size in the connection's setup data stays as it was when
  // connecting.
  const auto root = x.reply(xcb_get_geometry_reply, x.send(xcb_get_geometry, x.root()));
  if (!resources || !primary || !root) return {};

  ScreenLayout layout{.screen = {0, 0, root->width, root->height},
                      .outputs = readOutputs(x, *resources),
                      .crtcs = readCrtcs(x, *resources),
                      .modes = readModes(*resources),
                      .configTimestamp = resources->config_timestamp,
                      .scale = readScale(x)};
  // Comes last, since the ranking looks through the CRTCs and modes read above.
  layout.main = chooseMain(layout, primary->output);
  return layout;
}

void ScreenLayout::watch(const XConnection& x) {
  if (!isSupported(x)) return;
  x.send(xcb_randr_select_input, x.root(),
         XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
             XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE | XCB_RANDR_NOTIFY_MASK_OUTPUT_PROPERTY);
  // The scale comes from a property of the root window, which RandR events do not cover. This mask
  // replaces any that the connection had set on the root before.
  const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  x.send(xcb_change_window_attributes, x.root(), XCB_CW_EVENT_MASK, &events);
}

bool ScreenLayout::isChangedBy(const XConnection& x, const xcb_generic_event_t& event) {
  if (typeOf(event) == XCB_PROPERTY_NOTIFY) {
    return reinterpret_cast<const xcb_property_notify_event_t&>(event).atom ==
           XCB_ATOM_RESOURCE_MANAGER;
  }
  return x.isEvent(event, xcb_randr_id, XCB_RANDR_SCREEN_CHANGE_NOTIFY) ||
         x.isEvent(event, xcb_randr_id, XCB_RANDR_NOTIFY);
}

// The pointer reaches into this layout's own vector, so it lasts only while the layout is alive
// and unaltered.
const ScreenLayout::Output* ScreenLayout::output(xcb_randr_output_t id) const {
  const auto found = std::ranges::find(outputs, id, &Output::id);
  return found == outputs.end() ? nullptr : &*found;
}

const ScreenLayout::Crtc* ScreenLayout::crtcOf(xcb_randr_output_t output) const {
  const auto found = std::ranges::find_if(
      crtcs, [&](const Crtc& crtc) { return std::ranges::count(crtc.outputs, output) > 0; });
  return found == crtcs.end() ? nullptr : &*found;
}

PixelRect ScreenLayout::rectOf(xcb_randr_output_t output) const {
  const Crtc* crtc = crtcOf(output);
  return crtc ? crtc->rect : PixelRect{};
}

std::vector<ScreenLayout::Mode> ScreenLayout::softwareModes(const Output& output) const {
  const std::string prefix = output.softwareModePrefix();
  std::vector<Mode> found;
  std::ranges::copy_if(modes, std::back_inserter(found),
                       [&](const Mode& mode) { return mode.name.starts_with(prefix); });
  return found;
}

Point ScreenLayout::toPoints(int x, int y) const {
  // With main at x = 1920 and a scale of 2, pixel 2120 becomes point 100, and toPixels() turns 100
  // back into 2120.
  const PixelRect origin = rectOf(main);
  return {(x - origin.x) / scale, (y - origin.y) / scale};
}

Rect ScreenLayout::toPoints(const PixelRect& rect) const {
  // Without this, an output that is off would get a place relative to main instead of an empty
  // rectangle.
  if (rect.isEmpty()) return {};
  const Point origin = toPoints(rect.x, rect.y);
  return {{std::round(origin.x), std::round(origin.y)},
          {std::round(rect.width / scale), std::round(rect.height / scale)}};
}

Point ScreenLayout::toPixels(Point point) const {
  const PixelRect origin = rectOf(main);
  return {origin.x + point.x * scale, origin.y + point.y * scale};
}

}  // namespace tessary
