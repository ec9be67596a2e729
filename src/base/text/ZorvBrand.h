#pragma once

#include <cstdint>

#include "platform/Geometry.h"
#include "platform/Host.h"

namespace tessary::ZorvBrand {

/// Opaque sRGB.
struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

/// A colour that the desktop's theme decides.
enum class SystemColor { controlBackground };

/// An image of which only the shape counts; the desktop's theme colours it.
struct TemplateImage {
  std::filesystem::path file;
  Size points;
};

inline constexpr Color blue{36, 99, 255};
inline constexpr Color orange{255, 99, 61};
inline constexpr SystemColor surface = SystemColor::controlBackground;

/// None when the bundle lacks it.
inline std::optional<TemplateImage> menuBarIcon(const Host& host) {
  auto file = host.resource("BrandMenuBar.png");
  if (!file) return std::nullopt;
  return TemplateImage{std::move(*file), {18, 18}};
}

}  // namespace tessary::ZorvBrand
