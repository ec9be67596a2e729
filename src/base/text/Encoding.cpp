/*
 * Converts bytes to base64 and hexadecimal and back, and trims, splits, repairs or escapes UTF-8
 * text. The functions that depend on code points share takeCodePoint(), which cuts one off the
 * front of the view and reports an invalid sequence as U+FFFD together with its original bytes. It
 * takes at least one byte, so their loops end on broken input too. Results made of string_view
 * point into the caller's text and must not outlive it.
 */
#include "base/text/Encoding.h"

#include <fmt/format.h>
#include <utf8proc.h>

#include <algorithm>
#include <charconv>

namespace tessary {

namespace {

constexpr std::string_view kBase64Digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::int32_t kReplacementCharacter = 0xFFFD;

struct CodePoint {
  std::string_view text;
  std::int32_t value;
  bool isValid;
};

/// An invalid sequence is taken with the continuation bytes that its first byte announces.
CodePoint takeCodePoint(std::string_view& text) {
  const ByteView bytes = asBytes(text);
  std::int32_t value = 0;
  const auto length = utf8proc_iterate(bytes.data(), std::ssize(bytes), &value);
  std::size_t taken = std::max<utf8proc_ssize_t>(length, 1);
  if (length < 1) {
    // The bytes E2 82 before an "A" announce three but are taken as two, so the "A" survives as
    // the next code point.
    const std::size_t announced = std::min<std::size_t>(utf8proc_utf8class[bytes[0]], bytes.size());
    while (taken < announced && (bytes[taken] & 0xC0) == 0x80) ++taken;
  }
  const CodePoint point{text.substr(0, taken), length > 0 ? value : kReplacementCharacter,
                        length > 0};
  text.remove_prefix(taken);
  return point;
}

std::string shiftingLetters(std::string_view text, char from, char to) {
  std::string result(text);
  for (char& letter : result) {
    if (letter >= from && letter < from + 26) letter = static_cast<char>(letter - from + to);
  }
  return result;
}

}  // namespace

std::string encodeBase64(ByteView bytes) {
  std::string text;
  std::uint32_t bits = 0;
  int count = 0;
  for (const std::uint8_t byte : bytes) {
    bits = bits << 8 | byte;
    // Bits already written stay in the upper part and are masked off; only the low `count` bits
    // are pending.
    for (count += 8; count >= 6; count -= 6) text += kBase64Digits[bits >> (count - 6) & 0x3F];
  }
  // The byte 0x4D writes 19, "T", and leaves the bits 01; shifted to 010000 they give 16, "Q", and
  // the padding makes "TQ==".
  if (count > 0) text += kBase64Digits[bits << (6 - count) & 0x3F];
  while (text.size() % 4 != 0) text += '=';
  return text;
}

std::optional<Bytes> decodeBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  for (int padding = 0; padding < 2 && text.ends_with('='); ++padding) text.remove_suffix(1);
  Bytes bytes;
  std::uint32_t bits = 0;
  int count = 0;
  for (const char digit : text) {
    const std::size_t value = kBase64Digits.find(digit);
    if (value == std::string_view::npos) return std::nullopt;
    bits = bits << 6 | static_cast<std::uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push_back(static_cast<std::uint8_t>(bits >> count));
    }
  }
  return bytes;
}

std::string encodeHex(ByteView bytes) { return fmt::format("{:02x}", fmt::join(bytes, "")); }

std::optional<Bytes> decodeHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  Bytes bytes(text.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char* pair = &text[2 * i];
    // Both digits must be consumed: "4g" stops after one and is refused.
    if (std::from_chars(pair, pair + 2, bytes[i], 16).ptr != pair + 2) return std::nullopt;
  }
  return bytes;
}

bool isUuid(std::string_view text) {
  constexpr std::string_view kShape = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
  // Texts of another length compare unequal. The unsigned char keeps isxdigit() defined for bytes
  // above 0x7F.
  return std::ranges::equal(text, kShape, [](unsigned char character, char shape) {
    return shape == '-' ? character == '-' : std::isxdigit(character) != 0;
  });
}

std::string lowercased(std::string_view text) { return shiftingLetters(text, 'A', 'a'); }
std::string uppercased(std::string_view text) { return shiftingLetters(text, 'a', 'A'); }

std::string_view trimmed(std::string_view text) {
  std::string_view kept;
  while (!text.empty()) {
    const CodePoint point = takeCodePoint(text);
    // Tab to carriage return are control characters, not of category Z, so they need their own
    // test.
    const bool isSpace = (point.value >= '\t' && point.value <= '\r') ||
                         *utf8proc_category_string(point.value) == 'Z';
    // The view starts at the first code point that is not a space and is stretched to the end of
    // the latest one, so inner spaces stay and an all-space text yields an empty view.
    if (!isSpace) kept = {(kept.empty() ? point.text : kept).begin(), point.text.end()};
  }
  return kept;
}

std::string replacingAll(std::string_view text, std::string_view old,
                         std::string_view replacement) {
  std::string result;
  // An empty `old` would be found at 0 forever. The search goes on behind the match, so a
  // replacement that contains `old` is not replaced again.
  for (auto at = text.find(old); !old.empty() && at != std::string_view::npos;
       at = text.find(old)) {
    result.append(text.substr(0, at)).append(replacement);
    text.remove_prefix(at + old.size());
  }
  return result.append(text);
}

std::string formatDouble(double value) {
  std::string text = fmt::format("{}", value);
  // 3 becomes "3.0", while "1e+20", "inf" and "nan" contain a letter and stay as they are.
  if (text.find_first_not_of("-0123456789") == std::string::npos) text += ".0";
  return text;
}

std::vector<std::string_view> characters(std::string_view text) {
  std::vector<std::string_view> result;
  std::int32_t previous = 0;
  std::int32_t state = 0;
  while (!text.empty()) {
    const CodePoint point = takeCodePoint(text);
    // The state carries context from pair to pair, which lets the second half of a flag join the
    // first while a third such half starts a new character.
    if (result.empty() || utf8proc_grapheme_break_stateful(previous, point.value, &state)) {
      result.push_back(point.text);
    } else {
      result.back() = {result.back().begin(), point.text.end()};
    }
    previous = point.value;
  }
  return result;
}

std::string firstCharacters(std::string_view text, std::size_t count) {
  const auto all = characters(text);
  return {text.begin(), count < all.size() ? all[count].begin() : text.end()};
}

bool isLetterOrNumber(std::string_view character) {
  if (character.empty()) return false;
  const char category = *utf8proc_category_string(takeCodePoint(character).value);
  return category == 'L' || category == 'N';
}

std::string repairedUtf8(std::string_view text) {
  std::string result;
  while (!text.empty()) {
    const CodePoint point = takeCodePoint(text);
    result += point.isValid ? point.text : "\uFFFD";
  }
  return result;
}

std::string escapingControlCharacters(std::string_view text) {
  std::string result;
  while (!text.empty()) {
    const CodePoint point = takeCodePoint(text);
    const auto category = utf8proc_category(point.value);
    const bool isControl = category == UTF8PROC_CATEGORY_CC || category == UTF8PROC_CATEGORY_ZL ||
                           category == UTF8PROC_CATEGORY_ZP;
    if (!point.isValid || (isControl && point.text.size() == 1)) {
      result += fmt::format("\\x{:02x}", fmt::join(asBytes(point.text), "\\x"));
    } else if (isControl) {
      result += fmt::format("\\u{:04x}", point.value);
    } else {
      result += point.text;
    }
  }
  return result;
}

}  // namespace tessary
