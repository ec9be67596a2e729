#pragma once

#include <cstdint>

#include "base/RawValue.h"

namespace tessary {

enum class StreamQuality { best, balanced, fast };

template <>
inline constexpr auto rawCases<StreamQuality> = std::to_array<RawCase<StreamQuality>>({
    {StreamQuality::best, "best"},
    {StreamQuality::balanced, "balanced"},
    {StreamQuality::fast, "fast"},
});

/// In English.
std::string_view label(StreamQuality quality);
std::string_view explanation(StreamQuality quality);
/// The factor on the source's size.
double scale(StreamQuality quality);
/// In bits a second.
std::int64_t bitrate(StreamQuality quality);

}  // namespace tessary
