/*
 * Turns arbitrary bytes into messages, commands and waits, one line at a time, and lets the
 * scheduler finish due work between them. No input is a syntax error: odd escapes, unknown
 * commands and bad numbers have a defined meaning, so the fuzzer wastes no run.
 */
#include "fuzz/targets/Script.h"

#include <charconv>

namespace tessary::Fuzz {

namespace {

/// Removes the text up to the first `separator` from `text`, and that separator too.
std::string_view takeUpTo(char separator, std::string_view& text) {
  const std::string_view taken = text.substr(0, text.find(separator));
  // Without a separator everything is taken, and the minimum keeps the removal within the text.
  text.remove_prefix(std::min(taken.size() + 1, text.size()));
  return taken;
}

std::string unescaped(std::string_view text) {
  std::string bytes(takeUpTo('%', text));
  while (!text.empty()) {
    std::uint8_t value = '%';
    const char* end = text.data() + std::min<std::size_t>(2, text.size());
    // Reads at most two hex digits. If none follow, the value stays '%' and nothing is consumed,
    // so "%zz" remains "%zz"; "%5x" gives byte 5 and then "x".
    text.remove_prefix(std::from_chars(text.data(), end, value, 16).ptr - text.data());
    bytes += static_cast<char>(value);
    bytes += takeUpTo('%', text);
  }
  return bytes;
}

}  // namespace

Script::Script(ManualScheduler& scheduler, Command onMessage, Commands commands)
    : scheduler_(scheduler), onMessage_(std::move(onMessage)), commands_(std::move(commands)) {}

void Script::play(ByteView input) {
  scheduler_.runUntilIdle();
  for (std::string_view rest = asText(input); !rest.empty();) playLine(takeUpTo('\n', rest));
}

void Script::playLine(std::string_view line) {
  if (line.empty() || line.starts_with('#')) return;
  if (!line.starts_with('!')) {
    onMessage_(unescaped(line));
  } else if (const auto name = takeUpTo(' ', line).substr(1); name == "wait") {
    wait(std::string(line));
  } else if (const auto command = commands_.find(name); command != commands_.end()) {
    command->second(unescaped(line));
  }
  // Runs after an unknown command too, but not after remarks and empty lines.
  scheduler_.runUntilIdle();
}

void Script::wait(const std::string& milliseconds) {
  // The waits of a script share one budget of 90 seconds: two of 60000 pass 60 and then 30
  // seconds.
  const Duration duration = std::min<Duration>(leadingNumber(milliseconds) * 1ms, timeLeft_);
  timeLeft_ -= duration;
  scheduler_.advance(duration);
}

std::uint16_t leadingNumber(std::string_view text) {
  std::uint16_t number = 0;
  // Leaves 0 in place on failure, which includes overflow: "12ab" gives 12, "70000" gives 0.
  std::from_chars(text.data(), text.data() + text.size(), number);
  return number;
}

void require(bool holds, const char* promise) {
  if (!holds) throw std::logic_error(promise);
}

}  // namespace tessary::Fuzz
