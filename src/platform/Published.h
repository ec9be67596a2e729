#pragma once

#include <sigc++/connection.h>
#include <sigc++/signal.h>

#include <functional>
#include <utility>

namespace tessary {

/// Keeps an observer connected until it is destroyed. It may outlive what it observes.
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  explicit Subscription(const sigc::connection& connection) : connection_(connection) {}
  Subscription(Subscription&& other) noexcept : connection_(std::exchange(other.connection_, {})) {}
  Subscription& operator=(Subscription&& other) noexcept {
    connection_.disconnect();
    connection_ = std::exchange(other.connection_, {});
    return *this;
  }
  ~Subscription() { connection_.disconnect(); }

 private:
  sigc::connection connection_;
};

/// Tells observers that something changed. Main thread.
class ChangeSignal {
 public:
  ChangeSignal() = default;
  ChangeSignal(const ChangeSignal&) = delete;
  ChangeSignal& operator=(const ChangeSignal&) = delete;

  Subscription observe(std::function<void()> observer) const {
    return Subscription(signal_.connect(observer));
  }
  void notify() { signal_.emit(); }

 private:
  mutable sigc::signal<void()> signal_;
};

/// A value whose observers are told after every assignment, changed or not. Main thread.
template <class T>
class Published {
 public:
  Published() = default;
  explicit Published(T value) : value_(std::move(value)) {}

  const T& get() const { return value_; }
  const T* operator->() const { return &value_; }
  void set(T value) {
    value_ = std::move(value);
    changed_.notify();
  }
  Subscription observe(std::function<void()> observer) const {
    return changed_.observe(std::move(observer));
  }

 private:
  T value_{};
  ChangeSignal changed_;
};

}  // namespace tessary
