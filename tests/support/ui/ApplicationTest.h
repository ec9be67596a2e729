#pragma once

#include <gmock/gmock.h>

#include <deque>

#include "linux/qr/LibqrencodeEncoder.h"
#include "platform/LoginItem.h"
#include "platform/Workspace.h"
#include "shell/application/HarborlightMacApp.h"
#include "support/OffscreenApplication.h"
#include "support/session/FakePlatform.h"
#include "support/ui/Controls.h"
#include "ui/controls/Appearance.h"

namespace tessary {

struct FakeWorkspace final : Workspace {
  std::vector<std::string> opened;

  void openUrl(const std::string& url) override { opened.push_back(url); }
  void openPath(const std::filesystem::path& path) override { opened.push_back(path); }
  void showFiles(const std::vector<std::filesystem::path>& files) override {
    opened.push_back(files.at(0));
  }
  bool openDisplaySettings() override { return false; }
};

struct FakeLoginItem final : LoginItem {
  bool enabled = false;
  bool refuses = false;

  bool isEnabled() const override { return enabled; }
  void setEnabled(bool wanted) override {
    if (refuses) throw std::runtime_error("Read-only file system");
    enabled = wanted;
  }
};

/// The whole application with its real bundle, without a display, on stand-ins and the manual
/// clock. Its user has seen the install guide.
class ApplicationTest : public testing::Test, private QObject {
 protected:
  ApplicationTest();
  ~ApplicationTest() override;

  /// Also a second time, with what the first has stored.
  void launch();
  QWidget& window() const;
  /// The sheet or alert on top; null without one.
  static QWidget* dialog();
  SenderController& controller() { return app->controller(); }

  /// Lists these Apple devices on USB. Their names are also their UDIDs.
  void plugIn(const std::vector<std::string>& names);
  SessionPtr connect(const std::string& udid);
  /// Connects, and plays the receiver until pictures flow.
  SessionPtr stream(const std::string& udid, const std::string& hello = helloText());
  SessionPtr connectAndFail(const std::string& udid);
  std::vector<std::string> sessionIDs();
  /// In the main window; the sessions then get their turn.
  void press(const std::string& name);

  OffscreenApplication qt;
  FakePlatform platform;
  FakeWorkspace workspace;
  FakeLoginItem loginItem;
  LibqrencodeEncoder qrEncoder;
  Appearance appearance{ColorScheme::light};
  int exits = 0;
  std::optional<HarborlightMacApp> app;

  /// The message of every alert so far.
  std::vector<std::string> alerts;
  /// The buttons to press in the next alerts. Without one, an alert is dismissed.
  std::deque<std::string> answers;
  /// Runs while each alert is open.
  Job duringAlert;

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void answer(QWidget& alert);

  DeviceListHandler reportAppleDevices_;
};

}  // namespace tessary
