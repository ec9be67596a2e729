#pragma once

#include "platform/Await.h"
#include "platform/Timer.h"

namespace tessary {

/// Runs `task`, cancels it once `limit` has passed, and then throws `error` in its place.
template <class T, class Error>
Task<T> withTimeLimit(Duration limit, Error error, Task<T> task) {
  const TaskContext context = co_await CurrentContext();
  const std::stop_source source;
  const Job stop = [source] { source.request_stop(); };
  const std::stop_callback passOn(context.stop, stop);
  const Timer timer = Timer::after(context.queue, limit, stop);
  try {
    co_return co_await detail::runIn({context.queue, source.get_token()}, std::move(task));
  } catch (const CancellationError&) {
    if (context.stop.stop_requested() || !source.stop_requested()) throw;
  }
  throw std::move(error);
}

}  // namespace tessary
