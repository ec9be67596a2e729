/*
 * Colours and a font helper for painting the overlay, with fixed values that do not follow the
 * light or dark scheme.
 */
#pragma once

#include <QColor>
#include <QFont>

namespace tessary::OverlayStyle {

inline constexpr QColor white{255, 255, 255};
inline constexpr QColor green{48, 209, 88};
inline constexpr QColor yellow{255, 214, 10};
inline constexpr QColor orange{255, 159, 10};
inline constexpr QColor red{255, 69, 58};
inline constexpr QColor blue{10, 132, 255};
inline constexpr QColor grey{152, 152, 157};

// Sets the alpha rather than multiplying it, so fading a colour twice leaves the second opacity.
inline QColor faded(QColor color, float opacity) {
  color.setAlphaF(opacity);
  return color;
}

inline QFont monospaced(int size, QFont::Weight weight = QFont::Normal) {
  QFont font(QStringLiteral("monospace"));
  // The hint guides Qt to another fixed-pitch font where the named family is not found.
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(size);
  font.setWeight(weight);
  return font;
}

}  // namespace tessary::OverlayStyle
