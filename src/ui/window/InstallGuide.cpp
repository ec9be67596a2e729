/*
 * Fills the sheet that leads a new user to the receiver app, with a QR code, the website's host
 * name and a button that opens the downloads. Three stored flags decide through isDue whether the
 * guide is wanted, and the sheet itself writes two of them: one when it is shown, one from its
 * checkbox. The QR image is made separately by makeDownloadQR and passed in, and the layout does
 * without it when it is null.
 */
#include "ui/window/InstallGuide.h"

#include <QPainter>
#include <QUrl>

#include "app/ControllerSettings.h"
#include "base/BuildInfo.h"
#include "base/text/ZorvLanguage.h"
#include "platform/QrEncoder.h"
#include "platform/Workspace.h"
#include "ui/controls/Checkbox.h"
#include "ui/controls/Stack.h"
#include "ui/controls/StyledButton.h"
#include "ui/controls/TextLabel.h"

namespace tessary {

namespace {

constexpr auto kSeenKey = "Tessary.installGuide.seen.v1";
constexpr auto kHiddenKey = "Tessary.installGuide.hidden.v1";
// A code 33 modules wide becomes an image of 264 by 264 pixels, which QrCodeView then draws at its
// own size.
constexpr int kPixelsPerModule = 8;

/// Its title is only its accessible name.
class QrCodeView final : public TextLabel {
 public:
  explicit QrCodeView(QImage code) : TextLabel(TextStyle::body), code_(std::move(code)) {
    // 164 + 2 * 20 makes the view 204 pixels square, with the margin on all four sides.
    setFixedSize(kSide + 2 * kMargin, kSide + 2 * kMargin);
  }

 private:
  static constexpr int kSide = 164;
  static constexpr int kMargin = 20;

  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    // White in dark mode as well, because scanners need a light border around the code.
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(QRect(kMargin, kMargin, kSide, kSide), code_);
  }

  QImage code_;
};

std::string guideTitle() { return QV("安装配套客户端", "Install the companion app"); }

}  // namespace

InstallGuide::InstallGuide(const QImage& downloadQR, UserDefaults& defaults, Workspace& workspace,
                           Job onClose)
    : defaults_(defaults) {
  auto* heading = titled(new TextLabel(Theme::font(TextStyle::title2, QFont::Bold)), guideTitle);
  auto* advice = titled(new TextLabel(TextStyle::body), [] {
    return QV("用手机或平板扫描二维码，获取 iPhone、iPad 或 Android 接收端。",
              "Scan with your phone or tablet to get the iPhone, iPad or Android receiver.");
  });
  // Stored at each click, so the choice holds however the sheet is closed.
  auto* hidden = new Checkbox([this](bool isOn) { defaults_.set(kHiddenKey, isOn); });
  bind([=, this] {
    setWindowTitle(QString::fromStdString(guideTitle()));
    hidden->display(QV("不再提醒", "Don’t remind me again"), defaults_.flag(kHiddenKey));
  });
  setLayout(vStack(
      20, {heading, advice, makeWebsiteRow(downloadQR), hidden, makeButtons(workspace, onClose)}));
}

// Any one of the three flags is enough to keep the guide from being due.
bool InstallGuide::isDue(const UserDefaults& defaults) {
  return !defaults.flag(kSeenKey) && !defaults.flag(kHiddenKey) && !defaults.flag(kHasConnectedKey);
}

QImage InstallGuide::makeDownloadQR(const QrEncoder& encoder) {
  const auto code = encoder.encode(BuildInfo::downloadURL);
  if (!code) return {};
  QImage image(code->side, code->side, QImage::Format_RGB32);
  for (int index = 0; const bool isDark : code->modules) {
    // The modules come row by row. With a side of 25, index 30 lands at x = 5, y = 1.
    image.setPixelColor(index % code->side, index / code->side, isDark ? Qt::black : Qt::white);
    ++index;
  }
  // The default scaling does not smooth, so the modules keep hard edges.
  return image.scaled(image.size() * kPixelsPerModule);
}

QLayout* InstallGuide::makeWebsiteRow(const QImage& downloadQR) {
  auto* host = new TextLabel(TextStyle::headline);
  host->setText(QUrl(BuildInfo::downloadURL).host());
  auto* alternative = titled(new TextLabel(TextStyle::body, Ink::secondary), [] {
    return QV("也可在浏览器打开官网，选择适合设备的客户端。",
              "You can also open the website and choose the client for your device.");
  });
  // The flexible spaces above and below centre the two texts beside the taller code.
  auto* row =
      hStack(20, {filling(vStack(10, {FlexibleSpace(), host, alternative, FlexibleSpace()}))});
  // Without an image the row holds just the texts; with one, the code goes in front of them.
  if (!downloadQR.isNull()) {
    row->insertWidget(0, titled(new QrCodeView(downloadQR),
                                [] { return QV("官网下载二维码", "Website download QR code"); }));
  }
  return row;
}

QLayout* InstallGuide::makeButtons(Workspace& workspace, const Job& onClose) {
  auto* later =
      titled(new BorderedButton(ControlSize::large, onClose), [] { return QV("稍后", "Later"); });
  // Copies onClose, since the parameter is a reference that may not outlast the constructor call.
  // The workspace is held by reference and must outlive the button.
  auto* open = titled(new ZorvPrimaryButton([&workspace, onClose] {
                        workspace.openUrl(BuildInfo::downloadURL);
                        onClose();
                      }),
                      [] { return QV("前往官网下载", "Open downloads"); });
  open->setDefault(true);
  return hStack(kDefaultSpacing, {later, FlexibleSpace(), open});
}

// Set on showing and not on closing, so the guide counts as seen even if the app quits while it is
// open.
void InstallGuide::showEvent(QShowEvent* /*event*/) { defaults_.set(kSeenKey, true); }

}  // namespace tessary
