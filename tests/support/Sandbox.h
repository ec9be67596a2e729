#pragma once

namespace tessary {

/// Starts this program again under scripts/sandbox, unless it already runs there.
void enterSandbox(char** argv);

}  // namespace tessary
