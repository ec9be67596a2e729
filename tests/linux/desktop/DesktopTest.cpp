#include <gmock/gmock.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <mutex>

#include "linux/desktop/DarkPreference.h"
#include "linux/desktop/DesktopWorkspace.h"
#include "linux/desktop/SingleInstance.h"
#include "support/Eventually.h"
#include "support/OffscreenApplication.h"
#include "support/Wait.h"
#include "support/services/MessageBus.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;

/// A desktop's service on the real bus, which gives every call the same answer.
class DesktopService final : public QDBusVirtualObject {
 public:
  DesktopService(const QString& name, const QString& path, QVariantList answer = {})
      : answer_(std::move(answer)) {
    // The object comes before the name, so that whoever sees the name on the bus also finds the
    // object.
    bus.registerVirtualObject(path, this);
    bus.registerService(name);
  }
  ~DesktopService() override { QDBusConnection::disconnectFromBus(bus.name()); }

  QVariantList lastArguments() const {
    const std::scoped_lock lock(mutex_);
    return arguments_;
  }

  QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "service");

 private:
  QString introspect(const QString& /*path*/) const override { return {}; }
  bool handleMessage(const QDBusMessage& call, const QDBusConnection& connection) override {
    // Guards the arguments, which a test polls while calls may still be arriving.
    const std::scoped_lock lock(mutex_);
    arguments_ = call.arguments();
    return connection.send(call.createReply(answer_));
  }

  const QVariantList answer_;
  mutable std::mutex mutex_;
  QVariantList arguments_;
};

QVariant wrapped(const QVariant& value) { return QVariant::fromValue(QDBusVariant(value)); }

class FreeDesktop : public testing::Test {
  MessageBus session_ = MessageBus::session();
  OffscreenApplication qt_;
};

TEST_F(FreeDesktop, TheColourSchemeFollowsThePortal) {
  const QString path = "/org/freedesktop/portal/desktop";
  // The reply to the first read has its value inside two variants, while the signal below has it
  // in one; both must be understood. Here 1 means dark and 0 does not.
  DesktopService portal("org.freedesktop.portal.Desktop", path, {wrapped(wrapped(1U))});
  const DarkPreference preference;
  EXPECT_TRUE(eventually([&] { return preference.prefersDark.get(); }));

  auto change =
      QDBusMessage::createSignal(path, "org.freedesktop.portal.Settings", "SettingChanged");
  portal.bus.send(change << "org.freedesktop.appearance" << "color-scheme" << wrapped(0U));
  EXPECT_TRUE(eventually([&] { return !preference.prefersDark.get(); }));
}

TEST_F(FreeDesktop, TheFileManagerIsAskedToSelectFiles) {
  const DesktopService manager("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1");
  DesktopWorkspace().showFiles({"/logs/a b#1.log"});
  ASSERT_TRUE(eventually([&] { return !manager.lastArguments().empty(); }));
  // The path has to be escaped: a bare # would start a fragment and cut the name short, so it
  // becomes %23, and the space %20.
  EXPECT_EQ(manager.lastArguments().front().toStringList(),
            QStringList("file:///logs/a%20b%231.log"));
}

TEST(InstancePipe, IsPrivateAndNeverSomebodyElsesFile) {
  const TemporaryFolder folder;
  const SingleInstance first(folder / "new/pipe");
  EXPECT_TRUE(first.isFirst());
  EXPECT_FALSE(SingleInstance(folder / "new/pipe").isFirst());
  EXPECT_EQ(fs::status(folder / "new/pipe").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);

  writeFile(folder / "file", "precious");
  fs::create_symlink(folder / "new/pipe", folder / "link");
  // `one` is still alive, yet the next instance is first too: a path that holds a plain file or a
  // link cannot serve as the pipe, so nobody is turned away. The link is not followed, although it
  // leads to a pipe in use.
  for (const char* name : {"file", "link"}) {
    const SingleInstance one(folder / name);
    EXPECT_TRUE(SingleInstance(folder / name).isFirst()) << name;
  }
  EXPECT_EQ(readFile(folder / "file"), "precious");
}

}  // namespace
}  // namespace tessary
