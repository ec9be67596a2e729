#pragma once

#include <fmt/core.h>

#include <filesystem>
#include <functional>
#include <string_view>

#include "platform/Host.h"
#include "platform/Queue.h"
#include "platform/Workspace.h"

namespace tessary::Log {

/// Writes one line and returns at once. Control characters are escaped, so a peer's text may be
/// passed as it came. Any thread.
void info(std::string_view message);

template <class First, class... Rest>
void info(fmt::format_string<First, Rest...> format, First&& first, Rest&&... rest) {
  info(fmt::format(format, std::forward<First>(first), std::forward<Rest>(rest)...));
}

/// Also hands every message to `observer`, on the thread that logs it, while other threads log on.
/// Replaces an earlier one, and returns once every call of that one has returned.
void setObserver(std::function<void(std::string_view)> observer);

/// From now on lines also go to the rotating file in the user's library folder. Without this call
/// they only go to standard output.
void openFile(const Host& host);
/// Waits until every line so far is in the file.
void flush();
/// Shows the log's files in the file viewer, or their folder when there are none.
void revealInFinder(Workspace& workspace, QueuePtr mainQueue);

std::filesystem::path directory(const std::filesystem::path& libraryFolder,
                                std::string_view bundleName);

}  // namespace tessary::Log
