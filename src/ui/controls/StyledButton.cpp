/*
 * Buttons that measure and paint themselves from a `Shape` and a set of `Colors`. The base class
 * handles title, symbol, size and painting, and asks `colors()` for the look at each paint, so
 * that the enabled, pressed and hover states show at once. `contentSize` serves both `sizeHint`
 * and `paintEvent`, which keeps the drawing in line with the room asked for.
 */
#include "ui/controls/StyledButton.h"

#include <QPainter>
#include <QStyle>

#include "ui/controls/Symbol.h"
#include "ui/controls/TextBlock.h"

namespace tessary {

namespace {
constexpr int kSymbolGap = 6;
}  // namespace

StyledButton::StyledButton(Shape shape, Job action) : shape_(std::move(shape)) {
  setFont(shape_.font);
  // Repaints the button when the pointer enters or leaves, which the hover outline depends on.
  setAttribute(Qt::WA_Hover);
  // Set by hand because the button has no dialog as its parent yet. It lets Return press the
  // focused button.
  setAutoDefault(true);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  connect(this, &QPushButton::clicked, this, std::move(action));
}

// The accessible name holds the plain title, which is what gets measured and painted. The text
// doubles each "&", so that "Save & Quit" gets no shortcut letter. `replace` alters `plain`
// itself, so the name must be set first. An unchanged title returns early, which keeps repeated
// refreshes cheap.
void StyledButton::setTitle(const std::string& title) {
  QString plain = QString::fromStdString(title);
  if (plain == accessibleName()) return;
  setAccessibleName(plain);
  setText(plain.replace("&", "&&"));
}

void StyledButton::setSymbol(QString name, int size, bool hidesTitle) {
  if (name == symbol_) return;
  symbol_ = std::move(name);
  symbolSize_ = size;
  hidesTitle_ = hidesTitle;
  // The symbol changes the size hint, so the layout has to hear of it as well as the painter.
  updateGeometry();
  update();
}

StyledButton::Colors StyledButton::prominentColors() const {
  if (!isEnabled()) return {Theme::color(Ink::secondary), Theme::color(Ink::secondary, 0.12)};
  return {Qt::white, Theme::color(Ink::blue, isDown() ? 0.8 : 1)};
}

int StyledButton::symbolExtent() const {
  // A symbol of 16 takes 22 beside a title; without one the gap falls away.
  return symbol_.isEmpty() || hidesTitle_ ? symbolSize_ : symbolSize_ + kSymbolGap;
}

QSize StyledButton::contentSize() const {
  if (hidesTitle_) return {symbolSize_, symbolSize_};
  if (shape_.fixedWidth == 0) {
    return TextBlock(*this, accessibleName(), 1).naturalSize() + QSize(symbolExtent(), 0);
  }
  // Padding counts on both sides: a fixed width of 200 with a padding of 16 leaves 168 for the
  // content. `paintEvent` makes the same choice between 1 and 2 for its `TextBlock`, so the title
  // is drawn as it was measured.
  const int width = shape_.fixedWidth - 2 * shape_.padding.width();
  return {width, TextBlock(*this, accessibleName(), 2).heightForWidth(width)};
}

QSize StyledButton::sizeHint() const {
  // The minimum applies to the height alone. Content of 60 by 18 in a large bordered button
  // becomes 92 by 38.
  return (contentSize() + 2 * shape_.padding).expandedTo({0, shape_.minHeight});
}

void StyledButton::paintEvent(QPaintEvent* /*event*/) {
  const Colors look = colors();
  QPainter painter(this);
  Theme::drawBox(painter, rect(), shape_.radius, look.background, look.outline);
  Theme::drawFocusRing(painter, *this, shape_.radius);

  const auto place = [this](Qt::Alignment alignment, QSize size, const QRect& within) {
    return QStyle::alignedRect(layoutDirection(), alignment | Qt::AlignVCenter, size, within);
  };
  // Symbol and title are centred as one block, cut to the button if it is too small. Within it the
  // symbol takes the leading end and the title the rest, and right-to-left layouts swap them.
  const QRect content = place(Qt::AlignHCenter, contentSize().boundedTo(size()), rect());
  if (!symbol_.isEmpty()) {
    drawSymbol(painter, symbol_, place(Qt::AlignLeading, {symbolSize_, symbolSize_}, content),
               look.foreground);
  }
  if (hidesTitle_) return;
  painter.setPen(look.foreground);
  TextBlock(*this, accessibleName(), shape_.fixedWidth == 0 ? 1 : 2)
      .draw(painter, place(Qt::AlignTrailing, content.size() - QSize(symbolExtent(), 0), content),
            Qt::AlignHCenter);
}

BorderedButton::BorderedButton(ControlSize size, Job action, Ink ink)
    : StyledButton(shape(size), std::move(action)), ink_(ink) {}

// Runs before `ink_` is set, as the base constructor needs its result, so it may depend on nothing
// but `size`.
StyledButton::Shape BorderedButton::shape(ControlSize size) {
  if (size == ControlSize::small) return {Theme::font(TextStyle::caption), {10, 0}, 26, 6};
  if (size == ControlSize::regular) return {Theme::font(TextStyle::callout), {12, 0}, 30, 7};
  return {Theme::font(TextStyle::body), {16, 0}, 38, 9};
}

StyledButton::Colors BorderedButton::colors() const {
  // Tested first, so a disabled button shows neither press nor hover. Otherwise the press changes
  // the background and the hover the outline, and both can show together.
  if (!isEnabled()) {
    return {Theme::color(Ink::secondary, 0.7), Theme::color(Ink::control, 0.4),
            Theme::color(Ink::separator, 0.6)};
  }
  return {Theme::color(ink_), Theme::color(isDown() ? Ink::separator : Ink::control),
          underMouse() ? Theme::color(Ink::secondary, 0.6) : Theme::color(Ink::separator)};
}

LinkButton::LinkButton(Job action, TextStyle style, Ink ink)
    : StyledButton({.font = Theme::font(style), .padding = {2, 1}, .radius = 4}, std::move(action)),
      ink_(ink) {
  setCursor(Qt::PointingHandCursor);
}

StyledButton::Colors LinkButton::colors() const { return {Theme::color(ink_, isDown() ? 0.6 : 1)}; }

ZorvPrimaryButton::ZorvPrimaryButton(Job action)
    : StyledButton(
          {.font = Theme::font(TextStyle::body, QFont::DemiBold), .padding = {17, 9}, .radius = 9},
          std::move(action)) {}

}  // namespace tessary
