#include "linux/system/AutostartEntry.h"

#include <fmt/core.h>

#include <fstream>

#include "base/File.h"
#include "base/text/Encoding.h"

namespace tessary {

namespace {

/// One argument of an Exec key. It is unescaped twice: as a value, and then as an argument.
std::string execArgument(std::string text) {
  constexpr std::pair<std::string_view, std::string_view> kEscapes[] = {
      {"\\", R"(\\\\)"}, {"\"", R"(\\")"}, {"`", R"(\\`)"}, {"$", R"(\\$)"},
      {"%", "%%"},       {"\n", R"(\n)"},  {"\r", R"(\r)"}, {"\t", R"(\t)"},
  };
  for (const auto& [plain, escaped] : kEscapes) text = replacingAll(text, plain, escaped);
  return '"' + text + '"';
}

}  // namespace

AutostartEntry::AutostartEntry(const std::filesystem::path& configHome,
                               std::filesystem::path program)
    : file_(configHome / "autostart" / "tessary.desktop"), program_(std::move(program)) {}

bool AutostartEntry::isEnabled() const {
  std::ifstream entry(file_);
  if (!entry) return false;
  // A desktop's own settings switch an entry off without removing it.
  for (std::string line; std::getline(entry, line);) {
    if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false") return false;
  }
  return true;
}

void AutostartEntry::setEnabled(bool enabled) {
  const std::string entry =
      fmt::format("[Desktop Entry]\nType=Application\nName=Tessary\nIcon=tessary\nExec={}\n",
                  execArgument(program_));
  try {
    if (enabled) {
      File::replace(file_, asBytes(entry));
    } else {
      std::filesystem::remove(file_);
    }
  } catch (const std::system_error& error) {
    throw std::system_error(error.code(), file_);
  }
}

}  // namespace tessary
