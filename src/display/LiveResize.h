#pragma once

#include "display/ExtendedDesktop.h"

namespace tessary {

/// Gives the session's display the canvas that `hello` calls for and starts capture again, at the
/// old size when the system will not have the new one. The display keeps its identity, its place
/// and its windows. False when it has to be built anew instead. Runs on the session queue.
Task<bool> resizeExistingDisplay(ExtendedDesktop& desktop, PhoneInfo hello);

}  // namespace tessary
