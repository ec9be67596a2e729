// Rounds of connecting, streaming and a random fault, after which the sender must hold no more than
// it did after the first. Usage: bench-soak [ROUNDS [SEED]]
// The table goes to standard error, as the sender's log goes to standard output.

#include <iostream>

#include "rig/Scorecard.h"
#include "soak/Soak.h"
#include "support/Sandbox.h"

namespace tessary {
namespace {

constexpr int kDefaultRounds = 200;
/// What the allocator may keep back without any of it being lost.
constexpr double kMemorySlackMegabytes = 8;

int runSoak(int rounds, std::uint32_t seed) {
  std::mt19937 random(seed);
  Soak soak(random);
  const std::string monitorsBefore = soak.monitors();
  Usage first;
  for (int round = 1; round <= rounds; ++round) {
    // The first round is the yardstick, so it has to be one that streams.
    const Soak::Fault& fault = Soak::kFaults[round == 1 ? 0 : random() % Soak::kFaults.size()];
    fmt::print(stderr, "round {} of {} (seed {}): {}\n", round, rounds, seed, fault.name);
    soak.playRound(fault);
    if (round == 1) first = soak.usage();
  }
  const Usage last = soak.usage();

  Scorecard card(stderr);
  const auto compare = [&](const char* figure, std::int64_t Usage::* count) {
    card.add(figure, std::to_string(last.*count), std::to_string(first.*count), "as after round 1",
             last.*count <= first.*count);
  };
  card.add("soak: rounds that ended as they should", std::to_string(rounds), "", "all", true);
  card.add("soak: resident memory", fmt::format("{:.1f} MB", last.residentMegabytes),
           fmt::format("{:.1f} MB", first.residentMegabytes), "as after round 1",
           last.residentMegabytes <= first.residentMegabytes + kMemorySlackMegabytes);
  compare("soak: descriptors", &Usage::descriptors);
  compare("soak: threads", &Usage::threads);
  const bool restored = soak.monitors() == monitorsBefore;
  card.add("soak: monitors, modes and screen size", restored ? "unchanged" : "changed", "",
           "unchanged", restored);
  return card.exitCode();
}

}  // namespace
}  // namespace tessary

int main(int argc, char** argv) {
  tessary::enterSandbox(argv);
  try {
    return tessary::runSoak(argc > 1 ? std::stoi(argv[1]) : tessary::kDefaultRounds,
                            argc > 2 ? std::stoul(argv[2]) : std::random_device()());
  } catch (const std::exception& error) {
    std::cerr << "bench-soak: " << error.what() << '\n';
    return EXIT_FAILURE;
  }
}
