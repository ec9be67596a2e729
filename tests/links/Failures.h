/*
 * Turns the std::exception that a call or a task throws into text for tests to compare, or "no
 * failure" without one.
 */
#pragma once

#include <string>

#include "support/Schedulers.h"

namespace tessary {

/// The description of what `function` throws.
inline std::string failureOf(const std::function<void()>& function) {
  try {
    function();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "no failure";
}

template <class T>
std::string failureOf(const Running<T>& task) {
  return failureOf([&] { task.get(); });
}

}  // namespace tessary
