/*
 * Serves the texts, size factor and bitrate of a quality from one table; the public functions all
 * go through preset(), which uses the enumerator as the index.
 */
#include "base/sizing/StreamQuality.h"

namespace tessary {

namespace {

struct Preset {
  std::string_view label;
  std::string_view explanation;
  double scale;
  std::int64_t bitrate;
};

// Rows stand in the enum's order; a row out of place would give a quality another's text and
// bitrate.
constexpr std::array<Preset, allCases<StreamQuality>.size()> kPresets{{
    {"Best", "Prioritize detail within the device’s capabilities.", 1.0, 18'000'000},
    {"Balanced (recommended)", "Balance clarity and performance on older devices.", 0.75,
     10'000'000},
    {"Fast", "Reduce latency and bandwidth; ideal for Wi-Fi.", 0.5, 6'000'000},
}};

const Preset& preset(StreamQuality quality) { return kPresets[static_cast<std::size_t>(quality)]; }

}  // namespace

std::string_view label(StreamQuality quality) { return preset(quality).label; }
std::string_view explanation(StreamQuality quality) { return preset(quality).explanation; }
double scale(StreamQuality quality) { return preset(quality).scale; }
std::int64_t bitrate(StreamQuality quality) { return preset(quality).bitrate; }

}  // namespace tessary
