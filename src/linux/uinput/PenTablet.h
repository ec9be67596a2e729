#pragma once

#include <memory>

#include "platform/InputEvents.h"

struct libevdev_uinput;

namespace tessary {

/// A graphics tablet that exists only in the kernel. It spans the whole screen: positions are
/// fractions of that, from 0 to 1. One thread at a time.
class PenTablet {
 public:
  static constexpr const char* kName = "Tessary Pen";

  /// Throws std::system_error, as when /dev/uinput is not writable.
  explicit PenTablet(const TabletIdentity& identity);
  ~PenTablet() { leave(); }

  void enter(Point position);
  /// Brings the pen into range first where it is not.
  void post(MouseEvent::Kind kind, Point position, const TabletPoint& pen);
  /// Lifts the pen first where it touches.
  void leave();

 private:
  struct Destroy {
    void operator()(libevdev_uinput* device) const;
  };

  void writePosition(Point position);
  void writeContact(bool touches, std::int64_t pressure);
  void write(unsigned type, unsigned code, int value);

  std::unique_ptr<libevdev_uinput, Destroy> device_;
  bool isInRange_ = false;
  bool isTouching_ = false;
};

}  // namespace tessary
