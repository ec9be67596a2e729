/*
 * Pairs the four desktop sizes with the names they are stored under and with English titles for
 * showing them.
 */
#pragma once

#include "base/RawValue.h"

namespace tessary {

/// How large the user wants a receiver's desktop.
enum class DisplaySize { largerText, default_, moreSpace, native };

template <>
inline constexpr auto rawCases<DisplaySize> = std::to_array<RawCase<DisplaySize>>({
    {DisplaySize::largerText, "largerText"},
    {DisplaySize::default_, "default"},
    {DisplaySize::moreSpace, "moreSpace"},
    {DisplaySize::native, "native"},
});

/// In English.
constexpr std::string_view title(DisplaySize size) {
  constexpr std::array<std::string_view, allCases<DisplaySize>.size()> kTitles{
      "Larger Text", "Default", "More Space", "Native (1x)"};
  // The enumerator is the index, so the titles must follow the enum's order.
  return kTitles[static_cast<std::size_t>(size)];
}

}  // namespace tessary
