#include "base/log/Log.h"

#include <cstdio>
#include <mutex>

namespace tessary::Log {

namespace {
std::mutex mutex;
std::function<void(std::string_view)> currentObserver;
}  // namespace

void info(std::string_view message) {
  const std::scoped_lock lock(mutex);
  fmt::print("{}\n", message);
  std::fflush(stdout);
  if (currentObserver) currentObserver(message);
}

void setObserver(std::function<void(std::string_view)> observer) {
  const std::scoped_lock lock(mutex);
  currentObserver = std::move(observer);
}

}  // namespace tessary::Log
