/*
 * Sets the look of the whole application through Qt's global style, palette, font and layout
 * direction. The constructor installs `FlatStyle` and applies the first colours and language.
 * After that, `setColorScheme` is called from outside, while the language subscription runs
 * `followLanguage` by itself. `FlatStyle` overrides a few measures and drawings and leaves the
 * rest to Fusion.
 */
#include "ui/controls/Appearance.h"

#include <QApplication>
#include <QFontInfo>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QToolTip>

#include "base/text/ZorvLanguage.h"
#include "ui/controls/Symbol.h"

namespace tessary {

namespace {

/// Left to itself, Qt draws Han characters in the forms of the system's language and not the
/// chosen one, and takes whichever family has the other scripts, however ill it matches.
constexpr std::pair<std::string_view, const char*> kScriptFamilies[] = {
    {"zh-Hans", "Noto Sans CJK SC"}, {"zh-Hant", "Noto Sans CJK TC"},
    {"ja", "Noto Sans CJK JP"},      {"ko", "Noto Sans CJK KR"},
    {"ar", "Noto Sans Arabic"},      {"hi", "Noto Sans Devanagari"},
};

/// Fusion, with the standard controls drawn as flat as our own.
class FlatStyle final : public QProxyStyle {
 public:
  FlatStyle() : QProxyStyle("fusion") {}

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    // With the first hint at 0 a combo box opens a plain list, which respects
    // `setMaxVisibleItems`; Qt ignores that limit for the menu-like popup. The second stops
    // disabled text from being drawn with an etched shadow.
    if (hint == SH_ComboBox_Popup || hint == SH_EtchDisabledText) return 0;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }

  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    switch (metric) {
      case PM_IndicatorWidth:
      case PM_IndicatorHeight:
        return 18;
      case PM_CheckBoxLabelSpacing:
        return 8;
      case PM_ScrollBarExtent:
        return 12;
      default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                         const QWidget* widget) const override {
    QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
    // Gives rows in lists, among them those of an open combo box, one height whatever their font;
    // the width stays as Fusion computed it.
    if (type == CT_ItemViewItem) size.setHeight(28);
    return size;
  }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element != PE_IndicatorCheckBox) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
    } else if (option->state.testFlag(State_On)) {
      Theme::drawBox(*painter, option->rect, 5, Theme::color(Ink::blue));
      drawSymbol(*painter, "checkmark", option->rect, Qt::white);
    } else {
      Theme::drawBox(*painter, option->rect, 5, Theme::color(Ink::control),
                     Theme::color(Ink::secondary, 0.7));
    }
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget) const override {
    if (control != CC_ScrollBar) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    // Taken from the style's own geometry, so the slider is drawn where the mouse can grab it.
    // Trimming 3 from each side leaves 6 of a vertical bar's 12 visible, and the radius of 3 makes
    // its ends round. The full width still responds to the mouse.
    const QRect slider = subControlRect(control, option, SC_ScrollBarSlider, widget);
    const double opacity = option->state.testFlag(State_MouseOver) ? 0.8 : 0.45;
    painter->fillRect(option->rect, option->palette.window());
    Theme::drawBox(*painter, slider.adjusted(3, 0, -3, 0), 3,
                   Theme::color(Ink::secondary, opacity));
  }
};

}  // namespace

// The desktop's family has to be read before `followLanguage` first replaces the application font;
// later the same call would describe our own font.
Appearance::Appearance(ColorScheme scheme)
    : desktopFamily_(QFontInfo(QApplication::font()).family()),
      language_(ZorvLanguage::shared().observe([this] { followLanguage(); })) {
  // The application takes ownership of the style.
  QApplication::setStyle(new FlatStyle);
  setColorScheme(scheme);
  followLanguage();
}

void Appearance::setColorScheme(ColorScheme scheme) {
  QApplication::setPalette(Theme::palette(scheme));
  // Tool tips keep a palette of their own, which the application's does not reach.
  QToolTip::setPalette(Theme::palette(scheme));
}

void Appearance::followLanguage() const {
  const std::string code = ZorvLanguage::shared().code();
  QStringList families{desktopFamily_};
  // The desktop's family stays first and the matching one fills in the characters it lacks: "ja"
  // gives the desktop's family, then Noto Sans CJK JP. A code that is not in the table, such as
  // "en", leaves the desktop's family alone in the list.
  for (const auto& [language, family] : kScriptFamilies) {
    if (language == code) families.append(family);
  }
  QFont font = Theme::font(TextStyle::body);
  font.setFamilies(families);
  QApplication::setFont(font);
  // Widgets without a direction of their own take this one, and the painting code mirrors itself
  // by it.
  QApplication::setLayoutDirection(code == "ar" ? Qt::RightToLeft : Qt::LeftToRight);
}

}  // namespace tessary
