/*
 * Settles which name this process runs under and ties everything kept to it. The claim comes
 * first, because the name it wins picks the settings file, those settings yield the install id,
 * and the id prefixes each keychain service. The members are initialized in that order and must
 * stay declared so.
 */
#include "device/core/DeviceIdentity.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/file.h>

#include "base/text/Encoding.h"
#include "receiver/StreamReceiver.h"

namespace tessary {

namespace fs = std::filesystem;

namespace {

// Escapes "%" before "/" so that two names never share a file: "a/b" becomes "a%2Fb", while a
// literal "a%2Fb" becomes "a%252Fb".
fs::path fileOf(const fs::path& folder, const std::string& name, const char* extension) {
  return folder / (replacingAll(replacingAll(name, "%", "%25"), "/", "%2F") + extension);
}

}  // namespace

DeviceIdentity::DeviceIdentity(const fs::path& folder, const std::string& name, Keychain& keychain)
    : claim_(claim(folder, name)),
      defaults_(fileOf(folder, claim_.name, ".json")),
      installID_(StreamReceiver::installID(defaults_)),
      keychain_(keychain) {}

DeviceIdentity::Claim DeviceIdentity::claim(const fs::path& folder, const std::string& name) {
  fs::create_directories(folder);
  for (int number = 1;; ++number) {
    std::string candidate = number == 1 ? name : fmt::format("{} {}", name, number);
    File lock(fileOf(folder, candidate, ".lock"), O_RDWR | O_CREAT);
    if (::flock(lock.descriptor(), LOCK_EX | LOCK_NB) == 0) {
      return {std::move(candidate), std::move(lock)};
    }
    // EWOULDBLOCK means that another holder has this name, so the next number is tried.
    if (errno != EWOULDBLOCK) throw std::system_error(errno, std::generic_category());
  }
}

std::string DeviceIdentity::own(const std::string& service) const {
  return fmt::format("tessary-device.{}.{}", installID_, service);
}

}  // namespace tessary
