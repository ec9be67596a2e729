#include "linux/x11/FramePool.h"

#include <algorithm>

namespace tessary {

namespace {
/// Rows are padded to this, and so is the end: encoders read whole vectors.
constexpr int kVectorBytes = 64;
}  // namespace

struct FramePool::Loan {
  explicit Loan(std::shared_ptr<Shelf> from) : shelf(std::move(from)) {
    const std::scoped_lock lock(shelf->mutex);
    ++shelf->lent;
    if (shelf->unused.empty()) return;
    memory = std::move(shelf->unused.back());
    shelf->unused.pop_back();
  }
  Loan(const Loan&) = delete;
  Loan& operator=(const Loan&) = delete;
  ~Loan() {
    const std::scoped_lock lock(shelf->mutex);
    --shelf->lent;
    shelf->unused.push_back(std::move(memory));
  }

  std::shared_ptr<Shelf> shelf;
  Bytes memory;
  PixelBuffer pixels;
};

FramePool::FramePool(PixelFormat format, int width, int height, int capacity)
    : shape_{.format = format, .width = width, .height = height}, capacity_(std::max(capacity, 1)) {
  const int rowBytes = format == PixelFormat::bgra ? 4 * width : width;
  shape_.planes[0].stride = (rowBytes + kVectorBytes - 1) / kVectorBytes * kVectorBytes;
  if (format == PixelFormat::nv12) shape_.planes[1].stride = shape_.planes[0].stride;
}

bool FramePool::hasRoom() const {
  const std::scoped_lock lock(shelf_->mutex);
  return shelf_->lent < capacity_;
}

FramePool::Frame FramePool::take() {
  const auto rows = static_cast<std::size_t>(shape_.height);
  const std::size_t firstBytes = rows * shape_.planes[0].stride;
  const std::size_t secondBytes = rows / 2 * shape_.planes[1].stride;

  const auto loan = std::make_shared<Loan>(shelf_);
  loan->memory.resize(firstBytes + secondBytes + kVectorBytes);
  std::uint8_t* first = loan->memory.data();
  std::uint8_t* second = secondBytes > 0 ? first + firstBytes : nullptr;
  loan->pixels = shape_;
  loan->pixels.planes[0].data = first;
  loan->pixels.planes[1].data = second;
  return {PixelBufferPtr(loan, &loan->pixels), {first, second}};
}

}  // namespace tessary
