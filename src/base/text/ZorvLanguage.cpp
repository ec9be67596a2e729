/*
 * Holds the chosen interface language and finds texts for it. attach() connects the user defaults
 * and the host, restores the choice and reads the translation table. code() turns the choice into
 * a language, translation() looks up the English text under it, and text() falls back to the
 * Chinese passed by its caller or to the English. The free functions at the end work on the one
 * shared instance.
 */
#include "base/text/ZorvLanguage.h"

#include <fcntl.h>

#include "base/File.h"
#include "base/text/Encoding.h"
#include "base/wire/Json.h"

namespace tessary {

namespace {

constexpr const char* kSelectionKey = "zorvLanguage";
constexpr const char* kSystem = "system";
constexpr const char* kEnglish = "en";
constexpr const char* kSimplifiedChinese = "zh-Hans";
constexpr const char* kTraditionalChinese = "zh-Hant";

struct StatusRule {
  std::string_view prefix;
  std::string_view text;
  bool keepsDetail = false;
};

/// The first match counts.
constexpr StatusRule kStatusRules[] = {
    {"Extending to", "Extend", true},
    {"Mirroring to", "Mirror", true},
    {"Connected to", "Preparing your display…"},
    {"Device found", "Open Tessary on this device"},
    {"Waiting for a USB", "Connect with a cable"},
    {"Waiting for", "Ready when you are"},
    {"Connection lost", "Connection lost. Select this device on your Mac to reconnect."},
};

bool isOption(std::string_view code) {
  return std::ranges::count(ZorvLanguage::options, code, &ZorvLanguage::Option::code) > 0;
}

// An unknown code counts as "system", so a stale entry in the defaults cannot select a language.
std::string orSystem(std::string code) { return isOption(code) ? std::move(code) : kSystem; }

/// What stands in the parentheses that end a status, ready to be appended.
std::string detailOf(std::string_view status) {
  const std::size_t open = status.rfind('(');
  if (open == std::string_view::npos || !status.ends_with(')')) return "";
  // "Extending to Desk (USB)" gives " · USB".
  return " · " + std::string(status.substr(open + 1, status.size() - open - 2));
}

}  // namespace

ZorvLanguage& ZorvLanguage::shared() {
  static ZorvLanguage instance;
  return instance;
}

std::string ZorvLanguage::supportedCode(std::string_view identifier) {
  const std::string tag = lowercased(replacingAll(identifier, "_", "-"));
  if (tag.starts_with("zh")) {
    // "zh_HK" becomes "zh-hk" and counts as traditional; "zh-Hans-TW" matches none of these and
    // counts as simplified.
    const bool isTraditional = tag.find("hant") != std::string::npos || tag.starts_with("zh-tw") ||
                               tag.starts_with("zh-hk") || tag.starts_with("zh-mo");
    return isTraditional ? kTraditionalChinese : kSimplifiedChinese;
  }
  const std::size_t start = std::min(tag.find_first_not_of('-'), tag.size());
  const std::string language = tag.substr(start, tag.find('-', start) - start);
  // "system" is a choice and not a language, so code() must not get it back from here.
  return language != kSystem && isOption(language) ? language : kEnglish;
}

void ZorvLanguage::attach(UserDefaults& defaults, const Host& host) {
  // Only pointers are kept, so both objects must live until detach() or another attach().
  defaults_ = &defaults;
  host_ = &host;
  selection_ = orSystem(defaults.text(kSelectionKey).value_or(kSystem));
  translations_ = readTable(host);
  // Comes last, so that listeners find the new choice and table in place.
  changed_.notify();
}

void ZorvLanguage::detach() {
  defaults_ = nullptr;
  host_ = nullptr;
  selection_ = kSystem;
  translations_.clear();
}

void ZorvLanguage::setSelection(std::string selection) {
  selection_ = orSystem(std::move(selection));
  if (defaults_) defaults_->set(kSelectionKey, selection_);
  changed_.notify();
}

std::string ZorvLanguage::code() const {
  if (selection_ != kSystem) return selection_;
  const auto preferred = host_ ? host_->preferredLanguages() : std::vector<std::string>();
  // Only the first preference counts: when it is not among the options, English is used even if
  // the second one is.
  return preferred.empty() ? kEnglish : supportedCode(preferred.front());
}

std::string ZorvLanguage::brandName() const {
  const std::string current = code();
  if (current == kSimplifiedChinese) return "特萨屏";
  if (current == kTraditionalChinese) return "特薩屏";
  return "Tessary";
}

std::string ZorvLanguage::text(std::string_view english,
                               std::optional<std::string_view> chinese) const {
  if (auto translated = translation(english)) return std::move(*translated);
  // `chinese` serves simplified Chinese only; traditional Chinese without a table entry gets the
  // English.
  return std::string(code() == kSimplifiedChinese ? chinese.value_or(english) : english);
}

std::optional<std::string> ZorvLanguage::translation(std::string_view english) const {
  const auto language = translations_.find(code());
  if (language == translations_.end()) return std::nullopt;
  const auto found = language->second.find(english);
  return found == language->second.end() ? std::nullopt : std::optional(found->second);
}

ZorvLanguage::Table ZorvLanguage::readTable(const Host& host) {
  const auto path = host.resource("Translations.json");
  if (!path) return {};
  try {
    const auto json = parseJsonObject(File(*path, O_RDONLY).readToEnd());
    return json ? json->get<Table>() : Table();
  } catch (const std::exception&) {
    // A missing or broken table is no error: without entries, text() uses its fallbacks.
    return {};
  }
}

std::string QV(std::string_view chinese, std::string_view english) {
  return ZorvLanguage::shared().text(english, chinese);
}

std::string QV(std::string_view chinese, std::string_view english, std::string_view value) {
  // The table is asked for the finished sentence first, so "{} left" with "1" can have its own
  // wording for "1 left"; otherwise the template is translated and the value put in.
  const auto whole = ZorvLanguage::shared().translation(replacingAll(english, "{}", value));
  return whole ? *whole : replacingAll(QV(chinese, english), "{}", value);
}

std::string ZorvText(std::string_view english) { return ZorvLanguage::shared().text(english); }

std::string ZorvSessionStatus(std::string_view status) {
  // The order of the rules matters: "Waiting for" also matches the USB status and would hide its
  // rule if it came first.
  for (const StatusRule& rule : kStatusRules) {
    if (status.starts_with(rule.prefix)) {
      return ZorvText(rule.text) + (rule.keepsDetail ? detailOf(status) : "");
    }
  }
  return replacingAll(status, "Brightweave", "Tessary");
}

}  // namespace tessary
