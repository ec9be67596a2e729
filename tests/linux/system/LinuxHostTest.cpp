/*
 * Checks that languages, folders and resources are looked up when asked for, as the host object
 * exists before the variables are set.
 */
#include <gmock/gmock.h>

#include "linux/system/LinuxHost.h"
#include "support/Paths.h"

namespace tessary {

namespace {

TEST(LinuxHost, ReadsLanguagesAndFoldersFromTheEnvironment) {
  const LinuxHost host;
  // The empty entry and C are dropped, and the empty LC_ALL gives way to LC_MESSAGES, which loses
  // its codeset and modifier.
  setenv("LANGUAGE", "pt_BR::C", 1);
  setenv("LC_ALL", "", 1);
  setenv("LC_MESSAGES", "de_DE.UTF-8@euro", 1);
  setenv("LANG", "fr_FR", 1);
  EXPECT_THAT(host.preferredLanguages(), testing::ElementsAre("pt_BR", "de_DE"));

  setenv("HOME", "/home/a", 1);
  // A relative path is passed over for the default below HOME.
  setenv("XDG_STATE_HOME", "relative", 1);
  setenv("XDG_CONFIG_HOME", "/config", 1);
  EXPECT_EQ(host.libraryFolder(), "/home/a/.local/state/tessary");
  EXPECT_EQ(LinuxHost::defaultsFile(), "/config/tessary/defaults.json");
}

TEST(LinuxHost, FindsResourcesBesideTheExecutablesFolder) {
  const auto file = buildPath("share/tessary/host-test");
  writeFile(file, "");
  EXPECT_EQ(LinuxHost().resource("host-test"), std::filesystem::canonical(file));
  std::filesystem::remove(file);
  EXPECT_EQ(LinuxHost().resource("host-test"), std::nullopt);
}

}  // namespace

}  // namespace tessary
