/*
 * Passes bytes between an app's reads and writes and a host's transfers. Each call stores what it
 * brings under the mutex and then lets move() complete whatever has become possible. Host handlers
 * run inside that call, app handlers on the queue.
 */
#include "support/usb/AccessoryStream.h"

#include <algorithm>
#include <utility>

namespace tessary {

void AccessoryStream::read(std::size_t maximum, std::function<void(Bytes)> handler) {
  const std::scoped_lock lock(mutex_);
  appMaximum_ = maximum;
  onAppRead_ = std::move(handler);
  move();
}

void AccessoryStream::write(ByteView bytes) {
  const std::scoped_lock lock(mutex_);
  fromApp_.push_back(toBytes(bytes));
  move();
}

void AccessoryStream::limitHostWrites(std::size_t bytes) {
  const std::scoped_lock lock(mutex_);
  writeLimit_ = bytes;
}

std::vector<std::size_t> AccessoryStream::hostWrites() const {
  const std::scoped_lock lock(mutex_);
  return hostWrites_;
}

bool AccessoryStream::hasPendingHostWrite() const {
  const std::scoped_lock lock(mutex_);
  return out_.has_value();
}

std::size_t AccessoryStream::unreadByHost() const {
  const std::scoped_lock lock(mutex_);
  std::size_t count = 0;
  for (const Bytes& bytes : fromApp_) count += bytes.size();
  return count;
}

void AccessoryStream::end(std::errc reason) { end({}, reason); }

void AccessoryStream::end(ByteView lastRead, std::errc reason) {
  const std::scoped_lock lock(mutex_);
  lastRead_ = toBytes(lastRead);
  ended_ = make_error_code(reason);
  move();
}

void AccessoryStream::transfer(UsbPipe pipe, std::span<std::uint8_t> buffer,
                               UsbHandle::TransferHandler handler) {
  const std::scoped_lock lock(mutex_);
  // With a limit of 64, a write of 100 bytes finishes with 64 done and no error.
  if (!pipe.isIn()) buffer = buffer.first(std::min(buffer.size(), writeLimit_));
  (pipe.isIn() ? in_ : out_) = Transfer{buffer, std::move(handler)};
  move();
}

void AccessoryStream::move() {
  // After the end, app writes that the host has not read are no longer delivered.
  if (ended_) {
    if (in_) endRead();
    if (out_) finish(out_);
    if (onAppRead_) giveToApp({});
    return;
  }
  if (in_ && !fromApp_.empty()) moveToHost();
  if (out_) moveToApp();
}

// One read takes from one app write only: of 10 bytes, a buffer of 4 gets 4 and the next read
// starts at the other 6. An empty write finishes the read with 0 bytes.
void AccessoryStream::moveToHost() {
  Bytes& next = fromApp_.front();
  in_->done = std::min(next.size(), in_->buffer.size());
  std::copy_n(next.begin(), in_->done, in_->buffer.begin());
  next.erase(next.begin(), next.begin() + std::ptrdiff_t(in_->done));
  if (next.empty()) fromApp_.pop_front();
  finish(in_);
}

// A host write of 40,000 bytes against app reads of 16,384 takes three of them, the last with
// 7,232, and is then recorded as one write. An empty one finishes without any read.
void AccessoryStream::moveToApp() {
  const ByteView rest = out_->buffer.subspan(out_->done);
  if (onAppRead_ && !rest.empty()) {
    const ByteView taken = rest.first(std::min(rest.size(), appMaximum_));
    out_->done += taken.size();
    giveToApp(toBytes(taken));
  }
  if (out_->done < out_->buffer.size()) return;
  hostWrites_.push_back(out_->done);
  finish(out_);
}

void AccessoryStream::endRead() {
  in_->done = std::min(lastRead_.size(), in_->buffer.size());
  std::copy_n(lastRead_.begin(), in_->done, in_->buffer.begin());
  // Only one read carries these bytes; later ones fail with none.
  lastRead_.clear();
  finish(in_);
}

void AccessoryStream::finish(std::optional<Transfer>& transfer) {
  // Runs with the mutex held, so the handler must not call back into this stream.
  transfer->handler(transfer->done, ended_);
  transfer.reset();
}

void AccessoryStream::giveToApp(Bytes bytes) {
  // Taking the handler out ends this read; further bytes wait until the app reads again.
  queue_->post([handler = std::exchange(onAppRead_, {}), bytes = std::move(bytes)]() mutable {
    handler(std::move(bytes));
  });
}

}  // namespace tessary
