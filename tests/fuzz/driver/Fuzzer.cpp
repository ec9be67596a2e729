// libFuzzer's entry points, for the target that TESSARY_FUZZ_TARGET names. See scripts/fuzz.

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "fuzz/targets/Targets.h"

namespace {

using namespace tessary::Fuzz;

const Target& chosenTarget() {
  const char* name = std::getenv("TESSARY_FUZZ_TARGET");
  const auto* target = std::ranges::find(kTargets, name ? name : "", &Target::name);
  if (target == kTargets.end()) throw std::invalid_argument("TESSARY_FUZZ_TARGET names no target");
  return *target;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Looked up once, at the first input; a wrong name throws there and ends the run at once.
  static const Target& target = chosenTarget();
  // A broken promise leaves as an exception that nothing here catches, so libFuzzer records the
  // input as a crash.
  target.play({data, size});
  return 0;
}
