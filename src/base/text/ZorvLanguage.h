#pragma once

#include <array>

#include "platform/Host.h"
#include "platform/Published.h"
#include "platform/UserDefaults.h"

namespace tessary {

/// The language of the user interface and its translation table. Main thread.
class ZorvLanguage {
 public:
  struct Option {
    std::string_view code;
    /// In the language itself; empty for "system".
    std::string_view name;
  };

  /// In menu order.
  static constexpr auto options = std::to_array<Option>({
      {"system", ""},
      {"zh-Hans", "简体中文"},
      {"zh-Hant", "繁體中文"},
      {"en", "English"},
      {"ja", "日本語"},
      {"ko", "한국어"},
      {"fr", "Français"},
      {"de", "Deutsch"},
      {"es", "Español"},
      {"pt", "Português"},
      {"it", "Italiano"},
      {"ru", "Русский"},
      {"ar", "العربية"},
      {"hi", "हिन्दी"},
      {"id", "Bahasa Indonesia"},
  });

  /// English until it is attached.
  static ZorvLanguage& shared();
  /// The option for a system language such as "zh_HK" or "pt-BR"; English when there is none.
  static std::string supportedCode(std::string_view identifier);

  /// Reads the stored selection and the table. Both services are used until detach().
  void attach(UserDefaults& defaults, const Host& host);
  void detach();

  /// An option's code.
  const std::string& selection() const { return selection_; }
  void setSelection(std::string selection);
  void systemLocaleChanged() { changed_.notify(); }
  /// Told whenever code() may have changed.
  Subscription observe(std::function<void()> observer) const {
    return changed_.observe(std::move(observer));
  }

  /// The language in effect, never "system".
  std::string code() const;
  std::string brandName() const;
  std::string text(std::string_view english, std::optional<std::string_view> chinese = {}) const;
  /// What the table holds for the language in effect.
  std::optional<std::string> translation(std::string_view english) const;

 private:
  using Texts = std::map<std::string, std::string, std::less<>>;
  using Table = std::map<std::string, Texts>;

  static Table readTable(const Host& host);

  UserDefaults* defaults_ = nullptr;
  const Host* host_ = nullptr;
  std::string selection_{options.front().code};
  Table translations_;
  ChangeSignal changed_;
};

/// A text of the user interface in the current language, given in Simplified Chinese and English.
std::string QV(std::string_view chinese, std::string_view english);
/// The same with `value` in place of "{}". The table's entry for the whole English text counts
/// first, and then its entry for the text with "{}".
std::string QV(std::string_view chinese, std::string_view english, std::string_view value);
/// A text given in English only.
std::string ZorvText(std::string_view english);
/// What a session's row shows for the session's English status.
std::string ZorvSessionStatus(std::string_view status);

}  // namespace tessary
