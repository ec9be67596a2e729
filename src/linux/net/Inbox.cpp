/*
 * Collects the bytes of one receive until its minimum has arrived. fill() first takes what an
 * earlier read left over, then reads from the channel, either through a buffer or directly into
 * the result. begin() must come before fill(), and take() once fill() is no longer blocked; a
 * stream's surplus then waits for the next receive.
 */
#include "linux/net/Inbox.h"

#include <algorithm>

namespace tessary {

namespace {
/// What is read ahead is backlog that the sender cannot see, so it is little.
constexpr std::size_t kReadAheadBytes = 16 * 1024;
/// Holds the largest datagram.
constexpr std::size_t kBufferBytes = 64 * 1024;
}  // namespace

void Inbox::begin(std::size_t minimum, std::size_t maximum) {
  // A minimum of 0 becomes 1, so that a stream receive waits for data, unless the maximum is 0
  // too.
  minimum_ = std::min(std::max<std::size_t>(minimum, 1), maximum);
  maximum_ = maximum;
}

Progress Inbox::fill(Channel& channel) {
  if (datagrams_) return readDatagram(channel);
  for (takeReadAhead(); filled_ < minimum_; takeReadAhead()) {
    // With 20,000 bytes missing, the read goes into the result; with 100 missing, it goes through
    // the buffer and may bring in more than was asked for.
    const Progress progress = minimum_ - filled_ >= kReadAheadBytes
                                  ? readInPlace(channel)
                                  : readAhead(channel, maximum_ - filled_);
    if (progress.bytes == 0) return progress;
  }
  return {.bytes = filled_};
}

Bytes Inbox::take() {
  result_.resize(std::exchange(filled_, 0));
  return std::exchange(result_, {});
}

bool Inbox::hasUnreadInput(Channel& channel) {
  // Reading ahead overwrites the buffer, so it happens only once nothing unread is left there.
  return !datagrams_ && (!unread_.empty() || readAhead(channel, 0).bytes > 0);
}

Progress Inbox::readAhead(Channel& channel, std::size_t wanted) {
  buffer_.resize(kBufferBytes);
  const auto room = std::span(buffer_).first(std::clamp(wanted, kReadAheadBytes, kBufferBytes));
  const Progress progress = channel.read(room);
  unread_ = room.first(progress.bytes);
  return progress;
}

Progress Inbox::readInPlace(Channel& channel) {
  result_.resize(minimum_);
  const Progress progress = channel.read(std::span(result_).subspan(filled_));
  filled_ += progress.bytes;
  return progress;
}

Progress Inbox::readDatagram(Channel& channel) {
  const Progress progress = readAhead(channel, kBufferBytes);
  // An empty datagram is skipped: handed on, it would look like the end of the flow.
  if (progress.bytes == 0 && !progress.error) return {.blockedUntil = Readiness::readable};
  takeReadAhead();
  // What exceeds the maximum is dropped, so that two datagrams never run together.
  unread_ = {};
  return progress;
}

void Inbox::takeReadAhead() {
  const ByteView taken = unread_.first(std::min(unread_.size(), maximum_ - filled_));
  if (taken.empty()) return;
  // A read in place may have left the result longer than what arrived; the new bytes must follow
  // the last real one.
  result_.resize(filled_);
  append(result_, taken);
  filled_ += taken.size();
  unread_ = unread_.subspan(taken.size());
}

}  // namespace tessary
