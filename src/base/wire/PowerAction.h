#pragma once

#include "base/RawValue.h"

namespace tessary {

/// What a sender may ask a receiver to do with its power.
enum class PowerAction { shutdown };

template <>
inline constexpr auto rawCases<PowerAction> =
    std::to_array<RawCase<PowerAction>>({{PowerAction::shutdown, "shutdown"}});

}  // namespace tessary
