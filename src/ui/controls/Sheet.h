#pragma once

#include <QDialog>

namespace tessary {

/// A dialog of a fixed width over its parent's window, as high as its content needs and the screen
/// allows. It is deleted when it closes.
class Sheet final : public QDialog {
 public:
  /// The content's window title becomes the sheet's.
  Sheet(QWidget& parent, int width, QWidget* content);

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void fit();

  QWidget* page_;
};

}  // namespace tessary
