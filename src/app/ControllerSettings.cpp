/*
 * Keeps the controller's choices in the user defaults. Host, port, default options and install ids
 * are read once at construction and then served from members, while the rest is read from the
 * store on each call. Setters write to the store at once, and those with a member behind them
 * update it too. Options are filed by device, the identity offset and the wanted lists by session
 * id.
 */
#include "app/ControllerSettings.h"

#include <limits>

namespace tessary {

namespace {

using Dictionary = UserDefaults::Dictionary;

constexpr auto kPresentationKey = "presentation";
constexpr auto kQualityKey = "quality";
constexpr auto kInstallIDsKey = "installIDByUDID";

std::string identityKey(const std::string& sessionID) { return "displaySerialBump." + sessionID; }

}  // namespace

ControllerSettings::ControllerSettings(UserDefaults& defaults)
    : defaults_(defaults),
      host_(defaults.text("host").value_or("127.0.0.1")),
      port_(defaults.text("port").value_or("9012")),
      defaultOptions_{caseOr(defaults.text("mode"), StreamOptions().mode),
                      caseOr(defaults.text(kQualityKey), StreamOptions().quality)},
      installIDByUDID_(defaults.get<Dictionary>(kInstallIDsKey).value_or(Dictionary())) {}

AppPresentation ControllerSettings::presentation() const {
  return caseOr(defaults_.text(kPresentationKey), AppPresentation::dock);
}

void ControllerSettings::setPresentation(AppPresentation presentation) {
  defaults_.set(kPresentationKey, std::string(rawValue(presentation)));
}

std::optional<std::string> ControllerSettings::installID(const std::string& udid) const {
  const auto found = installIDByUDID_.find(udid);
  return found == installIDByUDID_.end() ? std::nullopt : std::optional(found->second);
}

void ControllerSettings::setInstallID(const std::string& udid, const std::string& id) {
  // An unchanged id costs no write; otherwise the whole dictionary is stored again.
  if (installID(udid) == id) return;
  installIDByUDID_[udid] = id;
  defaults_.set(kInstallIDsKey, installIDByUDID_);
}

void ControllerSettings::setDefaultQuality(StreamQuality quality) {
  defaultOptions_.quality = quality;
  defaults_.set(kQualityKey, std::string(rawValue(quality)));
}

// A cable target is filed under its UDID. A Wi-Fi target starts from its install id and moves to
// the UDID that the id is known for: if UDID A1 has id X9, a result with X9 also gives
// "Tessary.deviceOptions.A1". An id that no UDID has stays as it is, and a target with neither
// falls back to its session id.
std::string ControllerSettings::optionsKey(const ConnectionTarget& target) const {
  // Qualified, as the member installID hides the free function.
  auto device = target.isUSB() ? target.udid() : tessary::installID(*target.result());
  if (!target.isUSB()) {
    const auto known = std::ranges::find(installIDByUDID_, device, &Dictionary::value_type::second);
    if (known != installIDByUDID_.end()) device = known->first;
  }
  return "Tessary.deviceOptions." + device.value_or(target.sessionID());
}

StreamOptions ControllerSettings::options(const ConnectionTarget& target) const {
  // A local copy, so entries that the brackets add for missing keys do not reach the store.
  auto stored = defaults_.get<Dictionary>(optionsKey(target)).value_or(Dictionary());
  return {caseOr(stored["mode"], defaultOptions_.mode),
          caseOr(stored["quality"], defaultOptions_.quality)};
}

void ControllerSettings::setOptions(const ConnectionTarget& target, StreamOptions options) {
  defaults_.set(optionsKey(target),
                Dictionary{{"mode", std::string(rawValue(options.mode))},
                           {"quality", std::string(rawValue(options.quality))}});
}

std::uint32_t ControllerSettings::identityOffset(const std::string& sessionID) const {
  const std::int64_t stored = defaults_.get<std::int64_t>(identityKey(sessionID)).value_or(0);
  return static_cast<std::uint32_t>(
      std::clamp<std::int64_t>(stored, 0, std::numeric_limits<std::uint32_t>::max()));
}

void ControllerSettings::setIdentityOffset(const std::string& sessionID, std::uint32_t offset) {
  defaults_.set(identityKey(sessionID), std::int64_t{offset});
}

// The lists have opposite senses, hence the negation: one holds cable targets that were turned
// off, the other Wi-Fi targets that were connected.
void ControllerSettings::setWanted(const ConnectionTarget& target, bool wanted) {
  if (target.isUSB()) {
    setMember("usbDisabled", target.sessionID(), !wanted);
  } else {
    setMember("wifiRemembered", target.sessionID(), wanted);
  }
}

void ControllerSettings::notePicturesWereSent() {
  if (!defaults_.flag(kHasConnectedKey)) defaults_.set(kHasConnectedKey, true);
}

void ControllerSettings::setMember(const std::string& listKey, const std::string& sessionID,
                                   bool isMember) {
  auto list = defaults_.get<UserDefaults::Texts>(listKey).value_or(UserDefaults::Texts());
  // Erasing first keeps an id from being listed twice. Adding a to [a, b] gives [b, a].
  std::erase(list, sessionID);
  if (isMember) list.push_back(sessionID);
  defaults_.set(listKey, std::move(list));
}

}  // namespace tessary
