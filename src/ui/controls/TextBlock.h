#pragma once

#include <QFontMetricsF>
#include <QStringList>

class QPainter;
class QWidget;

namespace tessary {

/// Plain text in a widget's font and direction. It wraps between words, or within one that is too
/// long, and its last line is cut short.
class TextBlock {
 public:
  static constexpr int kAnyNumberOfLines = std::numeric_limits<int>::max();

  TextBlock(const QWidget& widget, const QString& text, int maxLines);

  /// On one line.
  QSize naturalSize() const;
  int heightForWidth(int width) const;
  /// In the middle of the height of `rect`, in the painter's pen.
  void draw(QPainter& painter, const QRect& rect, Qt::Alignment horizontal) const;

 private:
  QStringList lines(int width) const;
  int lineHeight() const;

  const QWidget& widget_;
  QString text_;
  int maxLines_;
  QFontMetricsF metrics_;
};

}  // namespace tessary
