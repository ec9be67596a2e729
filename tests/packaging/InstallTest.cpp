/*
 * Installs the built program into a temporary folder and compares the files there with the full
 * expected list, so a file too many fails as well as a missing one.
 */
#include <gmock/gmock.h>

#include "support/Process.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;

TEST(Install, DeliversTheProgramWithWhatItAndTheDesktopLookFor) {
  const TemporaryFolder prefix;
  run({TESSARY_CMAKE, "--install", buildPath(""), "--prefix", prefix.path()});

  std::vector<std::string> expected{"bin/tessary",
                                    "lib/udev/rules.d/70-tessary.rules",
                                    "share/applications/tessary.desktop",
                                    "share/doc/tessary/copyright",
                                    "share/icons/hicolor/256x256/apps/tessary.png",
                                    "share/icons/hicolor/scalable/apps/tessary.svg"};
  // The bundled resources are read from the source folder, so adding one needs no change here.
  for (const auto& file : fs::directory_iterator(sourcePath("resources/bundle"))) {
    expected.push_back("share/tessary" / file.path().filename());
  }
  std::vector<std::string> installed;
  for (const auto& file : fs::recursive_directory_iterator(prefix.path())) {
    // Folders are left out and paths made relative to the prefix, to match the list above.
    if (!file.is_directory()) installed.push_back(file.path().lexically_relative(prefix.path()));
  }
  EXPECT_THAT(installed, testing::UnorderedElementsAreArray(expected));
  // The validator prints nothing about a correct entry.
  EXPECT_EQ(run({"desktop-file-validate", prefix / "share/applications/tessary.desktop"}), "");
}

}  // namespace
}  // namespace tessary
