#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tessary {

template <class Enum>
struct RawCase {
  Enum value;
  std::string_view text;
};

/// The texts under which an enumeration is stored or sent. Specialise it beside the enumeration
/// as a std::array of RawCase, in declaration order.
template <class Enum>
inline constexpr auto rawCases = nullptr;

template <class Enum>
inline constexpr auto allCases = [] {
  std::array<Enum, rawCases<Enum>.size()> cases{};
  std::ranges::transform(rawCases<Enum>, cases.begin(), &RawCase<Enum>::value);
  return cases;
}();

template <class Enum>
constexpr std::string_view rawValue(Enum value) {
  return std::ranges::find(rawCases<Enum>, value, &RawCase<Enum>::value)->text;
}

/// The case with exactly this text.
template <class Enum>
constexpr std::optional<Enum> fromRawValue(std::string_view text) {
  const auto found = std::ranges::find(rawCases<Enum>, text, &RawCase<Enum>::text);
  return found == rawCases<Enum>.end() ? std::nullopt : std::optional(found->value);
}

/// The same for a stored text, which may be missing or unknown.
template <class Enum>
Enum caseOr(const std::optional<std::string>& text, Enum fallback) {
  return fromRawValue<Enum>(text.value_or("")).value_or(fallback);
}

}  // namespace tessary
