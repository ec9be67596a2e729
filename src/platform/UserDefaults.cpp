/*
 * Reads settings leniently and lists keys by prefix, using the virtual `value` for lookups and
 * leaving storage to the implementation.
 */
#include "platform/UserDefaults.h"

namespace tessary {

bool UserDefaults::flag(const std::string& key, bool whenAbsent) const {
  const auto stored = value(key);
  if (!stored) return whenAbsent;
  if (const auto* boolean = std::get_if<bool>(&*stored)) return *boolean;
  if (const auto* integer = std::get_if<std::int64_t>(&*stored)) return *integer != 0;
  if (const auto* number = std::get_if<double>(&*stored)) return *number != 0;
  const auto* word = std::get_if<std::string>(&*stored);
  // Any other word or shape gives false and not `whenAbsent`: a stored "yes" is false even when
  // the default is true.
  return word && (*word == "true" || *word == "YES" || *word == "1");
}

std::optional<std::string> UserDefaults::text(const std::string& key) const {
  if (const auto integer = get<std::int64_t>(key)) return std::to_string(*integer);
  return get<std::string>(key);
}

std::vector<std::string> UserDefaults::keysOf(const std::map<std::string, Value>& values,
                                              const std::string& prefix) {
  std::vector<std::string> found;
  // The map is sorted, so the matches form one run that starts here.
  for (auto item = values.lower_bound(prefix);
       item != values.end() && item->first.starts_with(prefix); ++item) {
    found.push_back(item->first);
  }
  return found;
}

}  // namespace tessary
