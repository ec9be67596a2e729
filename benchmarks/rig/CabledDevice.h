#pragma once

#include "support/Process.h"

namespace tessary {

/// Starts a simulated iPad that fills its X display, and waits until it answers at `socket`.
std::unique_ptr<Process> startCabledDevice(const std::string& socket, const std::string& name,
                                           int width, int height, const Environment& display);

}  // namespace tessary
