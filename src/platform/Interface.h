#pragma once

namespace tessary {

/// The base of every abstract service: destroyed through the base, never copied.
class Interface {
 public:
  Interface() = default;
  Interface(const Interface&) = delete;
  Interface& operator=(const Interface&) = delete;
  virtual ~Interface() = default;
};

/// Something that goes on, such as a browse or a window, until this handle is destroyed.
class Activity : public Interface {};

}  // namespace tessary
