// Changes to single bytes almost always break a message's syntax, and then nothing behind the
// parser runs. So half of the mutations change whole lines and numbers instead.

#include <algorithm>
#include <array>
#include <random>
#include <string>

#include "platform/Bytes.h"

// libFuzzer's own mutation, which works on the bytes in place; the linker finds it there.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

using Random = std::minstd_rand;

// Limits and wrong types: values just past 16 and 32 bits, doubles near overflow and underflow,
// and JSON that is no number at all.
constexpr std::array kOddValues{
    "0",    "1",    "-1",   "0.001", "1e308",      "-1e308", "1e-320",
    "1e18", "null", "\"\"", "[]",    "2147483648", "65536",  "9223372036854775807"};

// Searches backwards from a random position, so longer lines are hit more often. In "ab\ncd"
// positions 0 and 1 give 0, and 2 to 5 give 3. After a final line break the result can be the end
// of the script.
std::size_t anyLineStart(const std::string& script, Random& random) {
  const std::size_t lineBreak = script.rfind('\n', random() % (script.size() + 1));
  return lineBreak == std::string::npos ? 0 : lineBreak + 1;
}

// The last line may lack its line break; the copy gets one, so that an inserted line never runs
// into the next.
std::string lineAt(const std::string& script, std::size_t start) {
  return script.substr(start, script.find('\n', start) - start) + '\n';
}

void copyLine(const std::string& from, std::string& to, Random& random) {
  // The line is copied before the insertion, so both parameters may be the same string.
  to.insert(anyLineStart(to, random), lineAt(from, anyLineStart(from, random)));
}

void removeLine(std::string& script, Random& random) {
  const std::size_t start = anyLineStart(script, random);
  // For a last line without a break the size is one too many, which erase cuts to what is left.
  script.erase(start, lineAt(script, start).size());
}

void replaceNumber(std::string& script, Random& random) {
  constexpr const char* kNumerals = "0123456789.";
  const std::size_t numeral = script.find_first_of(kNumerals, random() % (script.size() + 1));
  if (numeral == std::string::npos) return;
  // The hit may be in the middle of a number, so this goes back to its start. In "x=-12.5" a hit
  // on the 2 replaces "12.5" and leaves the minus sign.
  const std::size_t start = script.find_last_not_of(kNumerals, numeral) + 1;
  // The other half are random numbers below a random power of two, from 2 to 65536, which favours
  // small ones.
  const std::string value = random() % 2 == 0 ? kOddValues[random() % kOddValues.size()]
                                              : std::to_string(random() % (2U << random() % 16));
  script.replace(start, script.find_first_not_of(kNumerals, start) - start, value);
}

std::size_t store(std::string_view script, std::uint8_t* data, std::size_t maxSize) {
  return std::ranges::copy(script.substr(0, maxSize), data).out - data;
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned seed) {
  Random random(seed);
  if (random() % 2 == 0) return LLVMFuzzerMutate(data, size, maxSize);
  // Works on a copy, since a script may outgrow the buffer before store() cuts it to the allowed
  // size.
  std::string script(tessary::asText({data, size}));
  switch (random() % 6) {
    case 0:
      copyLine(script, script, random);
      break;
    case 1:
      removeLine(script, random);
      break;
    // Four of the six cases land here, so numbers change more often than lines.
    default:
      replaceNumber(script, random);
  }
  return store(script, data, maxSize);
}

extern "C" std::size_t LLVMFuzzerCustomCrossOver(const std::uint8_t* first, std::size_t firstSize,
                                                 const std::uint8_t* second, std::size_t secondSize,
                                                 std::uint8_t* data, std::size_t maxSize,
                                                 unsigned seed) {
  Random random(seed);
  std::string script(tessary::asText({first, firstSize}));
  // The child is the first script with one line of the second inserted at a line start.
  copyLine(std::string(tessary::asText({second, secondSize})), script, random);
  return store(script, data, maxSize);
}
