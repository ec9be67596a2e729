/*
 * Leaves text and alignment to QLabel, but measures and paints through a TextBlock built afresh
 * for each call, so that it follows the current font and text.
 */
#include "ui/controls/TextLabel.h"

#include <QPainter>

namespace tessary {

namespace {
constexpr int kNarrowestWrap = 60;
}  // namespace

TextLabel::TextLabel(const QFont& font, Ink ink, int maxLines) : ink_(ink), maxLines_(maxLines) {
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  setFont(font);
}

void TextLabel::setInk(Ink ink) {
  if (std::exchange(ink_, ink) != ink) update();
}

QSize TextLabel::minimumSizeHint() const {
  // A text 200 wide accepts 60 and wraps; one 40 wide asks for its 40.
  return sizeHint().boundedTo({kNarrowestWrap, QWIDGETSIZE_MAX});
}

void TextLabel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setPen(Theme::color(ink_));
  block().draw(painter, rect(), alignment() & Qt::AlignHorizontal_Mask);
}

}  // namespace tessary
