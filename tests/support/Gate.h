#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace tessary {

/// Holds a stand-in's calls, as a system service does while it asks its user something, until the
/// test lets them through. A call on the thread that made the gate fails the test instead of
/// hanging it: on the manual clock, that thread runs the window and every session.
class Gate {
 public:
  ~Gate() { open(); }

  void close() {
    const std::scoped_lock lock(mutex_);
    closed_ = true;
  }
  void open() {
    const std::scoped_lock lock(mutex_);
    closed_ = false;
    opened_.notify_all();
  }
  /// Calls that wait in pass().
  int waiting() const {
    const std::scoped_lock lock(mutex_);
    return waiting_;
  }

  /// Returns once the gate is open. False when the call would have held the test's thread.
  [[nodiscard]] bool pass() {
    std::unique_lock lock(mutex_);
    if (closed_ && std::this_thread::get_id() == owner_) {
      ADD_FAILURE() << "a call that waits for the user holds the window or a session";
      return false;
    }
    ++waiting_;
    opened_.wait(lock, [this] { return !closed_; });
    --waiting_;
    return true;
  }

 private:
  const std::thread::id owner_ = std::this_thread::get_id();
  mutable std::mutex mutex_;
  std::condition_variable opened_;
  bool closed_ = false;
  int waiting_ = 0;
};

}  // namespace tessary
