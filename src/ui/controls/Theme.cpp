/*
 * Turns an Ink into a colour for the current scheme and a TextStyle into a font, and paints boxes
 * and focus rings with them. palette() writes a scheme into a QPalette, and colorScheme() reads it
 * back from the one that the application has. The application's palette is thus the only state:
 * color() gives dark values only while that palette has a dark window colour.
 */
#include "ui/controls/Theme.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include "base/text/ZorvBrand.h"

namespace tessary::Theme {

namespace {

struct Shades {
  QRgb light;
  QRgb dark;
};

constexpr QRgb kBlue = qRgb(ZorvBrand::blue.red, ZorvBrand::blue.green, ZorvBrand::blue.blue);
constexpr Shades kSurface{0xffffff, 0x1e1f23};

constexpr Shades shades(Ink ink) {
  switch (ink) {
    case Ink::primary:
      return {0x1b1d22, 0xf1f2f5};
    case Ink::secondary:
      return {0x656a76, 0xa3a8b4};
    case Ink::window:
      return {0xeff0f4, 0x292a2f};
    case Ink::surface:
      return kSurface;
    case Ink::panel:
      return {qRgb(247, 248, 251), kSurface.dark};
    case Ink::control:
      return {0xffffff, 0x3d3f46};
    case Ink::separator:
      return {0xd7d9e0, 0x45474f};
    case Ink::blue:
      return {kBlue, kBlue};
    case Ink::link:
      return {0x1c56e8, 0x7ea5ff};
    case Ink::green:
      return {0x17853b, 0x3dd068};
    case Ink::orange:
      return {0xf08c00, 0xff9f0a};
    case Ink::red:
      return {0xd92c23, 0xff6259};
  }
  return {};
}

// QColor ignores the alpha byte of a QRgb, so the table's six-digit values come out opaque.
QColor shade(Ink ink, ColorScheme scheme) {
  return scheme == ColorScheme::dark ? shades(ink).dark : shades(ink).light;
}

}  // namespace

QPalette palette(ColorScheme scheme) {
  constexpr std::pair<QPalette::ColorRole, Ink> kRoles[] = {
      {QPalette::WindowText, Ink::primary}, {QPalette::Text, Ink::primary},
      {QPalette::ButtonText, Ink::primary}, {QPalette::ToolTipText, Ink::primary},
      {QPalette::Base, Ink::surface},       {QPalette::ToolTipBase, Ink::surface},
      {QPalette::Highlight, Ink::blue},     {QPalette::Link, Ink::link},
  };
  // This constructor derives all roles from the button and window colours, so it comes first and
  // the lines below replace some of them.
  QPalette palette(shade(Ink::control, scheme), shade(Ink::window, scheme));
  for (const auto& [role, ink] : kRoles) palette.setColor(role, shade(ink, scheme));
  // Must follow the loop above, because setColor() without a group also overwrites the disabled
  // colours.
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, shade(Ink::secondary, scheme));
  }
  palette.setColor(QPalette::HighlightedText, Qt::white);
  return palette;
}

ColorScheme colorScheme() {
  // The two window inks lie far from the threshold: lightness is about 44 for the dark one and 242
  // for the light one.
  const bool isDark = QApplication::palette().color(QPalette::Window).lightness() < 128;
  return isDark ? ColorScheme::dark : ColorScheme::light;
}

QColor color(Ink ink, double opacity) {
  QColor color = shade(ink, colorScheme());
  color.setAlphaF(static_cast<float>(opacity));
  return color;
}

QFont font(int size, QFont::Weight weight) {
  QFont font;
  font.setPixelSize(size);
  font.setWeight(weight);
  return font;
}

QFont font(TextStyle style) {
  return font(style, style == TextStyle::headline ? QFont::Bold : QFont::Normal);
}

QFont font(TextStyle style, QFont::Weight weight) {
  // Indexed by TextStyle in the order of its enumerators, so the two must change together.
  // Headline and body share 14 pixels and differ by default in weight alone.
  constexpr int kSizes[] = {24, 20, 17, 14, 14, 13, 12};
  return font(kSizes[static_cast<std::size_t>(style)], weight);
}

void drawBox(QPainter& painter, const QRectF& rect, double radius, const QColor& fill,
             const QColor& outline) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(rect, radius, radius);
  painter.setPen(outline);
  painter.setBrush(Qt::NoBrush);
  // A pen is centred on its path, so half a point inwards puts the outline within the outer point
  // of the box. The radius shrinks by the same half to keep the corners concentric.
  painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
  painter.restore();
}

void drawFocusRing(QPainter& painter, const QWidget& widget, double radius) {
  // Qt sets this attribute on the window when the focus moves by keyboard, so focus by a click
  // alone shows no ring.
  if (!widget.hasFocus() || !widget.window()->testAttribute(Qt::WA_KeyboardFocusChange)) return;
  // Two tones, so that it also shows on a blue button.
  QRectF ring = widget.rect();
  // Three outlines, each a point further in and with a radius one less, so from 8 they go 8, 7, 6.
  // The first two form one link-coloured line, and the third is the contrasting edge.
  for (const Ink ink : {Ink::link, Ink::link, Ink::surface}) {
    drawBox(painter, ring, radius--, Qt::transparent, color(ink));
    ring.adjust(1, 1, -1, -1);
  }
}

}  // namespace tessary::Theme
