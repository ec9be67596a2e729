#pragma once

#include <QPushButton>

#include "platform/Queue.h"
#include "ui/controls/Theme.h"

namespace tessary {

/// A button of a symbol, a plain title or both, in a rounded box. Subclasses are the styles.
class StyledButton : public QPushButton {
 public:
  void setTitle(const std::string& title);
  /// Before the title, or in place of it: the title is then only the accessible name.
  void setSymbol(QString name, int size, bool hidesTitle = false);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  struct Shape {
    QFont font;
    /// On each side.
    QSize padding;
    int minHeight = 0;
    double radius = 0;
    /// When given, the title may take two lines.
    int fixedWidth = 0;
  };
  struct Colors {
    QColor foreground;
    QColor background = Qt::transparent;
    QColor outline = Qt::transparent;
  };

  StyledButton(Shape shape, Job action);

  virtual Colors colors() const = 0;
  /// White on the brand's blue.
  Colors prominentColors() const;

 private:
  void paintEvent(QPaintEvent* event) override;
  int symbolExtent() const;
  QSize contentSize() const;

  Shape shape_;
  QString symbol_;
  int symbolSize_ = 0;
  bool hidesTitle_ = false;
};

enum class ControlSize { small, regular, large };

/// The standard button.
class BorderedButton final : public StyledButton {
 public:
  BorderedButton(ControlSize size, Job action, Ink ink = Ink::primary);

 private:
  static Shape shape(ControlSize size);
  Colors colors() const override;

  Ink ink_;
};

class LinkButton final : public StyledButton {
 public:
  explicit LinkButton(Job action, TextStyle style = TextStyle::body, Ink ink = Ink::link);

 private:
  Colors colors() const override;

  Ink ink_;
};

class ZorvPrimaryButton final : public StyledButton {
 public:
  explicit ZorvPrimaryButton(Job action);

 private:
  Colors colors() const override { return prominentColors(); }
};

}  // namespace tessary
