/*
 * Plays the stored seeds of each fuzz target as an ordinary test, so a saved finding is checked
 * again without a fuzzer.
 */
#include <gtest/gtest.h>

#include "fuzz/targets/Targets.h"
#include "support/Paths.h"

namespace tessary::Fuzz {
namespace {

class Corpus : public testing::TestWithParam<Target> {};

TEST_P(Corpus, BreaksNoPromise) {
  const auto& [name, play] = GetParam();
  // Throws if the directory is missing, so a target without one fails.
  for (const auto& seed :
       std::filesystem::directory_iterator(sourcePath("tests/fuzz/corpus") / name)) {
    EXPECT_NO_THROW(play(asBytes(readFile(seed)))) << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Replay, Corpus, testing::ValuesIn(kTargets),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace tessary::Fuzz
