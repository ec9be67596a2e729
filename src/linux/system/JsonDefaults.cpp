/*
 * Answers settings from a map in memory and mirrors them to a JSON file. The constructor loads the
 * file; set() and remove() then alter the map, note the key as unwritten and post write() to the
 * writer's thread. That merges the noted keys into a fresh reading of the file. One mutex guards
 * both maps, and write() lets go of it before it touches the file.
 */
#include "linux/system/JsonDefaults.h"

#include <fcntl.h>

#include "base/File.h"
#include "base/log/Log.h"
#include "base/wire/Json.h"

namespace tessary {

namespace fs = std::filesystem;

namespace {

using Value = UserDefaults::Value;

bool isText(const Json& json) { return json.is_string(); }
bool isInteger(const Json& json) { return json.is_number_integer() && jsonInteger(json); }

// Tests run from narrow to wide: 3 becomes an integer, 3.5 a double. An empty array has no element
// to fail the text test, so [] becomes Texts. Null and mixed arrays such as [1, "a"] end as
// monostate.
Value toValue(const Json& json) {
  if (json.is_boolean()) return json.get<bool>();
  if (isInteger(json)) return json.get<std::int64_t>();
  if (json.is_number()) return json.get<double>();
  if (isText(json)) return json.get<std::string>();
  const auto all = [&](auto test) { return std::all_of(json.begin(), json.end(), test); };
  if (json.is_array() && all(isText)) return json.get<UserDefaults::Texts>();
  if (json.is_array() && all(isInteger)) return json.get<UserDefaults::Integers>();
  if (json.is_object() && all(isText)) return json.get<UserDefaults::Dictionary>();
  return std::monostate();
}

struct ToJson {
  Json operator()(std::monostate) const { return nullptr; }
  Json operator()(const auto& value) const { return value; }
};

void keepAside(const fs::path& file) {
  fs::path aside = file.string() + ".unreadable";
  for (int number = 2; fs::exists(aside); ++number) {
    aside = fmt::format("{}.unreadable-{}", file.string(), number);
  }
  fs::rename(file, aside);
  Log::info("settings: {} is unreadable, kept as {}", file.string(), aside.filename().string());
}

}  // namespace

JsonDefaults::JsonDefaults(fs::path file) : file_(std::move(file)) {
  try {
    const Json stored = read().value_or(Json::object());
    for (const auto& item : stored.items()) values_[item.key()] = toValue(item.value());
  } catch (const std::system_error& error) {
    Log::info("settings: could not read {}: {}", file_.string(), error.code().message());
  }
}

JsonDefaults::~JsonDefaults() {
  // Gives changes that a failed write put back one more try; with none left, write() returns at
  // once.
  writer_.post([this] { write(); });
}

std::optional<Value> JsonDefaults::value(const std::string& key) const {
  const std::scoped_lock lock(mutex_);
  const auto found = values_.find(key);
  return found == values_.end() ? std::nullopt : std::optional(found->second);
}

std::vector<std::string> JsonDefaults::keys(const std::string& prefix) const {
  const std::scoped_lock lock(mutex_);
  return keysOf(values_, prefix);
}

void JsonDefaults::set(const std::string& key, Value value) { change(key, std::move(value)); }

void JsonDefaults::remove(const std::string& key) { change(key, std::nullopt); }

void JsonDefaults::change(const std::string& key, std::optional<Value> value) {
  const std::scoped_lock lock(mutex_);
  if (value) {
    values_[key] = *value;
  } else {
    values_.erase(key);
  }
  // Replaces an earlier unwritten change to this key, so only the latest one reaches the file. The
  // value is moved here, hence the copy into values_ comes first.
  unwritten_[key] = std::move(value);
  writer_.post([this] { write(); });
}

std::optional<Json> JsonDefaults::read() const {
  if (!fs::exists(file_)) return std::nullopt;
  auto stored = parseJsonObject(File(file_, O_RDONLY).readToEnd());
  if (!stored) keepAside(file_);
  return stored;
}

void JsonDefaults::write() {
  std::unique_lock lock(mutex_);
  if (unwritten_.empty()) return;
  Changes changes = std::exchange(unwritten_, {});
  // Copied under the lock, so that callers need not wait for the file work below.
  const Changes everything(values_.begin(), values_.end());
  lock.unlock();

  try {
    const std::optional<Json> stored = read();
    Json document = stored.value_or(Json::object());
    // With a = 1 and b = 3 in the file and a set to 5, only a is touched. Without a readable file
    // the whole map goes out, as the changes alone would lose the other keys.
    for (const auto& [key, value] : stored ? changes : everything) {
      if (value) {
        document[key] = std::visit(ToJson(), *value);
      } else {
        document.erase(key);
      }
    }
    // Invalid UTF-8 is replaced, because dump() would otherwise throw an exception that is not a
    // system_error and so not caught here.
    File::replace(file_,
                  asBytes(document.dump(2, ' ', false, Json::error_handler_t::replace) + '\n'));
  } catch (const std::system_error& error) {
    Log::info("settings: could not write {}: {}", file_.string(), error.code().message());
    // They go with the next write, unless they have been changed again.
    lock.lock();
    unwritten_.merge(changes);
  }
}

}  // namespace tessary
