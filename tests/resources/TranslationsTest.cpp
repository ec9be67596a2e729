/*
 * Compares the translation table with the texts found by searching the sources with regular
 * expressions. The scan collects each English text and notes those without Chinese in the code;
 * the test then ticks them off against each language, so that both a missing and a leftover
 * translation fail.
 */
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <set>

#include "base/sizing/StreamQuality.h"
#include "base/text/ZorvLanguage.h"
#include "support/Paths.h"

namespace tessary {
namespace {

using Texts = std::map<std::string, std::string>;

/// English texts, by whether the code also has them in Chinese.
struct UsedTexts {
  std::set<std::string> all;
  std::set<std::string> withoutChinese;

  // Keeps withoutChinese a subset of all: such a text needs a translation in every language.
  void addEnglishOnly(const std::string& text) {
    all.insert(text);
    withoutChinese.insert(text);
  }
};

/// The text of string literals that follow each other.
std::string joined(const std::string& literals) {
  // Removes the outer quotes and the seams between literals, so "ab" "cd" becomes abcd.
  static const std::regex kSeams(R"(^"|"\s*"|"\s*$)");
  return std::regex_replace(literals, kSeams, "");
}

void forEachMatch(const std::string& source, const std::regex& pattern, const auto& visit) {
  std::for_each(std::sregex_iterator(source.begin(), source.end(), pattern), {}, visit);
}

void scanCalls(const std::string& source, UsedTexts& used) {
  static const std::string kLiterals = R"(((?:"[^"]*"\s*)+))";
  // The alternatives are tried in order, and the last one catches any call whose arguments are not
  // plain literals. Without it such a call would be passed over silently.
  static const std::regex kCall(R"(\b(?:QV\(\s*)" + kLiterals + R"(,\s*)" + kLiterals +
                                R"([,)]|ZorvText\(\s*)" + kLiterals + R"(\)|(?:QV|ZorvText)\(.*))");
  forEachMatch(source, kCall, [&](const std::smatch& call) {
    if (call[2].matched) {
      used.all.insert(joined(call[2]));
    } else if (call[3].matched) {
      used.addEnglishOnly(joined(call[3]));
    } else if (call.str().starts_with("ZorvText(label(")) {
      // This argument is computed, so the texts come from running label for each quality.
      for (const auto quality : allCases<StreamQuality>) {
        used.addEnglishOnly(std::string(label(quality)));
      }
    } else {
      ADD_FAILURE() << "cannot tell which text this uses: " << call.str();
    }
  });
}

UsedTexts scanSources() {
  const std::regex statusRule(R"re(\n    \{"[^"]+", "([^"]+)")re");
  UsedTexts used;
  for (const auto& file : std::filesystem::recursive_directory_iterator(sourcePath("src"))) {
    if (!file.is_regular_file()) continue;
    const std::string source = readFile(file);
    if (file.path().stem() == "ZorvLanguage") {
      // The texts here stand in table rows, as the second string of each, and not in calls.
      forEachMatch(source, statusRule, [&](const auto& rule) { used.addEnglishOnly(rule[1]); });
    } else if (source.find("QV(") != source.npos || source.find("ZorvText(") != source.npos) {
      scanCalls(source, used);
    }
  }
  return used;
}

TEST(Translations, EveryLanguageHasExactlyTheTextsThatTheCodeUses) {
  const UsedTexts used = scanSources();
  auto table = nlohmann::json::parse(readFile(sourcePath("resources/bundle/Translations.json")))
                   .get<std::map<std::string, Texts>>();
  for (const auto& [code, name] : ZorvLanguage::options) {
    if (code == "system" || code == "en") continue;
    Texts& texts = table[std::string(code)];
    // Chinese needs just the texts that the code does not already pair with a Chinese one.
    for (const std::string& english : code == "zh-Hans" ? used.withoutChinese : used.all) {
      const std::string text = texts[english];
      // Looking up a missing text inserts an empty one. Erasing it, like those found, leaves
      // exactly the unused texts for the check after the loop.
      texts.erase(english);
      EXPECT_NE(text, "") << code << " lacks \"" << english << '"';
      // Both texts must have a placeholder or neither.
      EXPECT_EQ(text.find("{}") == text.npos, english.find("{}") == english.npos) << text;
    }
    EXPECT_THAT(texts, testing::IsEmpty()) << code << " has texts that nothing uses";
  }
}

}  // namespace
}  // namespace tessary
