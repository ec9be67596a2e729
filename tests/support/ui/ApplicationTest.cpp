#include "support/ui/ApplicationTest.h"

#include <QTimer>

#include "base/text/ZorvLanguage.h"
#include "ui/controls/AlertDialog.h"
#include "ui/window/ContentView.h"

namespace tessary {

ApplicationTest::ApplicationTest() {
  std::filesystem::copy(sourcePath("resources/bundle"), platform.host.folder.path());
  platform.defaults.set("Tessary.installGuide.seen.v1", true);
  ZorvLanguage::shared().attach(platform.defaults, platform.host);
  qApp->installEventFilter(this);
}

// The body runs before the members go, so the language lets go of the defaults and the host while
// both still exist.
ApplicationTest::~ApplicationTest() {
  qApp->removeEventFilter(this);
  ZorvLanguage::shared().detach();
}

void ApplicationTest::launch() {
  // Stores the handler that plugIn() calls later; the second watcher drops its own, so it never
  // reports a device.
  const auto keep = [this](DeviceListHandler handler) {
    reportAppleDevices_ = std::move(handler);
    return nullptr;
  };
  // On a second launch, emplace() destroys the running application before it builds the next on
  // the same platform.
  app.emplace(platform.services(),
              SenderController::UsbWatchers{keep, [](const DeviceListHandler&) { return nullptr; }},
              DesktopServices{workspace, loginItem, qrEncoder}, [this] { ++exits; });
  app->appDelegate().applicationDidFinishLaunching();
  Controls::settle();
}

QWidget& ApplicationTest::window() const {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (dynamic_cast<ContentView*>(widget)) return *widget;
  }
  throw std::runtime_error("there is no main window");
}

QWidget* ApplicationTest::dialog() {
  Controls::settle();
  return QApplication::activeModalWidget();
}

// Needs launch() first. The names are the whole list, so a device left out of the next call is no
// longer reported.
void ApplicationTest::plugIn(const std::vector<std::string>& names) {
  std::vector<UsbmuxDevice> devices;
  for (const std::string& name : names) devices.push_back({1, name, name});
  reportAppleDevices_(devices);
}

SessionPtr ApplicationTest::connect(const std::string& udid) {
  controller().connect(ConnectionTarget::usb(udid), /*userInitiated=*/true, /*awaitingWake=*/false);
  platform.scheduler.runUntilIdle();
  return controller().sessions().back();
}

SessionPtr ApplicationTest::stream(const std::string& udid, const std::string& hello) {
  // The hello goes to the network's newest connection, so this session's has to be the last one
  // made.
  SessionPtr session = connect(udid);
  platform.scheduler.advance(1s);
  platform.say(hello);
  return session;
}

SessionPtr ApplicationTest::connectAndFail(const std::string& udid) {
  // No encoder can be made while the hello is handled; the former rule then returns for later
  // sessions.
  const auto offers = std::exchange(platform.encoders.offers, [](auto&) { return false; });
  SessionPtr session = stream(udid);
  platform.encoders.offers = offers;
  EXPECT_TRUE(session->failed.get());
  return session;
}

std::vector<std::string> ApplicationTest::sessionIDs() {
  std::vector<std::string> ids;
  for (const SessionPtr& session : controller().sessions()) ids.push_back(session->id);
  return ids;
}

void ApplicationTest::press(const std::string& name) {
  Controls::press(window(), name);
  platform.scheduler.runUntilIdle();
}

bool ApplicationTest::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Show) return false;
  if (auto* alert = dynamic_cast<AlertDialog*>(watched)) {
    // Waits for the next turn of the event loop, since the alert is still handling its Show event
    // here.
    QTimer::singleShot(0, this, [this, alert] { answer(*alert); });
  }
  return false;
}

void ApplicationTest::answer(QWidget& alert) {
  alerts.push_back(Controls::text(alert));
  // Comes before the look at the answers, so this job can still add the one for this very alert.
  if (duringAlert) duringAlert();
  if (answers.empty()) {
    alert.close();
  } else {
    Controls::button(alert, answers.front()).click();
    answers.pop_front();
  }
}

}  // namespace tessary
