/*
 * Measures, wraps and paints plain text with its own line breaking and line height. lines()
 * decides the breaks, heightForWidth() counts them and draw() paints them, so height and painting
 * agree for the same width. A block refers to its widget, which must outlive it, and takes its
 * metrics at construction, so a change of font calls for a new block.
 */
#include "ui/controls/TextBlock.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QWidget>

namespace tessary {

namespace {

constexpr double kLineSpacing = 1.4;
constexpr double kTallLineSpacing = 1.7;

bool hasRightToLeftLetters(const QString& text) {
  return std::ranges::any_of(text, [](QChar letter) {
    return letter.direction() == QChar::DirR || letter.direction() == QChar::DirAL;
  });
}

/// Whose letters reach well above and below Latin ones.
bool hasTallScript(const QString& text) {
  return std::ranges::any_of(text, [](QChar letter) {
    return letter.script() == QChar::Script_Arabic || letter.script() == QChar::Script_Devanagari;
  });
}

}  // namespace

// simplified() turns line breaks and runs of spaces into single spaces, so only lines() starts new
// lines.
TextBlock::TextBlock(const QWidget& widget, const QString& text, int maxLines)
    : widget_(widget), text_(text.simplified()), maxLines_(maxLines), metrics_(widget.font()) {}

QSize TextBlock::naturalSize() const {
  // A text given exactly this width passes the first test in lines() and stays whole.
  return {qCeil(metrics_.horizontalAdvance(text_)) + 1, lineHeight()};
}

int TextBlock::heightForWidth(int width) const {
  return static_cast<int>(lines(width).size()) * lineHeight();
}

void TextBlock::draw(QPainter& painter, const QRect& rect, Qt::Alignment horizontal) const {
  const QStringList all = lines(rect.width());
  const int height = static_cast<int>(all.size()) * lineHeight();
  // Centres the capitals in each line: with a line height of 20 and capitals 10 high, the baseline
  // lies 15 below the top, which leaves 5 on either side.
  int baseline =
      rect.top() + (rect.height() - height) / 2 + qRound((lineHeight() + metrics_.capHeight()) / 2);
  // A Latin name in a mirrored window would have its punctuation at the wrong ends.
  painter.setLayoutDirection(hasRightToLeftLetters(text_) ? widget_.layoutDirection()
                                                          : Qt::LeftToRight);
  for (const QString& line : all) {
    const QSize size(qCeil(metrics_.horizontalAdvance(line)), lineHeight());
    // In a right-to-left widget this mirrors left and right alignment, whatever direction the
    // painter has for the letters.
    const QRect placed = QStyle::alignedRect(widget_.layoutDirection(), horizontal, size, rect);
    painter.drawText(placed.left(), baseline, line);
    baseline += lineHeight();
  }
}

QStringList TextBlock::lines(int width) const {
  // An empty text normally ends here too, as one empty line, so it still takes up a line's height.
  if (naturalSize().width() <= width) return {text_};
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  QTextLayout layout(text_, widget_.font());
  layout.setTextOption(option);
  layout.beginLayout();
  QStringList lines;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // The last line allowed takes all the remaining text, not just its own share, so that
    // elidedText() can tell whether something is cut off.
    if (lines.size() + 1 == maxLines_) {
      lines.append(metrics_.elidedText(text_.mid(line.textStart()), Qt::ElideRight, width));
      break;
    }
    line.setLineWidth(width);
    lines.append(text_.mid(line.textStart(), line.textLength()).trimmed());
  }
  layout.endLayout();
  return lines;
}

int TextBlock::lineHeight() const {
  // Needs a font sized in pixels, since pixelSize() is -1 for one sized in points. A size of 14
  // gives lines of 20 (19.6 rounded up), or 24 (23.8) in a tall script.
  return qCeil(widget_.font().pixelSize() *
               (hasTallScript(text_) ? kTallLineSpacing : kLineSpacing));
}

}  // namespace tessary
