/*
 * Writes each row as soon as it is added and keeps one flag for the exit code. The constructor
 * prints the heading, so a card should be made only when a table is wanted.
 */
#pragma once

#include <fmt/core.h>

#include <cstdio>
#include <string>

namespace tessary {

/// Prints a Markdown table, one row as each figure comes in, and remembers a missed target.
class Scorecard {
 public:
  explicit Scorecard(std::FILE* output = stdout) : output_(output) {
    row("figure", "measured", "reference", "target", "");
    const auto rule = [](std::size_t width) { return std::string(width, '-'); };
    // The dashes repeat the column widths in row(); change both together.
    row(rule(50), rule(16), rule(12), rule(20), rule(6));
  }

  void add(const std::string& figure, const std::string& measured, const std::string& reference,
           const std::string& target, bool isMet) {
    row(figure, measured, reference, target, isMet ? "met" : "MISSED");
    // One missed target is enough for a failing exit code, whatever follows.
    allMet_ = allMet_ && isMet;
  }
  int exitCode() const { return allMet_ ? EXIT_SUCCESS : EXIT_FAILURE; }

 private:
  void row(const auto&... cells) const {
    fmt::print(output_, "| {:50} | {:16} | {:12} | {:20} | {:6} |\n", cells...);
    std::fflush(output_);
  }

  std::FILE* output_;
  bool allMet_ = true;
};

}  // namespace tessary
