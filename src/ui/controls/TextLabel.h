#pragma once

#include <QLabel>

#include "ui/controls/TextBlock.h"
#include "ui/controls/Theme.h"

namespace tessary {

/// A text that is never read as markup and never forces its window wider, so it may be a
/// stranger's.
class TextLabel : public QLabel {
 public:
  explicit TextLabel(const QFont& font, Ink ink = Ink::primary,
                     int maxLines = TextBlock::kAnyNumberOfLines);
  explicit TextLabel(TextStyle style, Ink ink = Ink::primary,
                     int maxLines = TextBlock::kAnyNumberOfLines)
      : TextLabel(Theme::font(style), ink, maxLines) {}

  void setTitle(const std::string& title) { setText(QString::fromStdString(title)); }
  void setInk(Ink ink);

  QSize sizeHint() const override { return block().naturalSize(); }
  QSize minimumSizeHint() const override;
  int heightForWidth(int width) const override { return block().heightForWidth(width); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TextBlock block() const { return {*this, text(), maxLines_}; }

  Ink ink_;
  int maxLines_;
};

}  // namespace tessary
