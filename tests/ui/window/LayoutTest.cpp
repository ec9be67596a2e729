/*
 * Takes the window and its sheets through crowded states in one language after another and has
 * shared helpers look for layout faults and save pictures. The parameterised test is one long run
 * in which the steps build on each other: the guide, the empty window, the settings, an alert, and
 * then devices in different states. A second test pins the size of the options panel at three
 * window widths.
 */
#include <fmt/core.h>

#include <QScrollArea>

#include "base/text/ZorvLanguage.h"
#include "support/ui/ApplicationTest.h"
#include "ui/window/OptionsPanel.h"

namespace tessary {
namespace {

using Controls::button;

/// With TESSARY_SCREENSHOTS set, it also leaves a picture of each view to look at.
class Layout : public ApplicationTest, public testing::WithParamInterface<std::size_t> {
 protected:
  const std::string code{ZorvLanguage::options.at(GetParam()).code};

  void check(QWidget& view, const std::string& name) {
    EXPECT_THAT(Controls::layoutFaults(view), testing::IsEmpty()) << name << " in " << code;
    for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
      appearance.setColorScheme(scheme);
      Controls::settle();
      Controls::keepScreenshot(view, fmt::format("{}-{}-{}", name, code,
                                                 scheme == ColorScheme::dark ? "dark" : "light"));
    }
  }

  void checkWindow(const std::string& name) {
    for (const QSize size : {QSize(960, 600), QSize(1120, 720)}) {
      window().resize(size);
      check(window(), fmt::format("{}-{}", name, size.width()));
      // A layout whose minimum exceeds the requested size would make the window larger, and this
      // comparison would show it.
      EXPECT_EQ(window().size(), size);
    }
  }
};

TEST_P(Layout, NothingIsCutOffOverlapsOrLacksAGlyph) {
  platform.defaults.remove("Tessary.installGuide.seen.v1");
  platform.permissions.screen = false;
  launch();
  ZorvLanguage::shared().setSelection(code);
  check(*dialog(), "guide");
  dialog()->close();
  checkWindow("empty");

  // Makes the press on the login switch below fail, so that the later checks have to find room for
  // its error text.
  loginItem.refuses = true;
  press(QV("设置", "Settings"));
  check(*dialog(), "settings");
  Controls::press(*dialog(), QV("登录时启动", "Launch at login"));
  Controls::press(*dialog(), QV("更多设置", "More settings"));
  // The widget inside the scroll area is checked, so parts that are scrolled out of view count
  // too.
  check(*dialog()->findChild<QScrollArea*>()->widget(), "more");
  // The alert is there just while the press is running, so it has to be checked from this hook.
  duringAlert = [&] { check(*dialog(), "alert"); };
  Controls::press(*dialog(), QV("重置安卓配对…", "Reset Android pairing…"));
  dialog()->close();

  platform.permissions.screen = true;
  platform.scheduler.advance(3s);
  plugIn(
      {"Mia’s iPad Pro", "Studio iPad", "iPhone 15", "A tablet with a name that goes on and on"});
  platform.network.reportServices({{ServiceEndpoint{"Mia’s iPad Pro", "_t._tcp", "local"}, {}}});
  // With the calls below, the four devices end up streaming, failed, still connecting and without
  // a session.
  stream("Mia’s iPad Pro");
  connectAndFail("Studio iPad");
  connect("iPhone 15");
  press(QV("选择设备：{}", "Select device: {}", "Studio iPad"));
  press(QV("选择设备：{}", "Select device: {}", "Mia’s iPad Pro"));
  checkWindow("devices");

  const auto x = [&](const std::string& name) {
    return button(window(), name).mapTo(&window(), QPoint()).x();
  };
  // Arabic is laid out from right to left, so Settings lies left of the device's name there and
  // right of it in the other languages.
  EXPECT_EQ(x(QV("设置", "Settings")) < x("Studio iPad"), code == "ar");

  window().resize(960, 600);
  Controls::settle();
  const auto y = [&](const QWidget& control) { return control.mapTo(&window(), QPoint()).y(); };
  const QWidget& connectButton = *window().findChild<QWidget*>("desktop-connect");
  // Stacked means that the help button starts at or below the lower edge of the connect button.
  const bool isStacked = y(button(window(), QV("查看连接帮助", "Connection help"))) >=
                         y(connectButton) + connectButton.height();
  if (code == "en" || code == "ru")
    EXPECT_EQ(isStacked, code == "ru") << "whose note is too long for one row";
}

// Index 0 is left out and the end is exclusive, so the test runs for 1 up to size - 1.
INSTANTIATE_TEST_SUITE_P(Languages, Layout,
                         testing::Range(std::size_t{1}, ZorvLanguage::options.size()));

TEST_F(ApplicationTest, TheOptionsPanelGrowsWithTheWindowUpToItsLimit) {
  launch();
  QWidget* panel = nullptr;
  for (QWidget* widget : window().findChildren<QWidget*>()) {
    if (dynamic_cast<OptionsPanel*>(widget)) panel = widget;
  }
  // At a requested 800 the panel is just 18 narrower than at 1000, so its width does not simply
  // follow the request.
  for (const auto& [width, expected] : {std::pair{1120, 460}, {1000, 414}, {800, 396}}) {
    window().resize(width, 720);
    Controls::settle();
    EXPECT_EQ(panel->size(), QSize(expected, 320)) << width;
  }
}

}  // namespace
}  // namespace tessary
