/*
 * Starts the application with no keyring, Avahi, tray or USB socket, and checks that it reports
 * each lack and still streams once a cable appears.
 */
#include "system/application/Desk.h"

namespace tessary {
namespace {

using MissingServices = Desk;

TEST_F(MissingServices, AreNamedInTheLogAndTheRestStaysUsable) {
  const auto application = launchFirstTime();
  for (const char* control :
       {"Settings", "More settings", "Reset Android pairing…", "Clear Android pairing"}) {
    application->press(control);
  }
  // Without a keyring there is no pairing to reach, so the reset has to say that it failed.
  application->waitUntilShown("Could not reset pairing. Try again later.", 2);
  application->press("OK");
  application->press("Done");
  for (const char* line : {"usbmux watcher: ", "until avahi-daemon runs", "keyring is unavailable",
                           "no system tray"}) {
    application->waitUntilLogged(line);
  }
  EXPECT_EQ(application->timesLogged("QDBus"), 0U) << "Qt refused one of our calls";

  // The cable comes after its absence was logged, so the application must have gone on looking for
  // it.
  const Tablet pad(accessibility_, "Pad", {"--usb-socket", UsbLead::kDeviceSocket});
  const UsbLead lead;
  connect(*application, "Pad");
  expectStreaming(kExtension, pad);
}

}  // namespace
}  // namespace tessary
