#pragma once

#include <string>

#include "base/RawValue.h"

namespace tessary {

/// Where the application shows itself.
enum class AppPresentation { menuBar, dock, background };

template <>
inline constexpr auto rawCases<AppPresentation> = std::to_array<RawCase<AppPresentation>>({
    {AppPresentation::menuBar, "menuBar"},
    {AppPresentation::dock, "dock"},
    {AppPresentation::background, "background"},
});

/// In the current language.
std::string label(AppPresentation presentation);

/// A regular application has an entry in the task bar; an accessory has none.
enum class ActivationPolicy { regular, accessory };

constexpr ActivationPolicy activationPolicy(AppPresentation presentation) {
  return presentation == AppPresentation::dock ? ActivationPolicy::regular
                                               : ActivationPolicy::accessory;
}

}  // namespace tessary
