/*
 * Checks that command-line arguments become either usable options or a std::invalid_argument.
 */
#include <gtest/gtest.h>

#include "device/core/DeviceOptions.h"

namespace tessary {

namespace {

DeviceOptions parse(const std::vector<std::string>& arguments) {
  return DeviceOptions::parse(arguments);
}

TEST(DeviceOptions, ReadsAPanelAndRefusesWhatCannotWork) {
  // The points are the pixels divided by the scale: 2400 / 2.5 = 960 and 1080 / 2.5 = 432.
  EXPECT_EQ(parse({"--wifi", "--panel", "2400x1080@2.5"}).panel,
            (PanelAnnouncement{2400, 1080, 2.5, 960, 432}));
  EXPECT_TRUE(parse({"--help"}).help);

  // An empty list fails because it chooses no link, and an Android device can't be combined with
  // the USB socket.
  const std::vector<std::string> refused[] = {
      {},
      {"--wifi", "--name"},
      {"--wifi", "--loud"},
      {"--wifi", "--kind", "watch"},
      {"--wifi", "--panel", "1920x1080"},
      {"--wifi", "--panel", "1920x1080@0"},
      {"--wifi", "--panel", "1920x1080@1x"},
      {"--wifi", "--panel", "99999999999x1080@1"},
      {"--usb-socket", "s", "--kind", "android"},
  };
  for (const auto& arguments : refused) {
    EXPECT_THROW(parse(arguments), std::invalid_argument) << testing::PrintToString(arguments);
  }
}

}  // namespace

}  // namespace tessary
