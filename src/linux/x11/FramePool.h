#pragma once

#include <mutex>

#include "platform/PixelBuffer.h"

namespace tessary {

/// Memory for pictures of one size, made when first needed and then reused. Any thread. A picture
/// may outlive the pool.
class FramePool {
 public:
  struct Frame {
    PixelBufferPtr pixels;
    /// The planes of `pixels`, for filling them in.
    std::array<std::uint8_t*, 2> planes;
  };

  FramePool(PixelFormat format, int width, int height, int capacity);

  bool hasRoom() const;
  /// It returns to the pool with the last reference to its pixels.
  Frame take();

 private:
  struct Shelf {
    std::mutex mutex;
    std::vector<Bytes> unused;
    int lent = 0;
  };
  struct Loan;

  PixelBuffer shape_;
  int capacity_;
  std::shared_ptr<Shelf> shelf_ = std::make_shared<Shelf>();
};

}  // namespace tessary
