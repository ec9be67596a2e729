/*
 * Frames a receiver's control message, delivers it on a fake connection and runs the manual
 * scheduler until nothing is due; also builds the hello's JSON text.
 */
#include "support/session/FakePlatform.h"

#include <fmt/core.h>

#include "base/wire/Framing.h"

namespace tessary {

void FakePlatform::say(FakeConnection& from, std::string_view message) {
  from.deliver(frame(asBytes(message)));
  scheduler.runUntilIdle();
}

std::string helloText(int pixelsWide, int pixelsHigh, std::string_view more) {
  return fmt::format(
      R"({{"type":"hello","device":"iPad","pixelsWide":{},"pixelsHigh":{},"scale":2{}}})",
      pixelsWide, pixelsHigh, more);
}

}  // namespace tessary
