#include "base/log/LogSnapshot.h"

#include <fmt/chrono.h>

#include "base/text/Encoding.h"

namespace tessary::LogSnapshot {

namespace {

std::tm localTime(WallTime time) {
  return fmt::localtime(std::chrono::system_clock::to_time_t(time));
}

std::string timestamp(WallTime time) {
  const std::tm local = localTime(time);
  std::string zone = fmt::format("{:%z}", local).insert(3, ":");
  if (zone == "+00:00") zone = "Z";
  return fmt::format("{:%Y-%m-%d %H:%M:%S} {}", local, zone);
}

}  // namespace

std::string compose(const Context& context, WallTime generatedAt, ByteView log,
                    std::int64_t limit) {
  const ByteView kept = tail(log, limit);
  std::string text = header(context, generatedAt);
  if (kept.size() < log.size()) {
    text += fmt::format("(older entries dropped, keeping the newest {} KB)\n",
                        (kept.size() + 1023) / 1024);
  }
  text += '\n';
  text += kept.empty() ? "(no entries yet)" : repairedUtf8(asText(kept));
  if (!text.ends_with('\n')) text += '\n';
  return text;
}

std::string header(const Context& context, WallTime generatedAt) {
  return fmt::format(
      "Brightweave diagnostics\nGenerated: {}\nApp: {} ({})\nDevice: {}, iOS {}\nName: {}\n",
      timestamp(generatedAt), context.appVersion, context.appBuild, context.model,
      context.systemVersion, context.deviceName);
}

ByteView tail(ByteView log, std::int64_t limit) {
  if (limit < 1) return {};
  if (std::ssize(log) <= limit) return log;
  const ByteView newest = log.last(limit);
  const std::size_t lineEnd = asText(newest).find('\n');
  return lineEnd == std::string_view::npos ? newest : newest.subspan(lineEnd + 1);
}

std::string fileName(std::string_view deviceName, WallTime date) {
  std::string name = "Brightweave-";
  for (const std::string_view character : characters(deviceName)) {
    if (isLetterOrNumber(character)) {
      name += character;
    } else if (!name.ends_with('-')) {
      name += '-';
    }
  }
  if (!name.ends_with('-')) name += '-';
  return name + fmt::format("{:%Y%m%d-%H%M}.txt", localTime(date));
}

}  // namespace tessary::LogSnapshot
