#pragma once

#include <xcb/shm.h>

#include "linux/x11/XConnection.h"

namespace tessary {

/// Memory that only this process and the X server can reach.
class SharedSegment {
 public:
  /// Throws std::runtime_error.
  SharedSegment(const XConnection& x, std::size_t bytes);
  SharedSegment(const SharedSegment&) = delete;
  SharedSegment& operator=(const SharedSegment&) = delete;
  ~SharedSegment() { x_.send(xcb_shm_detach, id_); }

  xcb_shm_seg_t id() const { return id_; }
  std::uint8_t* data() const { return memory_.get(); }
  std::size_t size() const { return memory_.get_deleter().bytes; }

 private:
  struct Unmap {
    std::size_t bytes;
    void operator()(std::uint8_t* memory) const;
  };

  const XConnection& x_;
  xcb_shm_seg_t id_;
  std::unique_ptr<std::uint8_t, Unmap> memory_;
};

}  // namespace tessary
