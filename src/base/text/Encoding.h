#pragma once

#include <optional>
#include <string>

#include "platform/Bytes.h"

namespace tessary {

std::string encodeBase64(ByteView bytes);
/// None unless `text` is padded base64 with nothing else in it.
std::optional<Bytes> decodeBase64(std::string_view text);

/// In lower case.
std::string encodeHex(ByteView bytes);
/// Takes either case.
std::optional<Bytes> decodeHex(std::string_view text);

/// 8-4-4-4-12 hexadecimal digits of either case.
bool isUuid(std::string_view text);

// These change ASCII letters only, whatever the locale.
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);

/// Without white space and line breaks at either end.
std::string_view trimmed(std::string_view text);
std::string replacingAll(std::string_view text, std::string_view old, std::string_view replacement);

/// The shortest text that reads back as `value`, a whole number with ".0".
std::string formatDouble(double value);

/// The characters of UTF-8 text as a reader counts them: an accent or a flag is not cut apart.
std::vector<std::string_view> characters(std::string_view text);
std::string firstCharacters(std::string_view text, std::size_t count);
/// In any script.
bool isLetterOrNumber(std::string_view character);

/// With U+FFFD for every invalid sequence.
std::string repairedUtf8(std::string_view text);
/// Spells out whatever could end a line or drive a terminal, and invalid bytes: "\x1b", "\u2028".
std::string escapingControlCharacters(std::string_view text);

}  // namespace tessary
