#pragma once

#include <QComboBox>
#include <functional>
#include <string>
#include <vector>

#include "base/RawValue.h"

namespace tessary {

/// A pop-up menu of a fixed number of options.
class Picker final : public QComboBox {
 public:
  /// `onChoice` hears only of the user's choices.
  explicit Picker(std::function<void(std::size_t)> onChoice);

  /// The label is not shown; it is for assistive technology.
  void display(const std::string& label, const std::vector<std::string>& options,
               std::size_t selection);
  /// One option for each of `allCases<Enum>`.
  template <class Enum>
  void displayCases(const std::string& label, Enum selection, const auto& titleOf) {
    std::vector<std::string> options(allCases<Enum>.size());
    std::ranges::transform(allCases<Enum>, options.begin(), titleOf);
    display(label, options, static_cast<std::size_t>(selection));
  }

  QSize sizeHint() const override { return {160, 32}; }
  QSize minimumSizeHint() const override { return {80, 32}; }

 private:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

  bool isDisplaying_ = false;
};

}  // namespace tessary
