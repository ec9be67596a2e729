/*
 * Checks the autostart entry: how the program's path is quoted, how enabling and disabling work on
 * the file, and how a failure is reported.
 */
#include <gmock/gmock.h>

#include "linux/system/AutostartEntry.h"
#include "support/Paths.h"

namespace tessary {
namespace {

TEST(Autostart, WritesAQuotedEntryAndSeesWhenTheDesktopSwitchesItOff) {
  const TemporaryFolder config;
  const auto file = config / "autostart/tessary.desktop";
  AutostartEntry entry(config.path(), "/my apps/$x`\"\\ 100%\nHidden=true");
  entry.setEnabled(false);
  EXPECT_FALSE(entry.isEnabled());
  entry.setEnabled(true);
  EXPECT_TRUE(entry.isEnabled());
  // Quoting puts a backslash before "$", and the escaping of the whole value doubles it, giving
  // two; a backslash itself ends up as four. "%" is doubled, and the line break becomes "\n", so
  // the path cannot add a "Hidden" line of its own.
  const std::string exec = R"(Exec="/my apps/\\$x\\`\\"\\\\ 100%%\nHidden=true")";
  EXPECT_THAT(readFile(file), testing::EndsWith("\n" + exec + "\n"));

  writeFile(file, readFile(file) + "Hidden=true\n");
  EXPECT_FALSE(entry.isEnabled());
  entry.setEnabled(false);
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(Autostart, AFailureNamesTheFile) {
  const TemporaryFolder config;
  // A plain file stands where the folder belongs, so the entry cannot be written.
  writeFile(config / "autostart", "not a folder");
  AutostartEntry entry(config.path(), "/bin/tessary");
  EXPECT_THAT([&] { entry.setEnabled(true); },
              testing::ThrowsMessage<std::system_error>(testing::HasSubstr("tessary.desktop")));
  EXPECT_FALSE(entry.isEnabled());
}

}  // namespace
}  // namespace tessary
