#pragma once

class QWindow;

namespace tessary {

/// Asks the window manager to list a window in the task bar or not. It forgets the wish when the
/// window is hidden. Main thread.
void setListedInTaskBar(QWindow& window, bool isListed);

}  // namespace tessary
