#pragma once

#include "display/LiveDisplays.h"
#include "display/VirtualDisplay.h"

namespace tessary {

/// Runs `make` on the main thread. When the new display comes up with the unit number of another
/// session's, every display from that number on is released, this one is made again, and the
/// others are rebuilt in their old order. Null when `make` gives null.
Task<std::shared_ptr<VirtualDisplay>> makeAvoidingUnitClash(
    LiveDisplays& live, Displays& displays, QueuePtr mainQueue,
    std::function<std::shared_ptr<VirtualDisplay>()> make);

}  // namespace tessary
