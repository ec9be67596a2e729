/*
 * Checks a permission monitor against a fake platform and a workspace that only records the URL it
 * is told to open. The test moves the fake clock by hand, so a changed permission is seen to be
 * published without real waiting.
 */
#include <gmock/gmock.h>

#include "app/PermissionMonitor.h"
#include "platform/Workspace.h"
#include "support/LogCapture.h"
#include "support/session/FakePlatform.h"

namespace tessary {
namespace {

struct RecordingWorkspace final : Workspace {
  bool openDisplaySettings() override { return false; }
  std::string url;

  void openUrl(const std::string& opened) override { url = opened; }
  void openPath(const std::filesystem::path& /*path*/) override {}
  void showFiles(const std::vector<std::filesystem::path>& /*files*/) override {}
};

TEST(PermissionMonitor, PublishesAChangeWithinThreeSecondsAndOpensTheHelp) {
  const LogCapture log;
  FakePlatform platform;
  RecordingWorkspace workspace;
  platform.permissions.input = false;
  PermissionMonitor monitor(platform.scheduler.mainQueue(), platform.permissions, platform.host,
                            workspace);
  EXPECT_TRUE(monitor.screenRecording.get());
  monitor.requestAccessibility();
  EXPECT_FALSE(monitor.accessibility.get());
  EXPECT_TRUE(log.contains("Accessibility permission missing — prompt requested"));

  platform.permissions.input = true;
  platform.scheduler.advance(3s);
  EXPECT_TRUE(monitor.accessibility.get());

  // Written before the pane is opened, so that the help page exists in the host's folder; the
  // pane's name is expected back as the fragment of its URL.
  writeFile(platform.host.folder / "Help.html", "");
  monitor.openPrivacyPane("Privacy_Accessibility");
  EXPECT_THAT(workspace.url, testing::MatchesRegex("file:///.*/Help.html#Privacy_Accessibility"));
}

}  // namespace
}  // namespace tessary
