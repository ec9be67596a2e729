/*
 * Paints a picture that is loaded again only when the colour scheme or the size in pixels has
 * changed, or the label's text if there is no picture.
 */
#include "ui/window/BrandLogo.h"

#include <QPainter>
#include <QStyle>

#include "platform/Host.h"

namespace tessary {

namespace {

QPixmap load(const Host& host, ColorScheme scheme, QSize pixels) {
  const auto file =
      host.resource(scheme == ColorScheme::dark ? "BrandLogoDark.png" : "BrandLogo.png");
  const QImage image = file ? QImage(QString::fromStdString(*file)) : QImage();
  if (image.isNull()) return {};
  return QPixmap::fromImage(image.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

BrandLogo::BrandLogo(const Host& host)
    : TextLabel(Theme::font(TextStyle::title, QFont::Bold), Ink::primary, 1), host_(host) {
  setFixedSize(190, 63);
}

void BrandLogo::paintEvent(QPaintEvent* event) {
  // At a pixel ratio of 2, the 190 × 63 widget asks for 380 × 126 pixels.
  const std::pair wanted(Theme::colorScheme(), size() * devicePixelRatio());
  // Noted before loading, so a missing picture is not looked for at every paint.
  if (std::exchange(loadedFor_, wanted) != wanted) {
    image_ = load(host_, wanted.first, wanted.second);
    image_.setDevicePixelRatio(devicePixelRatio());
  }
  if (image_.isNull()) {
    TextLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  style()->drawItemPixmap(&painter, rect(), Qt::AlignLeading | Qt::AlignVCenter, image_);
}

}  // namespace tessary
