/*
 * Derives folders, languages and the computer's name from environment variables, the password
 * database and the running executable's path. Folder lookups go through xdgFolder(), which falls
 * back to a place below the home folder. Nothing is cached, so each call sees the environment as
 * it is then.
 */
#include "linux/system/LinuxHost.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <sstream>

namespace tessary {

namespace fs = std::filesystem;

namespace {

// An unset variable and an empty one look the same to callers.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

fs::path homeFolder() {
  if (const std::string home = environment("HOME"); !home.empty()) return home;
  passwd entry{};
  passwd* found = nullptr;
  std::array<char, 4096> buffer{};
  // The entry's strings lie in the buffer, and the returned path copies the folder before that
  // goes. Without an entry, found stays null and the root folder is used.
  getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
  return found ? found->pw_dir : "/";
}

fs::path xdgFolder(const char* variable, const char* belowHome) {
  const fs::path chosen = environment(variable);
  // A relative path is ignored, and so is an empty one: with HOME=/home/a and XDG_CONFIG_HOME=conf
  // the result is /home/a/.config.
  return chosen.is_absolute() ? chosen : homeFolder() / belowHome;
}

std::string messagesLocale() {
  // The order is that of POSIX: LC_ALL overrides LC_MESSAGES, which overrides LANG.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (std::string locale = environment(variable); !locale.empty()) return locale;
  }
  return "";
}

}  // namespace

fs::path LinuxHost::configHome() { return xdgFolder("XDG_CONFIG_HOME", ".config"); }

fs::path LinuxHost::defaultsFile() { return configHome() / "tessary" / "defaults.json"; }

std::optional<std::string> LinuxHost::computerName() const {
  std::array<char, HOST_NAME_MAX + 1> name{};
  // The last byte is held back and stays zero, so the name is terminated even if it was cut short.
  if (gethostname(name.data(), name.size() - 1) != 0 || name[0] == '\0') return std::nullopt;
  return name.data();
}

std::vector<std::string> LinuxHost::preferredLanguages() const {
  std::vector<std::string> languages;
  // LANGUAGE=de:en with LANG=de_DE.UTF-8 gives de, en, de_DE, in order of preference. An unset
  // LANGUAGE leaves an empty first part, which is skipped below.
  std::istringstream locales(environment("LANGUAGE") + ":" + messagesLocale());
  for (std::string locale; std::getline(locales, locale, ':');) {
    // A locale may name a character set and a variant too: "de_DE.UTF-8@euro".
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (!locale.empty() && locale != "C" && locale != "POSIX") languages.push_back(locale);
  }
  return languages;
}

fs::path LinuxHost::libraryFolder() const {
  return xdgFolder("XDG_STATE_HOME", ".local/state") / "tessary";
}

std::optional<fs::path> LinuxHost::resource(const std::string& name) const {
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  // For /opt/app/bin/tessary this is /opt/app/share/tessary/ and the name.
  fs::path path = executable.parent_path().parent_path() / "share" / "tessary" / name;
  return fs::exists(path, error) ? std::optional(std::move(path)) : std::nullopt;
}

}  // namespace tessary
