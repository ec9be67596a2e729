/*
 * Presents synthetic grey pictures in an offscreen window and reads the grey levels back from its
 * backing store. The fixture gives the window 200 by 100 device pixels at one or two pixels a
 * point, so the same expected columns hold for both parameters. Each check first runs the pending
 * paint events, then samples one row.
 */
#include <gmock/gmock.h>

#include <QBackingStore>

#include "device/window/PictureView.h"
#include "support/OffscreenApplication.h"

namespace tessary {

namespace {

/// Grey, in full range so that a pixel shows its luma: `left` on that half, `right` on the other.
DecodedPicturePtr halves(int width, int height, std::uint8_t left, std::uint8_t right) {
  // The planes point into these vectors, so both must live equally long: the shared pointer is
  // made for the whole object and frees it as such.
  struct Owning : DecodedPicture {
    Bytes luma;
    Bytes chroma;
  };
  auto picture = std::make_shared<Owning>();
  for (int i = 0; i < width * height; ++i)
    picture->luma.push_back(i % width < width / 2 ? left : right);
  picture->chroma.assign(width * height / 4, 128);
  const PixelBuffer::Plane chroma{picture->chroma.data(), width / 2};
  // Assigns just the base part, after both vectors are filled, because growing them could move the
  // data that the planes point to.
  static_cast<DecodedPicture&>(*picture) = {
      width, height, {{{picture->luma.data(), width}, chroma, chroma}}, ColorMatrix::bt601, true};
  return picture;
}

/// The parameter is the desktop's pixels a point.
class PictureViewTest : public testing::TestWithParam<int> {
 protected:
  PictureViewTest() {
    view.resize(QSize(200, 100) / GetParam());
    view.show();
    QApplication::processEvents();
  }

  /// What the window shows on its middle row at these pixels.
  std::vector<int> greysAt(std::initializer_list<int> columns) {
    QApplication::processEvents();
    const auto* surface = static_cast<QImage*>(view.backingStore()->paintDevice());
    std::vector<int> greys;
    for (const int x : columns) greys.push_back(qGreen(surface->pixel(x, 50)));
    return greys;
  }

  // Members initialise in this order: Qt reads the scale factor when the application starts, and a
  // widget needs an application.
  const bool isScaled = qputenv("QT_SCALE_FACTOR", QByteArray::number(GetParam()));
  OffscreenApplication application;
  PictureView view;
};

INSTANTIATE_TEST_SUITE_P(, PictureViewTest, testing::Values(1, 2));

using testing::ElementsAre;

TEST_P(PictureViewTest, ShowsAPicturePixelForPixelOrFittedBetweenBars) {
  view.present(halves(200, 100, 40, 200));
  EXPECT_THAT(greysAt({0, 99, 100, 199}), ElementsAre(40, 40, 200, 200));
  // One pixel is left over on each side, so columns 0 and 199 are bars and the halves meet at 100.
  view.present(halves(198, 98, 50, 210));
  EXPECT_THAT(greysAt({0, 1, 99, 100, 198, 199}), ElementsAre(0, 50, 50, 210, 210, 0));
  // Fitting 400 rows into 100 makes the picture 100 wide, centred on columns 50 to 149.
  view.present(halves(400, 400, 60, 220));
  EXPECT_THAT(greysAt({49, 50, 149, 150}), ElementsAre(0, 60, 220, 0));
  view.present(nullptr);
  EXPECT_THAT(greysAt({50, 149}), ElementsAre(0, 0));
}

TEST_P(PictureViewTest, TheCursorHangsOnItsHotSpotAndLeavesNoTrail) {
  view.present(halves(200, 100, 40, 200));
  view.setCursorSprite(CursorSprite{{2, 2, Bytes(16, 255)}, {0.5, 0.5}, {0.1, 0.2}});
  // 0.505 of 200 is column 101. The sprite is a tenth of the width, 20 pixels, and hangs by its
  // middle, so it covers about 91 to 111.
  view.moveCursor({0.505, 0.5, true});
  EXPECT_THAT(greysAt({89, 92, 109, 112}), ElementsAre(40, 255, 255, 200));
  // A position far outside is held at the edge, so half of the sprite still shows at column 199.
  view.moveCursor({1e300, 0.5, true});
  EXPECT_THAT(greysAt({92, 99, 100, 109, 199}), ElementsAre(40, 40, 200, 200, 255));
  view.moveCursor({1, 0.5, false});
  EXPECT_THAT(greysAt({199}), ElementsAre(200));
}

}  // namespace

}  // namespace tessary
