#pragma once

#include <fmt/core.h>

#include <functional>
#include <string_view>

namespace tessary::Log {

/// Writes one line and returns at once. Any thread.
void info(std::string_view message);

template <class First, class... Rest>
void info(fmt::format_string<First, Rest...> format, First&& first, Rest&&... rest) {
  info(fmt::format(format, std::forward<First>(first), std::forward<Rest>(rest)...));
}

/// Also hands every message to `observer`, on the thread that logs it. Replaces an earlier one.
void setObserver(std::function<void(std::string_view)> observer);

}  // namespace tessary::Log
