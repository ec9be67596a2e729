/*
 * Publishes whether the screen may be captured and input posted, and asks again every three
 * seconds on the main queue, so that a change made outside the program is noticed. The request
 * methods refresh at once as well. The help page is opened through a file URL that is built here.
 */
#include "app/PermissionMonitor.h"

#include <fmt/core.h>

#include <cctype>

#include "media/InputInjector.h"
#include "platform/Host.h"
#include "platform/Permissions.h"
#include "platform/Workspace.h"

namespace tessary {

namespace {

constexpr auto kPollPeriod = 3s;

std::string fileURL(const std::filesystem::path& path) {
  std::string url = "file://";
  for (const char character : path.native()) {
    // isalnum() is undefined for a negative char, hence the unsigned byte. Each byte but ASCII
    // letters, digits, slashes and dots is escaped: a space gives %20, é in UTF-8 %C3%A9.
    const auto byte = static_cast<unsigned char>(character);
    const bool isPlain =
        byte < 0x80 && (std::isalnum(byte) || character == '/' || character == '.');
    url += isPlain ? std::string(1, character) : fmt::format("%{:02X}", byte);
  }
  return url;
}

}  // namespace

PermissionMonitor::PermissionMonitor(QueuePtr mainQueue, Permissions& permissions, const Host& host,
                                     Workspace& workspace)
    : permissions_(permissions),
      host_(host),
      workspace_(workspace),
      timer_(Timer::every(std::move(mainQueue), kPollPeriod, kPollPeriod, [this] { refresh(); })) {
  refresh();
}

void PermissionMonitor::refresh() {
  screenRecording.set(permissions_.canCaptureScreen());
  accessibility.set(permissions_.canPostInput());
}

void PermissionMonitor::requestScreenRecording() {
  permissions_.requestScreenCapture();
  refresh();
}

void PermissionMonitor::requestAccessibility() {
  InputInjector::ensureAccessibilityPermission(permissions_);
  refresh();
}

void PermissionMonitor::openPrivacyPane(const std::string& anchor) const {
  if (const auto page = host_.resource("Help.html")) {
    // The # is added after the escaping, which would make it %23 and part of the path.
    workspace_.openUrl(fileURL(*page) + "#" + anchor);
  }
}

}  // namespace tessary
