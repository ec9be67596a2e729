#pragma once

#include <QPixmap>

#include "ui/controls/TextLabel.h"

namespace tessary {

class Host;

/// The logo for the colour scheme; its title, the product's name, when the bundle lacks it.
class BrandLogo final : public TextLabel {
 public:
  explicit BrandLogo(const Host& host);

 private:
  void paintEvent(QPaintEvent* event) override;

  const Host& host_;
  /// What `image_` was loaded for: the scheme and the size in pixels.
  std::optional<std::pair<ColorScheme, QSize>> loadedFor_;
  QPixmap image_;
};

}  // namespace tessary
