#pragma once

#include "base/RawValue.h"

namespace tessary {

/// Whether a session captures an existing display or a virtual one of its own.
enum class CaptureMode { mirror, extend };

template <>
inline constexpr auto rawCases<CaptureMode> = std::to_array<RawCase<CaptureMode>>({
    {CaptureMode::mirror, "mirror"},
    {CaptureMode::extend, "extend"},
});

}  // namespace tessary
